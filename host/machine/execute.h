// The line executor: what each line of the replay language does to the
// machine.
#pragma once
#include "host/machine/script.h"
#include <string_view>

// Executes one line (not shot, not expect) of a sound script; true when it
// delivered an input event. A file line writes its file in the current
// folder. ExecuteText takes a line's text, as the recorder makes them.
bool ExecuteLine(Verb verb, std::string_view argument);
bool ExecuteText(std::string_view line);

// As a game begins, the deal line at next (if that is one) is run, and next
// moves past it: the game that a live host recorded its deal for, as it
// began, takes it.
void RunDealLineAtBegin(const ReplayScript& script, size_t& next);

// True for a busy line whose time has come.
bool BusyLineDue(Verb verb, std::string_view argument);
