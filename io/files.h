// Data files in the current directory, read whole and replaced atomically.
#pragma once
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

// Opens the file (for reading and writing when readWrite, as data files are
// opened; for reading only otherwise) and reads all of it into bytes.
// Returns 0, the code of why the opening failed, or IoReadError when the
// opened file could not be read.
int ReadWholeFile(const std::string& name, bool readWrite, std::vector<uint8_t>& bytes);
// The same, but a failure while reading an opened file is fatal.
int OpenAndReadFile(const std::string& name, bool readWrite, std::vector<uint8_t>& bytes);

// The folders searched, in order, for a file that is only read (a help file)
// when the current folder has none that opens. Set by the host at start;
// none by default.
void SetSearchFolders(std::vector<std::string> folders);
// OpenAndReadFile for reading only, from the current folder or else from the
// first search folder where the file opens. A failure to open reports the
// current folder's code.
int OpenAndReadSearchedFile(const std::string& name, std::vector<uint8_t>& bytes);

// Replaces the file with bytes: a temporary file in the same directory is
// written, flushed and renamed over it, so no crash leaves a half-written
// file. With keepTail, the old file's bytes beyond bytes.size() are kept.
// Any failure is fatal.
void ReplaceFile(const std::string& name, const std::vector<uint8_t>& bytes, bool keepTail);

// The files' 16-bit fields, little-endian.
inline uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline void Put16(std::vector<uint8_t>& bytes, uint16_t v) {
  bytes.push_back(static_cast<uint8_t>(v & 0xFF));
  bytes.push_back(static_cast<uint8_t>(v >> 8));
}

// "Runtime error N: <what> (<file name>)" on standard error, then the
// program ends with exit code N.
[[noreturn]] void RuntimeError(int code, const std::string& name);
