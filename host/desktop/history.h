// The desktop's history of games (host/record/history.h): the kept
// recordings read into it at its first start, and korvale --stats.
#pragma once
#include "host/record/history.h"
#include <cstdint>
#include <string>
#include <vector>

// When the game folder (the current folder) has no history.csv yet and
// folder keeps recordings, makes it with their games, in the order of their
// ends: each recording is replayed by the korvale-replay beside this
// program, in a temporary folder of its own. A recording that does not
// replay (its files changed since) adds nothing. Says on standard error what
// could not be done; the game goes on.
void ReadRecordingsIntoHistory(const std::string& folder);

// korvale --stats, in the game folder: prints the statistics of history.csv
// (a damaged line is reported on standard error), writes the plot of its
// scores over time, history.svg, and prints its path. The exit status.
int PrintStatistics();

// The plot of the games' scores over time, one panel per board and colour
// count, with the records table's lowest score (of
// the table's bytes) as a dashed line: an SVG document.
std::string HistoryPlot(const std::vector<HistoryGame>& games, const std::vector<uint8_t>& table);
