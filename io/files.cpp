// File access with POSIX calls, so that errors map onto the DOS codes, no
// open or read can block on something that is not a file, and the
// replacement can be created exclusively, flushed and renamed.
#include "io/files.h"
#include "host/host.h"
#include "io/platform.h"
#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <random>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t ChunkBytes = 64 * 1024;  // a longer file's tail is copied in chunks of this size
constexpr int MaxLinks = 40;              // symbolic links followed at most, as the kernel does

// A save's temporary file: the target's name, a dot, six random letters or
// digits and a suffix that no other file of the folder is meant to have.
constexpr char TemporaryLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t TemporaryRandom = 6;
constexpr char TemporarySuffix[] = ".tmp";

std::vector<std::string> SearchFolders;
int LockedFolder = -1;  // the game folder, opened for its lock

int CodeOfErrno(int error, int otherwise) {
  switch (error) {
    case ENOENT: return IoFileNotFound;
    case ENOTDIR: return IoPathNotFound;
    case EACCES: case EPERM: case EISDIR: return IoAccessDenied;
    case EROFS: return IoWriteProtected;
    default: return otherwise;
  }
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = ENOSPC;  // nothing written: the disk is full
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The file a save replaces: the final target of the symbolic links that name
// leads through, when that is a regular file or no file yet; otherwise name
// itself, so a link to a device or a folder is replaced, never its target.
std::string SaveTarget(const std::string& name) {
  std::string path = name;
  for (int hop = 0; hop <= MaxLinks; hop++) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return errno == ENOENT ? path : name;
    if (!S_ISLNK(info.st_mode)) return S_ISREG(info.st_mode) ? path : name;
    char link[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), link, sizeof link);
    if (n <= 0 || n == static_cast<ssize_t>(sizeof link)) return name;
    std::string next(link, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    if (next[0] != '/' && slash != std::string::npos) next = path.substr(0, slash + 1) + next;
    path = next;
  }
  return name;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool Flushing = true;  // cleared by SkipFlushes

// fsync, unless flushes are skipped.
int Flush(int fd) { return Flushing ? fsync(fd) : 0; }

// Flushes a folder so that a rename in it survives a power cut. A file
// system that cannot flush folders has nothing more to do: not an error.
void FlushFolder(const std::string& folder) {
  if (!Flushing) return;
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Creates the temporary file of a save of target, of a fresh name, for
// writing, exclusively and never through a link, with mode (less the umask).
int CreateTemporaryFile(const std::string& target, std::string& path, mode_t mode) {
  static std::mt19937 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; attempt++) {
    path = target + ".";
    for (size_t i = 0; i < TemporaryRandom; i++) path += TemporaryLetters[random() % (sizeof TemporaryLetters - 1)];
    path += TemporarySuffix;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Writes the old file's bytes from offset on to out, a chunk at a time.
// 0, or the code of the failure.
int CopyTail(const std::string& from, off_t offset, int out) {
  GameFile old;
  if (OpenGameFile(from, false, old) != IoOk) return IoOk;  // no old file: no tail
  int code = lseek(old.fd, offset, SEEK_SET) < 0 ? IoReadError : IoOk;
  static uint8_t chunk[ChunkBytes];
  while (code == IoOk) {
    const long n = ReadGameFile(old, chunk, sizeof chunk);
    if (n < 0) code = IoReadError;
    if (n <= 0) break;
    if (!WriteAll(out, chunk, static_cast<size_t>(n))) code = CodeOfErrno(errno, IoWriteError);
  }
  CloseGameFile(old);
  return code;
}

// Writes bytes over the start of an existing regular file (the rest is cut
// off unless keepTail) and flushes it. 0, or the code of the failure.
int WriteInPlace(const std::string& target, const std::vector<uint8_t>& bytes, bool keepTail) {
  int fd = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return CodeOfErrno(errno, IoWriteError);
  struct stat info {};
  int code = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? IoOk : IoAccessDenied;
  if (code == IoOk && (!WriteAll(fd, bytes.data(), bytes.size()) ||
                       (!keepTail && ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) || Flush(fd) != 0))
    code = CodeOfErrno(errno, IoWriteError);
  if (close(fd) != 0 && code == IoOk) code = CodeOfErrno(errno, IoWriteError);
  return code;
}

}  // namespace

const char* WhatOf(int code) {
  switch (code) {
    case IoFileNotFound: return "file not found";
    case IoPathNotFound: return "path not found";
    case IoAccessDenied: return "access denied";
    case IoReadError: return "disk read error";
    case IoWriteError: return "disk write error";
    case IoFileNotOpen: return "file not open";
    case IoWriteProtected: return "disk is write-protected";
    default: return "I/O error";
  }
}

int OpenGameFile(const std::string& name, bool readWrite, GameFile& file) {
  file.fd = -1;
  // Looked at before opening: opening a FIFO or a device may block or act.
  struct stat info {};
  if (stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return IoAccessDenied;
  int fd = open(name.c_str(), (readWrite ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return CodeOfErrno(errno, IoFileNotFound);
  // The name may have changed hands in between: the opened file decides.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return IoAccessDenied;
  }
  file.fd = fd;
  return IoOk;
}

long ReadGameFile(GameFile& file, uint8_t* into, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = read(file.fd, into + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<long>(done);
}

void CloseGameFile(GameFile& file) {
  if (file.fd >= 0) close(file.fd);
  file.fd = -1;
}

void SetSearchFolders(std::vector<std::string> folders) { SearchFolders = std::move(folders); }

int OpenSearchedFile(const std::string& name, GameFile& file, std::string& opened) {
  opened = name;
  const int status = OpenGameFile(name, false, file);
  for (size_t i = 0; status != IoOk && i < SearchFolders.size(); i++) {
    opened = SearchFolders[i] + "/" + name;
    if (OpenGameFile(opened, false, file) == IoOk) return IoOk;
  }
  return status;
}

int ReadFileStart(const std::string& name, bool readWrite, size_t limit, std::vector<uint8_t>& bytes) {
  bytes.clear();
  GameFile file;
  int status = OpenGameFile(name, readWrite, file);
  if (status != IoOk) return status;
  // Sized by the file, one byte more to see its end; a file that grew since
  // is read on a chunk at a time, never beyond the limit.
  struct stat info {};
  const size_t size = fstat(file.fd, &info) == 0 && info.st_size > 0 ? static_cast<size_t>(info.st_size) : 0;
  size_t done = 0;
  for (size_t want = std::min(limit, size + 1);; want = std::min(limit, want + ChunkBytes)) {
    bytes.resize(want);
    const long n = ReadGameFile(file, bytes.data() + done, want - done);
    if (n < 0) {
      status = IoReadError;
      done = 0;
      break;
    }
    done += static_cast<size_t>(n);
    if (done < want || want == limit) break;
  }
  CloseGameFile(file);
  bytes.resize(done);
  return status;
}

int OpenAndReadFile(const std::string& name, bool readWrite, size_t limit, std::vector<uint8_t>& bytes) {
  int status = ReadFileStart(name, readWrite, limit, bytes);
  if (status == IoReadError) RuntimeError(status, name);
  return status;
}

int TryReplaceFile(const std::string& name, const std::vector<uint8_t>& bytes, bool keepTail) {
  const std::string target = SaveTarget(name);
  struct stat old {};
  const bool exists = lstat(target.c_str(), &old) == 0;
  // A file that exists but may not be written is not replaced behind its back.
  if (exists && access(target.c_str(), W_OK) != 0) return CodeOfErrno(errno, IoAccessDenied);
  const bool keep = exists && S_ISREG(old.st_mode);
  std::string temporary;
  int fd = CreateTemporaryFile(target, temporary, keep ? old.st_mode & 07777 : 0666);
  if (fd < 0) {
    const int error = errno;
    if (keep) return WriteInPlace(target, bytes, keepTail);
    return CodeOfErrno(error, IoWriteError);
  }
  int code = IoOk;
  if (!WriteAll(fd, bytes.data(), bytes.size())) code = CodeOfErrno(errno, IoWriteError);
  if (code == IoOk && keepTail) code = CopyTail(target, static_cast<off_t>(bytes.size()), fd);
  if (code == IoOk) {
    // The owner is kept where the system lets us, else the group at least;
    // the mode is set after it (the umask and a change of owner clear bits).
    if (keep && fchown(fd, old.st_uid, old.st_gid) != 0 && fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0)
      errno = 0;  // not ours to give: the file stays ours
    if ((keep && fchmod(fd, old.st_mode & 07777) != 0) || Flush(fd) != 0) code = CodeOfErrno(errno, IoWriteError);
  }
  if (close(fd) != 0 && code == IoOk) code = CodeOfErrno(errno, IoWriteError);
  if (code == IoOk && rename(temporary.c_str(), target.c_str()) != 0) code = CodeOfErrno(errno, IoWriteError);
  if (code != IoOk) {
    unlink(temporary.c_str());
    return code;
  }
  FlushFolder(FolderOf(target));
  return IoOk;
}

void ReplaceFile(const std::string& name, const std::vector<uint8_t>& bytes, bool keepTail) {
  if (const int code = TryReplaceFile(name, bytes, keepTail); code != IoOk) RuntimeError(code, name);
}

bool LockGameFolder() {
  if (LockedFolder >= 0) return true;
  LockedFolder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened or locked here (some network file
  // systems) is played unlocked; only another run's lock refuses.
  if (LockedFolder < 0) return true;
  if (flock(LockedFolder, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) return true;
  close(LockedFolder);
  LockedFolder = -1;
  return false;
}

void UnlockGameFolder() {
  if (LockedFolder >= 0) close(LockedFolder);
  LockedFolder = -1;
}

void RemoveLeftTemporaries(const std::vector<std::string>& names) {
  DIR* folder = opendir(".");
  if (!folder) return;
  const size_t tail = 1 + TemporaryRandom + std::strlen(TemporarySuffix);
  for (const dirent* entry = readdir(folder); entry; entry = readdir(folder)) {
    const std::string file = entry->d_name;
    const auto ours = [&](const std::string& name) {
      if (file.size() != name.size() + tail || file.compare(0, name.size(), name) != 0 || file[name.size()] != '.' ||
          file.compare(file.size() - std::strlen(TemporarySuffix), std::string::npos, TemporarySuffix) != 0)
        return false;
      const std::string random = file.substr(name.size() + 1, TemporaryRandom);
      return random.find_first_not_of(TemporaryLetters) == std::string::npos;
    };
    struct stat info {};
    if (std::any_of(names.begin(), names.end(), ours) &&
        fstatat(dirfd(folder), file.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
      unlinkat(dirfd(folder), file.c_str(), 0);
  }
  closedir(folder);
}

void FailWritesBeyondTheSizeLimit() { std::signal(SIGXFSZ, SIG_IGN); }

void SkipFlushes() { Flushing = false; }

void RuntimeError(int code, const std::string& name) {
  HostReportError("Runtime error " + std::to_string(code) + ": " + WhatOf(code) + " (" + name + ")");
  TerminateProgram(code);
}
