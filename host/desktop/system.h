// The desktop's terminal, signals, messages and real clock.
#pragma once
#include "host/host.h"
#include <string>
#include <vector>

// A hangup (the terminal closed) is taken as SIGTERM, a request to quit; one
// that the parent set to be ignored (nohup) stays ignored.
void TakeHangUpAsTerminate();

// Tells the player of something that went wrong and that the game goes on
// without (one message a line): on standard error, and where nobody may read
// that also in one message box, as HostReportError does; returns once it was
// shown.
void ReportNotice(const std::vector<std::string>& lines);

// The program starts again from its beginning, in this process, with the
// same command line, told (by the environment variable AfreshVariable) to
// start a new run and to tell the player problem, unless it is empty.
constexpr const char* AfreshVariable = "KORVALE_AFRESH";
[[noreturn]] void StartAfresh(const std::string& problem);

// The real time of day and date.
void RealClock(HostTime& time, HostDate& date);
