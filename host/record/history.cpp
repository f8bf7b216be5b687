// history.csv: writing a game's line, reading the file back, and the
// statistics of its games.
#include "host/record/history.h"
#include "host/machine/machine.h"
#include "host/record/recorder.h"
#include "io/files.h"
#include "records/records.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

const char* const HistoryFileName = "history.csv";

namespace {

constexpr size_t MaxHistoryBytes = 64 << 20;  // some million games
const char* const Columns[] = {"date",     "board", "colours",   "score", "placements",
                               "passes",   "duration", "rank", "recording", "undo"};
constexpr int ColumnCount = 10;
constexpr int NeededColumns = 9;  // the first version's, which had no undo column
constexpr int UndoColumn = 9;

// A field quoted when it holds a comma, a quote or a line break.
std::string Field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// One record: its fields and the number of the line it starts on; torn when
// a quote is not closed before the text ends.
struct Record {
  std::vector<std::string> fields;
  int line = 0;
  bool torn = false;
};

std::vector<Record> CsvRecords(std::string_view text) {
  std::vector<Record> records;
  int line = 1;
  size_t i = 0;
  while (i < text.size()) {
    Record record;
    record.line = line;
    std::string field;
    bool quoted = false, done = false;
    while (!done) {
      if (i >= text.size()) {
        record.torn = quoted;
        done = true;
      } else if (quoted) {
        const char c = text[i++];
        if (c == '"' && i < text.size() && text[i] == '"') {
          field += text[i++];
        } else if (c == '"') {
          quoted = false;
        } else {
          field += c;
          line += c == '\n';
        }
        continue;
      } else if (text[i] == '"') {
        quoted = true;
        i++;
        continue;
      } else if (text[i] == ',') {
        i++;
      } else if (text[i] == '\n' || (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
        i += text[i] == '\r' ? 2 : 1;
        line++;
        done = true;
      } else {
        field += text[i++];
        continue;
      }
      record.fields.push_back(std::move(field));
      field.clear();
    }
    records.push_back(std::move(record));
  }
  return records;
}

// A whole number of digits (a minus first where negative allows) in [low, high].
bool Number(const std::string& text, long long low, long long high, long long& value) {
  const size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
  if (text.size() <= digits || text.size() > digits + 10 ||
      text.find_first_not_of("0123456789", digits) != std::string::npos)
    return false;
  value = std::strtoll(text.c_str(), nullptr, 10);
  return low <= value && value <= high;
}

template <typename T>
bool Take(const std::string& text, long long low, long long high, T& into) {
  long long value = 0;
  if (!Number(text, low, high, value)) return false;
  into = static_cast<T>(value);
  return true;
}

// YYYY-MM-DD HH:MM:SS, each part in its range.
bool When(const std::string& text) {
  if (text.size() != 19) return false;
  for (size_t i = 0; i < text.size(); i++) {
    const char expected = i == 4 || i == 7 ? '-' : i == 10 ? ' ' : i == 13 || i == 16 ? ':' : '0';
    if (expected == '0' ? text[i] < '0' || text[i] > '9' : text[i] != expected) return false;
  }
  const auto part = [&](size_t at, size_t length) { return std::atoi(text.substr(at, length).c_str()); };
  return part(5, 2) >= 1 && part(5, 2) <= 12 && part(8, 2) >= 1 && part(8, 2) <= 31 && part(11, 2) <= 23 &&
         part(14, 2) <= 59 && part(17, 2) <= 59;
}

// The boards of the game's three sizes.
bool Board(const std::string& text, int& columns, int& rows) {
  for (int size = 1; size <= 3; size++)
    if (text == std::to_string(2 * size + 5) + "x" + std::to_string(2 * size + 4)) {
      columns = 2 * size + 5;
      rows = 2 * size + 4;
      return true;
    }
  return false;
}

bool GameOf(const std::vector<std::string>& fields, size_t width, const int (&at)[ColumnCount], HistoryGame& game) {
  if (fields.size() != width) return false;
  static const std::string absent;
  const auto f = [&](int column) -> const std::string& {
    return at[column] < 0 ? absent : fields[static_cast<size_t>(at[column])];
  };
  game.when = f(0);
  game.recording = f(8);
  game.undone = f(UndoColumn) == "yes";
  return (f(UndoColumn).empty() || game.undone) && When(game.when) && Board(f(1), game.columns, game.rows) && Take(f(2), 4, 6, game.colours) &&
         Take(f(3), INT32_MIN, INT32_MAX, game.score) && Take(f(4), 0, 110, game.placements) &&
         Take(f(5), 0, 110, game.passes) && Take(f(6), 0, 999999999, game.seconds) &&
         (f(7).empty() || Take(f(7), 1, 12, game.rank)) && game.recording.size() <= 255 &&
         game.recording.find_first_of("\r\n") == std::string::npos;
}

// A fraction with one decimal, never "-0.0"; signed adds a plus to a gain.
std::string Decimal(double value, bool sign = false) {
  value = std::round(value * 10) / 10;
  if (value == 0) value = 0;
  char text[40];
  std::snprintf(text, sizeof text, sign && value > 0 ? "+%.1f" : "%.1f", value);
  return text;
}

}  // namespace

HistoryGame HistoryGameOf(const HostGame& over, HostDate date, HostTime time, int seconds,
                          const std::string& recording) {
  HistoryGame game;
  char when[64];
  std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d", date.year, date.month, date.day, time.hour,
                time.minute, time.second);
  game.when = when;
  game.columns = 2 * over.boardSize + 5;
  game.rows = 2 * over.boardSize + 4;
  game.colours = over.colourCount;
  game.score = over.score;
  game.placements = over.placements;
  game.passes = over.passes;
  game.seconds = seconds;
  game.rank = over.place;
  game.recording = recording;
  game.undone = over.undone;
  return game;
}

std::string HistoryHeader() {
  std::string header;
  for (const char* column : Columns) header += std::string(header.empty() ? "" : ",") + column;
  return header + "\r\n";
}

namespace {

// A game's fields in the order of Columns, unquoted.
std::vector<std::string> Fields(const HistoryGame& game) {
  return {game.when, std::to_string(game.columns) + "x" + std::to_string(game.rows), std::to_string(game.colours),
          std::to_string(game.score), std::to_string(game.placements), std::to_string(game.passes),
          std::to_string(game.seconds), game.rank > 0 ? std::to_string(game.rank) : "", game.recording,
          game.undone ? "yes" : ""};
}

// A game's line with its fields in the order of names: a name of no column of
// this version's gets an empty field.
std::string LineIn(const std::vector<std::string>& names, const HistoryGame& game) {
  const std::vector<std::string> fields = Fields(game);
  std::string line;
  for (size_t n = 0; n < names.size(); n++) {
    const auto column = std::find(std::begin(Columns), std::end(Columns), names[n]);
    line += (n ? "," : "") + (column != std::end(Columns) ? Field(fields[column - std::begin(Columns)]) : "");
  }
  return line + "\r\n";
}

}  // namespace

std::string HistoryLine(const HistoryGame& game) { return LineIn({std::begin(Columns), std::end(Columns)}, game); }

HistoryText ParseHistory(std::string_view text) {
  HistoryText history;
  std::vector<Record> records = CsvRecords(text);
  if (records.empty()) return history;
  // The columns by the header's names; a damaged header leaves this
  // version's order.
  int at[ColumnCount];
  bool named = !records[0].torn;
  for (int c = 0; c < ColumnCount; c++) {
    const std::vector<std::string>& names = records[0].fields;
    const auto found = std::find(names.begin(), names.end(), Columns[c]);
    named = named && (found != names.end() || c >= NeededColumns);
    at[c] = found != names.end() ? static_cast<int>(found - names.begin()) : c >= NeededColumns ? -1 : c;
  }
  size_t width = records[0].fields.size();
  if (named) {
    history.columns = records[0].fields;
  } else {
    for (int c = 0; c < ColumnCount; c++) at[c] = c;
    width = ColumnCount;
    history.damaged.push_back(records[0].line);
  }
  for (size_t r = 1; r < records.size(); r++) {
    HistoryGame game;
    // Under a damaged header, a line of the first version's columns reads too.
    const bool first = !named && records[r].fields.size() == NeededColumns;
    if (!named) at[UndoColumn] = first ? -1 : UndoColumn;
    if (!records[r].torn && GameOf(records[r].fields, first ? NeededColumns : width, at, game))
      history.games.push_back(std::move(game));
    else history.damaged.push_back(records[r].line);
  }
  return history;
}

std::string DamagedReport(const std::vector<int>& damaged) {
  if (damaged.empty()) return "";
  std::string report = std::string(HistoryFileName) + ": " + std::to_string(damaged.size()) +
                       (damaged.size() == 1 ? " damaged line skipped (" : " damaged lines skipped (");
  for (size_t i = 0; i < damaged.size() && i < 10; i++) report += (i ? ", " : "") + std::to_string(damaged[i]);
  return report + (damaged.size() > 10 ? ", ...)" : ")");
}

int AddToHistory(const HistoryGame& game, int ordinal) {
  std::vector<uint8_t> bytes;
  HistoryText held;
  const int status = ReadFileStart(HistoryFileName, false, MaxHistoryBytes, bytes);
  if (status == IoFileNotFound) {
    const std::string header = HistoryHeader();
    bytes.assign(header.begin(), header.end());
  } else if (status != IoOk) {
    return status;
  } else if (bytes.size() >= MaxHistoryBytes) {
    return IoWriteError;  // never cut short by rewriting only its start
  } else {
    held = ParseHistory(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    const long ofRun = std::count_if(held.games.begin(), held.games.end(),
                                     [&](const HistoryGame& g) { return g.recording == game.recording; });
    if (!game.recording.empty() && ofRun >= ordinal) return IoOk;
    if (!bytes.empty() && bytes.back() != '\n') bytes.insert(bytes.end(), {'\r', '\n'});
  }
  // A file of a later version's columns gets its line in their order.
  const std::vector<std::string> names =
      held.columns.empty() ? std::vector<std::string>(std::begin(Columns), std::end(Columns)) : held.columns;
  const std::string line = LineIn(names, game);
  bytes.insert(bytes.end(), line.begin(), line.end());
  return TryReplaceFile(HistoryFileName, bytes, false);
}

namespace {

struct HistoryRun {
  int games = 0;         // the games of this run told so far
  int64_t beganMs = 0;   // the machine's time when the game in play began
  bool failed = false;   // a failure has been said
} Run;

// The file name of the run's recording, or empty.
std::string RunRecordingName() {
  const std::string path = RecordingFile();
  return path.substr(path.rfind('/') + 1);
}

}  // namespace

void HistoryGameBegins() { Run.beganMs = Machine.elapsedMs; }

void KeepInHistory(const HostGame& over, bool add) {
  ++Run.games;
  if (!add) return;
  const int seconds = static_cast<int>((Machine.elapsedMs - Run.beganMs) / 1000);
  const int code = AddToHistory(
      HistoryGameOf(over, HostClockDate(), HostClockTime(), seconds, RunRecordingName()), Run.games);
  if (code != IoOk && !Run.failed)
    std::fprintf(stderr, "korvale: the game could not be added to %s: %s; the game goes on\n", HistoryFileName,
                 WhatOf(code));
  Run.failed = Run.failed || code != IoOk;
}

std::vector<HistoryCategory> HistoryCategories(const std::vector<HistoryGame>& games) {
  std::vector<HistoryCategory> categories;
  for (const HistoryGame& game : games) {
    auto found = std::find_if(categories.begin(), categories.end(), [&](const HistoryCategory& c) {
      return c.columns == game.columns && c.colours == game.colours;
    });
    if (found == categories.end()) found = categories.insert(categories.end(), {game.columns, game.rows, game.colours, {}});
    found->games.push_back(&game);
  }
  std::sort(categories.begin(), categories.end(), [](const HistoryCategory& a, const HistoryCategory& b) {
    return a.columns != b.columns ? a.columns < b.columns : a.colours < b.colours;
  });
  return categories;
}

bool LowestRecord(const std::vector<uint8_t>& table, int columns, int colours, int32_t& lowest) {
  const int list = ((columns - 5) / 2 - 1) * 3 + (colours - 4);
  bool held = false;
  for (const RecordFileEntry& entry : RecordFileEntries(table))
    if (entry.list == list) {
      lowest = held ? std::min(lowest, entry.score) : entry.score;
      held = true;
    }
  return held;
}

double Median(std::vector<int32_t> scores) {
  if (scores.empty()) return 0;
  std::sort(scores.begin(), scores.end());
  const size_t n = scores.size();
  return n % 2 ? scores[n / 2] : (static_cast<double>(scores[n / 2 - 1]) + scores[n / 2]) / 2;
}

double Mean(const std::vector<int32_t>& scores) {
  double sum = 0;
  for (const int32_t score : scores) sum += score;
  return scores.empty() ? 0 : sum / static_cast<double>(scores.size());
}

std::vector<std::vector<std::string>> StatisticsRows(const std::vector<HistoryCategory>& categories) {
  std::vector<std::vector<std::string>> rows = {{"board", "colours", "games", "best", "median", "last 10", "trend"}};
  for (const HistoryCategory& category : categories) {
    std::vector<int32_t> scores;
    for (const HistoryGame* game : category.games) scores.push_back(game->score);
    const size_t n = scores.size(), last = std::min<size_t>(n, 10), before = std::min<size_t>(n - last, 10);
    const std::vector<int32_t> lastTen(scores.end() - static_cast<long>(last), scores.end());
    const std::vector<int32_t> tenBefore(scores.end() - static_cast<long>(last + before),
                                         scores.end() - static_cast<long>(last));
    rows.push_back({std::to_string(category.columns) + "x" + std::to_string(category.rows),
                    std::to_string(category.colours), std::to_string(n),
                    std::to_string(*std::max_element(scores.begin(), scores.end())), Decimal(Median(scores)),
                    Decimal(Mean(lastTen)), before ? Decimal(Mean(lastTen) - Mean(tenBefore), true) : "-"});
  }
  return rows;
}

std::string StatisticsTable(const std::vector<std::vector<std::string>>& rows) {
  std::vector<size_t> widths;
  for (const auto& row : rows)
    for (size_t c = 0; c < row.size(); c++) {
      if (widths.size() <= c) widths.push_back(0);
      widths[c] = std::max(widths[c], row[c].size());
    }
  std::string table;
  for (const auto& row : rows) {
    std::string line;
    for (size_t c = 0; c < row.size(); c++) {
      const std::string pad(widths[c] - row[c].size(), ' ');
      line += (c ? "  " : "") + (c == 0 ? row[c] + pad : pad + row[c]);
    }
    table += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
  }
  return table;
}
