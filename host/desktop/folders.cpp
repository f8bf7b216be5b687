// The game folder (made when missing, checked, then made current) and the
// folders of the installed help files.
#include "host/desktop/folders.h"
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  const passwd* user = getpwuid(getuid());
  return user && user->pw_dir ? user->pw_dir : "/";
}

// The folder korvale in the one that the variable names when it holds an
// absolute path, else in fallback under the home folder.
std::string XdgFolder(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  const fs::path base = value && *value == '/' ? fs::path(value) : fs::path(HomeFolder()) / fallback;
  return (base / "korvale").lexically_normal().string();
}

}  // namespace

bool MakeFolders(const std::string& folder, const std::string& what, std::string& error) {
  fs::path made;
  for (const fs::path& part : fs::path(folder)) {
    made /= part;
    if (mkdir(made.c_str(), 0700) == 0 || errno == EEXIST) continue;
    error = "cannot create the " + what + " " + folder + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

std::string DefaultGameFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

std::string ConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }

bool EnterGameFolder(const std::string& folder, bool create, std::string& error) {
  if (create && !MakeFolders(folder, "game folder", error)) return false;
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0) {
    error = "the game folder " + folder + " cannot be used: " + std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(info.st_mode)) {
    error = "the game folder " + folder + " is not a folder";
    return false;
  }
  if (access(folder.c_str(), W_OK | X_OK) != 0 || chdir(folder.c_str()) != 0) {
    error = "the game folder " + folder + " cannot be written: " + std::strerror(errno);
    return false;
  }
  return true;
}

std::vector<std::string> HelpFolders() {
  std::vector<std::string> folders;
  std::error_code noExe, noBuildTree;
  const fs::path exeFolder = fs::read_symlink("/proc/self/exe", noExe).parent_path();
  const bool inBuildTree = !noExe && fs::equivalent(exeFolder, KORVALE_BUILD_DIR, noBuildTree);
  if (!noExe && !inBuildTree) folders.push_back((exeFolder.parent_path() / KORVALE_DATA_SUBDIR).string());
  folders.push_back(KORVALE_DATA_DIR);
  if (inBuildTree) folders.push_back(KORVALE_BUILD_DIR "/game");
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  return folders;
}
