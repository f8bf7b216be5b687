// File access with POSIX calls, so that errors map onto the DOS codes and the
// replacement can be flushed and renamed.
#include "io/files.h"
#include "host/host.h"
#include "io/platform.h"
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::vector<std::string> SearchFolders;

int CodeOfErrno(int error, int otherwise) {
  switch (error) {
    case ENOENT: return IoFileNotFound;
    case ENOTDIR: return IoPathNotFound;
    case EACCES: case EPERM: case EISDIR: return IoAccessDenied;
    case EROFS: return IoWriteProtected;
    default: return otherwise;
  }
}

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

// Reads the rest of an open descriptor; false on a read error.
bool ReadAll(int fd, std::vector<uint8_t>& bytes) {
  uint8_t chunk[4096];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.insert(bytes.end(), chunk, chunk + n);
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

}  // namespace

int ReadWholeFile(const std::string& name, bool readWrite, std::vector<uint8_t>& bytes) {
  bytes.clear();
  int fd = open(name.c_str(), (readWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) return CodeOfErrno(errno, IoFileNotFound);
  // A folder of that name opens read-only here; it is no file, as under DOS.
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    close(fd);
    return IoAccessDenied;
  }
  bool ok = ReadAll(fd, bytes);
  close(fd);
  return ok ? IoOk : IoReadError;
}

int OpenAndReadFile(const std::string& name, bool readWrite, std::vector<uint8_t>& bytes) {
  int status = ReadWholeFile(name, readWrite, bytes);
  if (status == IoReadError) RuntimeError(status, name);
  return status;
}

void SetSearchFolders(std::vector<std::string> folders) { SearchFolders = std::move(folders); }

int OpenAndReadSearchedFile(const std::string& name, std::vector<uint8_t>& bytes) {
  const int status = ReadWholeFile(name, false, bytes);
  for (size_t i = 0; status != IoOk && status != IoReadError && i < SearchFolders.size(); i++) {
    const int found = ReadWholeFile(SearchFolders[i] + "/" + name, false, bytes);
    if (found == IoOk) return IoOk;
    if (found == IoReadError) RuntimeError(found, SearchFolders[i] + "/" + name);
  }
  if (status == IoReadError) RuntimeError(status, name);
  return status;
}

void ReplaceFile(const std::string& name, const std::vector<uint8_t>& bytes, bool keepTail) {
  std::vector<uint8_t> content = bytes;
  if (keepTail) {
    std::vector<uint8_t> old;
    if (OpenAndReadFile(name, false, old) == IoOk && old.size() > bytes.size())
      content.insert(content.end(), old.begin() + static_cast<long>(bytes.size()), old.end());
  }
  // A file that exists but may not be written is not replaced behind its back.
  if (access(name.c_str(), F_OK) == 0 && access(name.c_str(), W_OK) != 0)
    RuntimeError(CodeOfErrno(errno, IoAccessDenied), name);
  std::string temporary = name + ".new";
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) RuntimeError(CodeOfErrno(errno, IoWriteError), name);
  int error = 0;
  if (!WriteAll(fd, content.data(), content.size()) || fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(temporary.c_str(), name.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temporary.c_str());
    RuntimeError(CodeOfErrno(error, IoWriteError), name);
  }
}

void RuntimeError(int code, const std::string& name) {
  HostReportError("Runtime error " + std::to_string(code) + ": " + WhatOf(code) + " (" + name + ")");
  TerminateProgram(code);
}
