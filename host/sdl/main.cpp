// korvale [OPTION]...: the game in a desktop window. It plays in its game
// folder, where it keeps its settings and records; the help files are found
// there or in the installed data folder.
#include "host/host.h"
#include "host/sdl/desktop.h"
#include "host/sdl/folders.h"
#include "io/files.h"
#include "shell/shell.h"
#include <cstdio>

DesktopOptions Desktop;

int main(int argc, char** argv) {
  std::string error;
  switch (ParseOptions(argc, argv, Desktop, error)) {
    case OptionsResult::Help: std::fputs(UsageText().c_str(), stdout); return 0;
    case OptionsResult::Version: std::puts("korvale " KORVALE_VERSION); return 0;
    case OptionsResult::Bad: std::fprintf(stderr, "%s\n", error.c_str()); return 2;
    case OptionsResult::Run: break;
  }
  const bool own = Desktop.dir.empty();
  if (!EnterGameFolder(own ? DefaultGameFolder() : Desktop.dir, own, error)) {
    HostReportError("korvale: " + error);
    return 1;
  }
  SetSearchFolders(HelpFolders());
  LoadPreferences(Desktop.preferences);
  KorvaleMain();
}
