// korvale [OPTION]...: the game in a desktop window. It plays in its game
// folder, where it keeps its settings, records and recordings; the help files
// are found there or in the installed data folder. --watch plays a recording.
#include "host/desktop/folders.h"
#include "host/desktop/history.h"
#include "host/desktop/options.h"
#include "host/desktop/play.h"
#include "host/desktop/preferences.h"
#include "host/desktop/ranked.h"
#include "host/desktop/system.h"
#include "host/host.h"
#include "host/record/recorder.h"
#include "io/files.h"
#include "records/records.h"
#include "settings/settings.h"
#include "shell/shell.h"
#include <cstdio>

DesktopOptions Desktop;

int main(int argc, char** argv) {
  TakeHangUpAsTerminate();
  FailWritesBeyondTheSizeLimit();
  std::string error;
  switch (ParseOptions(argc, argv, Desktop, error)) {
    case OptionsResult::Help: std::fputs(UsageText().c_str(), stdout); return 0;
    case OptionsResult::Version: std::puts("korvale " KORVALE_VERSION); return 0;
    case OptionsResult::Bad: std::fprintf(stderr, "%s\n", error.c_str()); return 2;
    case OptionsResult::Run: break;
  }
  // The help folders are found from where the game started.
  SetSearchFolders(HelpFolders());
  if (!Desktop.watch.empty()) {
    if (!StartWatch(Desktop.watch, error)) {
      HostReportError(error);
      return 1;
    }
  } else {
    const bool own = Desktop.dir.empty();
    if (!EnterGameFolder(own ? DefaultGameFolder() : Desktop.dir, own, error)) {
      HostReportError("korvale: " + error);
      return 1;
    }
    // The statistics read the folder while a game may play there; only
    // with the folder to themselves do they make its history first.
    if (Desktop.stats) {
      if (LockGameFolder()) ReadRecordingsIntoHistory("recordings");
      return PrintStatistics();
    }
    // One run per game folder, before any of its files is touched.
    if (!LockGameFolder()) {
      HostReportError("KORVALE is already running in this folder");
      return 1;
    }
    RemoveLeftTemporaries({SettingsFileName, RecordsFileName, HistoryFileName});
    ReadRecordingsIntoHistory("recordings");
    LoadPreferences(Desktop.preferences);
    // A ranked run's games are dealt by the records service.
    const std::string server = Desktop.recordsServer.empty() ? RecordsServerSetting : Desktop.recordsServer;
    if (!server.empty() && !StartRanking(server, error))
      std::fprintf(stderr, "korvale: %s; this run is not ranked\n", error.c_str());
    // Every run is recorded, from this moment on; a game resumed goes on in its recording.
    if (!ResumeCutShortGame()) {
      HostTime now{};
      HostDate today{};
      RealClock(now, today);
      StartRecording("recordings", now, today, Ranking());
      RecordSetUp("mouse on");
      RecordPreferences(DesktopPreferences);
    }
  }
  KorvaleMain();
}
