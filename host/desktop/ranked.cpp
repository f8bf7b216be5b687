// The records service's client: deals fetched ahead, the run submitted at
// its end, kept runs sent again; and the host's calls on the games.
#include "host/desktop/ranked.h"
#include "host/desktop/video.h"
#include "host/host.h"
#include "host/machine/script.h"
#include "host/record/recorder.h"
#include "io/files.h"
#include <SDL.h>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <httplib.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using Json = nlohmann::json;

namespace {

constexpr char KeptFolder[] = "submissions";
constexpr auto RetryAfter = std::chrono::seconds(30);  // a deal asked again after a failure
constexpr int TitleMs = 4000;                          // the verdict in the window title

struct Deal {
  std::string id;
  uint64_t seed = 0;
  int board = 0, colours = 0;
};

struct RankingState {
  bool on = false;
  std::string origin, base;  // scheme://host[:port], and the folder of the service's paths
  std::thread worker;
  std::mutex lock;           // over what follows, shared with the worker
  std::condition_variable wake;
  bool stop = false;
  int board = 0, colours = 0;      // the next game's
  std::optional<Deal> deal;        // at hand for the next game
  bool toldUnranked = false;
  std::vector<std::string> kept;   // runs of earlier starts to send again
} K;

void Tell(const std::string& line) {
  std::fprintf(stderr, "korvale: %s\n", line.c_str());
  std::fflush(stderr);
}

// The run is not ranked, said once.
void TellUnranked(const std::string& why) {
  if (K.toldUnranked) return;
  K.toldUnranked = true;
  Tell(why + "; this run is not ranked");
}

httplib::Client NewClient() {
  httplib::Client client(K.origin);
  client.set_connection_timeout(5);
  client.set_read_timeout(30);
  client.set_write_timeout(30);
  return client;
}

// An answer's error text, or its status when it has none.
std::string ErrorOf(const httplib::Result& answer) {
  if (!answer) return "the records service at " + K.origin + " cannot be reached (" + httplib::to_string(answer.error()) + ")";
  const Json body = Json::parse(answer->body, nullptr, false);
  if (body.is_object() && body.contains("error") && body["error"].is_string()) return body["error"];
  return "the records service answered " + std::to_string(answer->status);
}

std::optional<Deal> FetchDeal(httplib::Client& client, int board, int colours, std::string& error) {
  const Json ask = {{"board", board}, {"colours", colours}};
  const httplib::Result answer = client.Post((K.base + "/api/deals").c_str(), ask.dump(), "application/json");
  if (!answer || answer->status != 201) {
    error = ErrorOf(answer);
    return std::nullopt;
  }
  const Json body = Json::parse(answer->body, nullptr, false);
  Deal deal;
  deal.board = board;
  deal.colours = colours;
  const bool sound = body.is_object() && body.value("deal", Json()).is_string() && body.value("seed", Json()).is_string() &&
                     DealParts(body["deal"].get<std::string>() + " " + body["seed"].get<std::string>(), deal.id, deal.seed);
  if (!sound) error = "the records service's deal is none: " + answer->body.substr(0, 200);
  return sound ? std::optional<Deal>(deal) : std::nullopt;
}

// What the service said of a submitted run, in one line.
std::string Verdict(const Json& body) {
  std::string text = "the run is verified and ranked:";
  for (const Json& rank : body.value("ranks", Json::array())) {
    if (!rank.is_object()) continue;
    text += " game " + std::to_string(rank.value("game", 0)) + ", " + std::to_string(rank.value("score", 0)) +
            " points, place " + std::to_string(rank.value("place", 0));
    if (rank.contains("daily_place")) text += " (the day's " + std::to_string(rank.value("daily_place", 0)) + ")";
    text += ";";
  }
  text.pop_back();
  return text;
}

// Submits the recording's text; true when the service answered for good
// (ranked or refused), with the verdict in told; false when it should be
// sent again.
bool Submit(httplib::Client& client, const std::string& recording, std::string& told) {
  const httplib::Result answer = client.Post((K.base + "/api/runs").c_str(), recording, "text/plain; charset=utf-8");
  if (answer && answer->status == 201) {
    told = Verdict(Json::parse(answer->body, nullptr, false));
    return true;
  }
  told = (answer ? "the run is not ranked: " : "the run could not be submitted: ") + ErrorOf(answer);
  return answer && answer->status >= 400 && answer->status < 500 && answer->status != 429;
}

std::string FileText(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (ReadFileStart(path, false, MaxScriptBytes, bytes) != IoOk) return "";
  return std::string(bytes.begin(), bytes.end());
}

// Keeps the recording for the next start; false when it cannot be written.
bool Keep(const std::string& recording, const std::string& path) {
  if (mkdir(KeptFolder, 0700) != 0 && errno != EEXIST) return false;
  const std::string kept = std::string(KeptFolder) + "/" + path.substr(path.find_last_of('/') + 1);
  const int fd = open(kept.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  const bool written = fd >= 0 && write(fd, recording.data(), recording.size()) == static_cast<ssize_t>(recording.size());
  if (fd >= 0) close(fd);
  if (!written) unlink(kept.c_str());
  return written;
}

// The worker: the kept runs sent once, then a deal for the next game
// whenever none is at hand for its board and colours.
void Work() {
  httplib::Client client = NewClient();
  std::unique_lock<std::mutex> hold(K.lock);
  while (!K.stop) {
    if (!K.kept.empty()) {
      const std::string path = K.kept.back();
      K.kept.pop_back();
      hold.unlock();
      std::string told;
      const std::string recording = FileText(path);
      if (!recording.empty() && Submit(client, recording, told)) unlink(path.c_str());
      if (!recording.empty()) Tell(path + ": " + told);
      hold.lock();
      continue;
    }
    const int board = K.board, colours = K.colours;
    if (board == 0 || (K.deal && K.deal->board == board && K.deal->colours == colours)) {
      K.wake.wait(hold);
      continue;
    }
    hold.unlock();
    std::string error;
    std::optional<Deal> deal = FetchDeal(client, board, colours, error);
    hold.lock();
    if (deal) {
      K.deal = deal;
      continue;
    }
    TellUnranked(error);
    K.wake.wait_for(hold, RetryAfter, [&] { return K.stop || K.board != board || K.colours != colours; });
  }
}

// The kept runs of earlier starts.
std::vector<std::string> KeptRuns() {
  std::vector<std::string> runs;
  DIR* folder = opendir(KeptFolder);
  if (!folder) return runs;
  for (const dirent* entry = readdir(folder); entry; entry = readdir(folder)) {
    const std::string name = entry->d_name, path = std::string(KeptFolder) + "/" + name;
    struct stat info {};
    if (name[0] != '.' && lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) runs.push_back(path);
  }
  closedir(folder);
  return runs;
}

// True when the recording deals a game: a deal line.
bool Dealt(const std::string& recording) {
  ReplayScript script;
  if (!ParseReplayScript(recording, script).empty()) return false;
  for (const ReplayLine& line : script.lines)
    if (line.verb == Verb::Deal) return true;
  return false;
}

// The window's title for a moment, its events answered meanwhile.
void ShowInTitle(const std::string& text, int ms) {
  if (!GameWindow()) return;
  SDL_SetWindowTitle(GameWindow(), ("KORVALE - " + text).c_str());
  for (const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
       std::chrono::steady_clock::now() < until;) {
    SDL_PumpEvents();
    SDL_Delay(20);
  }
}

}  // namespace

bool StartRanking(const std::string& url, std::string& error) {
  const size_t scheme = url.find("://");
  const std::string kind = url.substr(0, scheme);
  if (scheme == std::string::npos || (kind != "http" && kind != "https") || url.size() == scheme + 3) {
    error = "records-server " + url + " is no http:// or https:// URL";
    return false;
  }
  const size_t path = url.find('/', scheme + 3);
  K.origin = url.substr(0, path);
  K.base = path == std::string::npos ? "" : url.substr(path);
  while (!K.base.empty() && K.base.back() == '/') K.base.pop_back();
  if (!httplib::Client(K.origin).is_valid()) {
    error = "records-server " + url + " names no server";
    return false;
  }
  K.on = true;
  K.kept = KeptRuns();
  K.worker = std::thread(Work);
  return true;
}

bool Ranking() { return K.on; }

void SubmitRun() {
  if (!K.on) return;
  {
    std::lock_guard<std::mutex> hold(K.lock);
    K.stop = true;
  }
  K.wake.notify_all();
  K.worker.join();
  K.on = false;
  const std::string path = RecordingPath();
  const std::string recording = path.empty() ? "" : FileText(path);
  if (!Dealt(recording)) return;
  ShowInTitle("submitting the run to the records service", 0);
  httplib::Client client = NewClient();
  std::string told;
  if (!Submit(client, recording, told)) told += Keep(recording, path) ? "; it is kept and sent at the next start"
                                                                      : "; it cannot be kept to be sent again";
  Tell(told);
  ShowInTitle(told, TitleMs);
}

void RankNextGame(int boardSize, int colourCount) {
  if (!K.on) return;
  std::lock_guard<std::mutex> hold(K.lock);
  K.board = boardSize;
  K.colours = colourCount;
  K.wake.notify_all();
}

void DealGame(const HostGame& game) {
  if (!K.on) return;
  std::lock_guard<std::mutex> hold(K.lock);
  if (!K.deal || K.deal->board != game.boardSize || K.deal->colours != game.colourCount)
    return TellUnranked("no deal of the records service is at hand for this game");
  if (!RecordDeal(K.deal->id, K.deal->seed)) return TellUnranked("the run resumed was not ranked");
  K.deal.reset();
  K.wake.notify_all();
}
