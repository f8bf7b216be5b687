// Data files in the current directory: only regular files are opened, never
// blocking, only the bytes used are read, and a file is replaced atomically.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The DOS error codes that the runtime error report and the exit code use.
enum IoCode {
  IoOk = 0,
  IoFileNotFound = 2,
  IoPathNotFound = 3,
  IoAccessDenied = 5,
  IoReadError = 100,
  IoWriteError = 101,
  IoFileNotOpen = 103,
  IoWriteProtected = 150,
};

// An opened game file, read from its start.
struct GameFile {
  int fd = -1;
};

// Opens a regular file without blocking (for reading and writing when
// readWrite, as data files are opened; for reading only otherwise).
// Anything else (a folder, a FIFO, a device) cannot be opened: IoAccessDenied.
// Returns 0 or the code of why the opening failed.
int OpenGameFile(const std::string& name, bool readWrite, GameFile& file);
// Reads up to size bytes; returns how many (fewer only at the end of the
// file), or -1 on a read error.
long ReadGameFile(GameFile& file, uint8_t* into, size_t size);
void CloseGameFile(GameFile& file);

// The folders searched, in order, for a file that is only read (a help file)
// when the current folder has none that opens. Set by the host at start;
// none by default.
void SetSearchFolders(std::vector<std::string> folders);
// OpenGameFile for reading only, from the current folder or else from the
// first search folder where the file opens; opened receives the path that
// opened. A failure to open reports the current folder's code.
int OpenSearchedFile(const std::string& name, GameFile& file, std::string& opened);

// Opens the file and reads at most limit bytes from its start. Returns 0,
// the code of why the opening failed, or IoReadError when the opened file
// could not be read.
int ReadFileStart(const std::string& name, bool readWrite, size_t limit, std::vector<uint8_t>& bytes);
// The same, but a failure while reading an opened file is fatal.
int OpenAndReadFile(const std::string& name, bool readWrite, size_t limit, std::vector<uint8_t>& bytes);

// Replaces the file with bytes: a temporary file of a fresh name (the name,
// a dot, six letters or digits, ".tmp"), created exclusively beside it, is
// written, flushed and renamed over it, and the folder is flushed, so no
// crash leaves a half-written file. A symbolic link
// to a regular file (or to no file yet) has its target replaced; the old
// file's permission bits and owner are kept. With keepTail, the old file's
// bytes beyond bytes.size() are copied in bounded chunks. Where no file can
// be created beside it, the file is written in place. Any failure is fatal.
void ReplaceFile(const std::string& name, const std::vector<uint8_t>& bytes, bool keepTail);
// The same, but a failure is not fatal: returns 0 when the file was
// replaced, else the code of why not.
int TryReplaceFile(const std::string& name, const std::vector<uint8_t>& bytes, bool keepTail);

// Takes the advisory lock of one run on the current folder, held until the
// process ends (the kernel drops it when the process dies). False when
// another process holds it.
bool LockGameFolder();
// Lets the lock go, once the run has written its last file in the folder.
void UnlockGameFolder();

// Removes from the current folder the temporary files that saves of these
// names were killed before renaming, regular files only. Only with the
// folder's lock held, when no run can still be writing one.
void RemoveLeftTemporaries(const std::vector<std::string>& names);

// A file-size limit (ulimit -f) makes a write fail with EFBIG, a write error
// for the file rules, rather than send the signal that ends the program
// unannounced. Called by a host at its start.
void FailWritesBeyondTheSizeLimit();

// Saves are no longer flushed to the disk (files and folders alike), for a
// run whose folder is thrown away when it ends (a verification), where a
// flush only waits for the disk. Called by that host before its first save.
void SkipFlushes();

// The files' 16-bit fields, little-endian.
inline uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline void Put16(std::vector<uint8_t>& bytes, uint16_t v) {
  bytes.push_back(static_cast<uint8_t>(v & 0xFF));
  bytes.push_back(static_cast<uint8_t>(v >> 8));
}

// What a code means: "access denied", "disk write error".
const char* WhatOf(int code);

// "Runtime error N: <what> (<file name>)" on standard error, then the
// program ends with exit code N.
[[noreturn]] void RuntimeError(int code, const std::string& name);
