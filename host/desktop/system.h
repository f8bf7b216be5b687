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

// The real time of day and date.
void RealClock(HostTime& time, HostDate& date);
