// The history of finished games: history.csv in the game folder, one CSV
// line (RFC 4180) per game after a header line, and its statistics per board
// and colour count. Shared by the desktop and the web; the replay host keeps
// no history.
#pragma once
#include "host/host.h"
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern const char* const HistoryFileName;

struct HistoryGame {
  std::string when;  // the game's end by its clock: YYYY-MM-DD HH:MM:SS
  int columns = 0, rows = 0, colours = 0;
  int32_t score = 0;
  int placements = 0, passes = 0, seconds = 0;
  int rank = 0;           // the place it took in the records, 1..12; 0 (an empty field) for none
  std::string recording;  // the file name of the run's recording, or empty
  bool undone = false;    // an action was taken back in it ("yes" in its undo column)
};

// The line of a game over (HostGameEnds) at that date and time, after
// seconds of play, in the run of that recording.
HistoryGame HistoryGameOf(const HostGame& game, HostDate date, HostTime time, int seconds,
                          const std::string& recording);

// The header line and a game's line, each ending in CR LF.
std::string HistoryHeader();
std::string HistoryLine(const HistoryGame& game);

// The games of a history file's text, in its order. A line that is no game
// (a wrong field count or header, a number out of range, a torn quote) is
// skipped, its number (from 1, the header's line) in damaged. Columns are
// found by the header's names, so columns that a later version adds are
// read past; a file of the first version, without the undo column, reads as
// games without an undo.
struct HistoryText {
  std::vector<HistoryGame> games;
  std::vector<int> damaged;
  std::vector<std::string> columns;  // the header's names, when it names every column that a game needs
};
HistoryText ParseHistory(std::string_view text);

// "history.csv: 2 damaged lines skipped (3, 7)", or empty when none is.
std::string DamagedReport(const std::vector<int>& damaged);

// Adds the game to history.csv in the current folder (made with its header
// when missing), replaced as the game's files are: the old bytes stay as they
// were, the new line after them, its fields in the order of the file's
// header (a column of a later version left empty). ordinal is the game's number in its run (1
// for its first): when the file holds as many games of its recording
// already, the game is one of them (a run cut short and replayed up to that
// point) and is not added again. Returns 0, or the code of the failure (the
// file unchanged).
int AddToHistory(const HistoryGame& game, int ordinal);

// A live host's HostGameBegins and HostGameEnds: with add, the game over is
// added to history.csv with the machine's date and time, the machine's time
// since it began, and the run's recording; a failure is said once on
// standard error, and the game goes on. Every game of the run is told, those
// that a resumed run replays while it catches up too (without add: their
// lines are in the file): their count numbers the games that follow.
void HistoryGameBegins();
void KeepInHistory(const HostGame& game, bool add);

// ---- Statistics --------------------------------------------------------------

// The games of one board and colour count, in the history's order.
struct HistoryCategory {
  int columns = 0, rows = 0, colours = 0;
  std::vector<const HistoryGame*> games;
};
// The categories in the order of board size, then colour count.
std::vector<HistoryCategory> HistoryCategories(const std::vector<HistoryGame>& games);

// Per category: board, colours, games played, best, median, the mean of the
// last ten and its trend (that mean less the mean of the ten before, or of as
// many as there are; "-" without any), a header row first. Fractions with
// one decimal.
std::vector<std::vector<std::string>> StatisticsRows(const std::vector<HistoryCategory>& categories);

// The rows as a text table, columns aligned, numbers to the right.
std::string StatisticsTable(const std::vector<std::vector<std::string>>& rows);

// The lowest score of the records list of that board and colour count in
// a records file's bytes; false when they hold no such list.
bool LowestRecord(const std::vector<uint8_t>& table, int columns, int colours, int32_t& lowest);

// The median and the mean of scores (0 for none).
double Median(std::vector<int32_t> scores);
double Mean(const std::vector<int32_t>& scores);
