// Every run of the desktop and web hosts is a replay script as it is
// played. The live host runs on the scripted machine, and everything the
// game takes from it (keys, presses, the clock, the date, random fractions)
// reaches the machine as a line of the replay language that is written to
// the run's recording at once; so korvale-replay on the recording, in an
// empty folder, is the same run: the same screens, sounds, scores and files.
#pragma once
#include "host/host.h"
#include <cstddef>
#include <string>

// Starts the machine at the real clock and date, and the recording of the
// run in folder (made when missing; a symbolic link is refused; nothing is
// written when folder is empty): its set-up lines hold the starting bytes
// of the settings and records files. The file is made at the player's first
// input (a key or a click): a run without any leaves none. Older recordings
// are let go first, by the keeping rule. A ranked run (dealt) records no
// random line: its games draw from their deals (RecordDeal), a game without
// one from the generator seeded by the clock.
void StartRecording(const std::string& folder, HostTime now, HostDate today, bool dealt = false);

// The deal of the game that begins now (its first tile not yet dealt): a
// deal line, run on the machine and recorded. Only in a ranked run: false,
// and nothing recorded, in another.
bool RecordDeal(const std::string& id, uint64_t seed);

// The recording's path (in the folder of StartRecording), "" while there is
// no file.
std::string RecordingPath();

// A run resumed (host/record/resume.h) goes on in the recording name of
// folder, which holds it up to where the machine now stands in its first
// kept bytes: the rest (a torn line, an ending for now) is cut off with the
// next input, written after them, and the wait lines count the real time
// from now on; dealt, as StartRecording's. Older recordings are let go
// first, by the keeping rule.
void ContinueRecording(const std::string& folder, const std::string& name, size_t kept, bool dealt = false);

// A set-up line (display, mouse, prefer) for the run about to start: run on
// the machine and recorded. Only before the first input.
void RecordSetUp(const std::string& line);

// The player's preferences: before the first input all of them as set-up
// lines; later the ones that changed, in force from the next wait on.
void RecordPreferences(const HostPreferences& now);

// One input event (a key, click, close, away or back line), when a wait
// takes it: the real time passed since the previous one goes first as a
// wait line, then fresh random fractions while few are left. The lines
// are run on the machine and written out before the wait returns.
void RecordInput(const std::string& line);

// One input event that arrived while the program was busy, when a look
// takes it: a busy line with the program's time since the previous input
// event, run on the machine and written out at once.
void RecordBusyInput(const std::string& line);

// The run may be ending without the program's end (a page being closed):
// the recording ends for now as if the window were closed at this wait, with
// expect lines for the files as they are, after the line EndingForNow. The
// next input takes it back, and so does a run resumed from it.
void RecordEnding();
extern const char* const EndingForNow;

// The end of the run: expect lines with the bytes the files hold now (when
// there is a recording), then the keeping rule.
void FinishRecording();

// The run's recording (its folder's path and its name) once it is a file; else "".
std::string RecordingFile();

// The recording line of one key's codes (one code, or 0 and a scan code).
std::string KeyLine(uint8_t first, uint8_t second = 0);
