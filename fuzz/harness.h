// What the fuzz targets share: a folder of their own, the game files in it,
// and whole runs of the program on a replay script, in this process.
#pragma once
#include "host/machine/script.h"
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Makes a fresh folder the current one (once per process) and empties it
// of the game files of the last input.
void EnterFuzzFolder();

void WriteGameFile(const char* name, const Bytes& bytes);
// The file's bytes; empty when it cannot be read.
Bytes ReadGameFileBytes(const char* name);

// Runs the program from start-up to its end on the script (which must be
// valid) as korvale-replay would, and returns the exit status.
int RunProgram(const std::string& script);
// The same for a script already parsed.
int RunProgramScript(ReplayScript script);

// Ends the fuzzing with the message when a rule does not hold.
void Require(bool holds, const char* rule);
