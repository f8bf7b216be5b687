// The desktop's history: the first start's reading of the kept recordings
// (each replayed by korvale-replay in a child process), and korvale --stats
// with its plot.
#include "host/desktop/history.h"
#include "host/record/keeping.h"
#include "io/files.h"
#include "records/records.h"
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr size_t MaxReplayOutput = 1 << 20;  // a recording's history lines read at most
constexpr rlim_t ReplayCpuSeconds = 30;       // a replay's limit: a recording is never a hang

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The history lines of one recording, replayed by replay in a temporary
// folder; false when it did not replay to its end or to its last wait.
bool ReplayedGames(const std::string& replay, const std::string& recording, std::string& lines) {
  std::string folder = (fs::temp_directory_path() / "korvale-history-XXXXXX").string();
  int out[2];
  if (!mkdtemp(folder.data())) return false;
  if (pipe(out) != 0) {
    fs::remove_all(folder);
    return false;
  }
  const pid_t child = fork();
  if (child == 0) {
    const rlimit cpu{ReplayCpuSeconds, ReplayCpuSeconds};
    setrlimit(RLIMIT_CPU, &cpu);
    dup2(out[1], STDOUT_FILENO);
    if (freopen("/dev/null", "r", stdin) && freopen("/dev/null", "w", stderr) && chdir(folder.c_str()) == 0)
      execl(replay.c_str(), "korvale-replay", "--history", recording.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  char chunk[4096];
  for (ssize_t n; child > 0 && (n = read(out[0], chunk, sizeof chunk)) != 0;)
    if (n > 0 && lines.size() < MaxReplayOutput) lines.append(chunk, static_cast<size_t>(n));
    else if (n < 0 && errno != EINTR) break;
  close(out[0]);
  int status = 0;
  while (child > 0 && waitpid(child, &status, 0) < 0 && errno == EINTR) {}
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  // 0: the run ended; 3: it was cut short while the game waited.
  return child > 0 && WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 3);
}

// Days since 1970-01-01 of a civil date (the proleptic Gregorian calendar).
long DaysOf(int year, int month, int day) {
  year -= month <= 2;
  const long era = (year >= 0 ? year : year - 399) / 400;
  const long yoe = year - era * 400;
  const long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}

// The seconds of a game's end since 1970 (its when has been checked).
double SecondsOf(const std::string& when) {
  const auto part = [&](size_t at, size_t length) { return std::atoi(when.substr(at, length).c_str()); };
  return DaysOf(part(0, 4), part(5, 2), part(8, 2)) * 86400.0 + part(11, 2) * 3600 + part(14, 2) * 60 + part(17, 2);
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

std::string Escaped(const std::string& text) {
  std::string escaped;
  for (const char c : text) escaped += c == '<' ? "&lt;" : c == '&' ? "&amp;" : c == '"' ? "&quot;" : std::string(1, c);
  return escaped;
}

}  // namespace

void ReadRecordingsIntoHistory(const std::string& folder) {
  struct stat info {};
  if (lstat(HistoryFileName, &info) == 0 || errno != ENOENT) return;
  std::vector<std::string> names;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
    if (IsRecordingName(entry.path().filename().string()) && entry.is_regular_file(error) && !entry.is_symlink(error))
      names.push_back(entry.path().filename().string());
  // Without a recording there is nothing to read: the first game makes the file.
  if (names.empty()) return;
  std::sort(names.begin(), names.end());
  const std::string replay = (fs::read_symlink("/proc/self/exe", error).parent_path() / "korvale-replay").string();
  if (access(replay.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "korvale: %s is missing: the kept recordings are not read into %s\n", replay.c_str(),
                 HistoryFileName);
    names.clear();
  }
  std::vector<HistoryGame> games;
  int unread = 0;
  for (const std::string& name : names) {
    std::string lines;
    if (!ReplayedGames(replay, fs::absolute(fs::path(folder) / name).string(), lines)) {
      unread++;
      continue;
    }
    for (HistoryGame& game : ParseHistory(HistoryHeader() + lines).games) {
      game.recording = name;
      games.push_back(std::move(game));
    }
  }
  std::stable_sort(games.begin(), games.end(), [](const HistoryGame& a, const HistoryGame& b) { return a.when < b.when; });
  std::string text = HistoryHeader();
  for (const HistoryGame& game : games) text += HistoryLine(game);
  if (unread)
    std::fprintf(stderr, "korvale: %d of %zu kept recordings did not replay; their games are not in %s\n", unread,
                 names.size(), HistoryFileName);
  if (const int code = TryReplaceFile(HistoryFileName, std::vector<uint8_t>(text.begin(), text.end()), false))
    std::fprintf(stderr, "korvale: %s could not be made: %s\n", HistoryFileName, WhatOf(code));
}

int PrintStatistics() {
  std::vector<uint8_t> bytes, table;
  const int status = ReadFileStart(HistoryFileName, false, 64 << 20, bytes);
  if (status != IoOk && status != IoFileNotFound) {
    std::fprintf(stderr, "korvale: %s cannot be read: %s\n", HistoryFileName, WhatOf(status));
    return 1;
  }
  const HistoryText history = ParseHistory(Text(bytes));
  if (const std::string damaged = DamagedReport(history.damaged); !damaged.empty())
    std::fprintf(stderr, "korvale: %s\n", damaged.c_str());
  if (history.games.empty()) {
    std::printf("No finished games in %s yet.\n", (fs::current_path() / HistoryFileName).c_str());
    return 0;
  }
  std::printf("%zu games in %s\n\n%s\n", history.games.size(), (fs::current_path() / HistoryFileName).c_str(),
              StatisticsTable(StatisticsRows(HistoryCategories(history.games))).c_str());
  ReadFileStart(RecordsFileName, false, RecordTableBytes, table);
  const std::string plot = HistoryPlot(history.games, table);
  if (const int code = TryReplaceFile("history.svg", std::vector<uint8_t>(plot.begin(), plot.end()), false)) {
    std::fprintf(stderr, "korvale: history.svg could not be written: %s\n", WhatOf(code));
    return 1;
  }
  std::printf("The plot of the scores: %s\n", (fs::current_path() / "history.svg").c_str());
  return 0;
}

std::string HistoryPlot(const std::vector<HistoryGame>& games, const std::vector<uint8_t>& table) {
  constexpr int Width = 720, PanelHeight = 240, Left = 80, Right = 700, Top = 40, Bottom = 200;
  const std::vector<HistoryCategory> categories = HistoryCategories(games);
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(Width) + "\" height=\"" +
                    std::to_string(PanelHeight * static_cast<int>(categories.size())) +
                    "\" font-family=\"sans-serif\" font-size=\"12\">\n"
                    "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  for (size_t c = 0; c < categories.size(); c++) {
    const HistoryCategory& category = categories[c];
    const int y0 = PanelHeight * static_cast<int>(c);
    int32_t lowest = 0;
    const bool held = LowestRecord(table, category.columns, category.colours, lowest);
    double low = held ? lowest : category.games[0]->score, high = low;
    std::string earliest = category.games[0]->when, latest = earliest;
    for (const HistoryGame* game : category.games) {
      low = std::min<double>(low, game->score);
      high = std::max<double>(high, game->score);
      earliest = std::min(earliest, game->when);
      latest = std::max(latest, game->when);
    }
    double first = SecondsOf(earliest), last = SecondsOf(latest);
    if (high == low) high = low + 1;
    if (last == first) last = first + 1;
    const auto x = [&](double t) { return Left + (t - first) / (last - first) * (Right - Left); };
    const auto y = [&](double s) { return y0 + Bottom - (s - low) / (high - low) * (Bottom - Top); };
    svg += "<text x=\"" + std::to_string(Left) + "\" y=\"" + std::to_string(y0 + 24) + "\" font-size=\"14\">" +
           std::to_string(category.columns) + "x" + std::to_string(category.rows) + ", " +
           std::to_string(category.colours) + " colours: " + std::to_string(category.games.size()) +
           (category.games.size() == 1 ? " game" : " games") + "</text>\n";
    svg += "<rect x=\"" + std::to_string(Left) + "\" y=\"" + std::to_string(y0 + Top) + "\" width=\"" +
           std::to_string(Right - Left) + "\" height=\"" + std::to_string(Bottom - Top) +
           "\" fill=\"none\" stroke=\"#888\"/>\n";
    for (const double s : {low, high})
      svg += "<text x=\"" + std::to_string(Left - 6) + "\" y=\"" + Number(y(s) + 4) + "\" text-anchor=\"end\">" +
             std::to_string(static_cast<long long>(s)) + "</text>\n";
    svg += "<text x=\"" + std::to_string(Left) + "\" y=\"" + std::to_string(y0 + Bottom + 16) + "\">" + earliest +
           "</text>\n<text x=\"" + std::to_string(Right) + "\" y=\"" + std::to_string(y0 + Bottom + 16) +
           "\" text-anchor=\"end\">" + latest + "</text>\n";
    if (held)
      svg += "<line x1=\"" + std::to_string(Left) + "\" x2=\"" + std::to_string(Right) + "\" y1=\"" + Number(y(lowest)) +
             "\" y2=\"" + Number(y(lowest)) + "\" stroke=\"#c00\" stroke-dasharray=\"6 4\"><title>the records' lowest score: " +
             std::to_string(lowest) + "</title></line>\n<text x=\"" + std::to_string(Right - 4) + "\" y=\"" +
             Number(y(lowest) - 4) + "\" text-anchor=\"end\" fill=\"#c00\">records</text>\n";
    svg += "<polyline fill=\"none\" stroke=\"#05a\" points=\"";
    for (const HistoryGame* game : category.games) svg += Number(x(SecondsOf(game->when))) + "," + Number(y(game->score)) + " ";
    svg += "\"/>\n";
    for (const HistoryGame* game : category.games)
      svg += "<circle cx=\"" + Number(x(SecondsOf(game->when))) + "\" cy=\"" + Number(y(game->score)) +
             "\" r=\"3\" fill=\"#05a\"><title>" + Escaped(game->when) + ": " + std::to_string(game->score) +
             "</title></circle>\n";
  }
  return svg + "</svg>\n";
}
