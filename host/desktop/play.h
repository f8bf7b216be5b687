// The desktop's run on the scripted machine: played and recorded, or
// watched.
#pragma once
#include "host/host.h"
#include <SDL.h>
#include <string>

// Played: the input events'
// lines wait in a queue for the game's waits (none are queued while
// watching). Watched: a recording's lines drive the game, in a temporary
// folder made current by StartWatch (false, with a message in error, when
// the file or the folder fails).
void QueueInput(const std::string& line);
bool StartWatch(const std::string& file, std::string& error);
void WatchKey(const SDL_Keysym& key);  // Space pauses, Right and Left change the pace, Esc ends
[[noreturn]] void WatchClosed();
// A watch answers its window's events and the signals that end it (SIGINT,
// SIGTERM) every few milliseconds, however busy: each wait and each delay
// calls this, which does nothing when it answered a moment ago.
void AnswerWatch();
// With the resume preference, a game that the last run in the game folder
// cut short goes on: true when its recording catches up (silently, before
// the window shows; then the run goes on in it), false when a new run
// starts. What stands in the way is told once; so is a run started afresh
// after a resume that could not go on (StartAfresh).
bool ResumeCutShortGame();
// The display the game is told of, given what the window answered.
HostDisplay AnsweredDisplay(HostDisplay window);
// The program ends: the recording gets its closing lines (a watch waits for
// a key first), and a ranked run is submitted.
void EndRun();
