// The verifier: the recording is read and checked here, then replayed by a
// child process in a folder of its own under setrlimit's limits; the child
// writes its JSON object to a pipe, and this process prints it, or the
// refusal when the child was stopped.
#include "host/replay/verify.h"
#include "host/machine/machine.h"
#include "host/machine/script.h"
#include "host/replay/replay.h"
#include "io/cp437.h"
#include "io/files.h"
#include "shell/shell.h"
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using Json = nlohmann::json;

namespace {

// AddressSanitizer reserves far more address space than any limit allows.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSpaceLimited = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool AddressSpaceLimited = false;
#else
constexpr bool AddressSpaceLimited = true;
#endif
#else
constexpr bool AddressSpaceLimited = true;
#endif

constexpr size_t MaxAnswerBytes = size_t{16} << 20;  // the child's JSON at most

// Code page 437 text of the game as JSON's UTF-8.
std::string Utf8(const std::string& cp437) { return Utf8FromCp437(cp437); }

Json Refusal(const std::string& reason, const Json& games = Json::array()) {
  return {{"verdict", "refused"}, {"reason", reason}, {"games", games}};
}

// Prints the object (invalid UTF-8 in a message replaced) and returns status.
int Answer(const Json& answer, int status) {
  std::puts(answer.dump(-1, ' ', false, Json::error_handler_t::replace).c_str());
  std::fflush(stdout);
  return status;
}

// Seconds of milliseconds, as a JSON number with its three decimals.
Json Seconds(int64_t ms) { return Json::number_float_t(static_cast<double>(ms) / 1000); }

Json GamesPlayed() {
  Json games = Json::array();
  for (const ReplayGame& g : PlayedGames) {
    Json game = {{"board", g.figures.boardSize}, {"colours", g.figures.colourCount}, {"score", g.figures.score},
                 {"placements", g.figures.placements}, {"passes", g.figures.passes},
                 {"over", g.over}, {"complete", g.figures.complete},
                 {"deal", g.dealId.empty() ? Json() : Json(g.dealId)},
                 {"seed", g.dealId.empty() ? Json() : Json(std::to_string(g.dealSeed))},
                 {"seconds", Seconds((g.over ? g.endedMs : Machine.elapsedMs) - g.beganMs)}};
    if (g.figures.undone) game["undone"] = true;
    if (g.figures.place > 0) {
      game["name"] = Utf8(g.name);
      game["rank"] = g.figures.place;
    }
    games.push_back(game);
  }
  return games;
}

// The replay in the child: in the folder, held to the limits; its object
// goes to the pipe, its status is the child's exit status.
[[noreturn]] void ReplayChild(ReplayScript script, const std::string& folder, const VerifyLimits& limits, int out) {
  const rlim_t cpu = static_cast<rlim_t>(limits.cpuSeconds);
  const rlimit cpuLimit{cpu, cpu + 1};
  const rlim_t bytes = static_cast<rlim_t>(limits.memoryMib) << 20;
  const rlimit memoryLimit{bytes, bytes};
  // The replay ends with the verifier, whatever ends that.
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() == 1 || setrlimit(RLIMIT_CPU, &cpuLimit) != 0 || (AddressSpaceLimited && setrlimit(RLIMIT_AS, &memoryLimit) != 0) ||
      chdir(folder.c_str()) != 0) {
    std::perror("korvale-replay: the verifier's child");
    _exit(1);
  }
  int status = 0;
  std::string overLimit;
  SkipFlushes();  // the folder is removed when the replay ends
  try {
    StartReplay(std::move(script), true);
    KorvaleMain();
  } catch (const ReplayEnded& end) {
    status = end.status;
  } catch (const std::bad_alloc&) {
    status = OverLimitStatus;
    overLimit = "the replay needs more than " + std::to_string(limits.memoryMib) + " MiB of memory";
  }
  Json answer;
  if (!overLimit.empty())
    answer = Refusal(overLimit, GamesPlayed());
  else if (status == 0)
    answer = {{"verdict", "verified"}, {"games", GamesPlayed()}};
  else
    answer = Refusal(ReplayFault.empty() ? "the program ended with " + std::to_string(status) : ReplayFault,
                     GamesPlayed());
  answer["seconds"] = Seconds(Machine.elapsedMs);
  const std::string text = answer.dump(-1, ' ', false, Json::error_handler_t::replace);
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = write(out, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) _exit(1);
    done += static_cast<size_t>(n);
  }
  _exit(status);
}

volatile std::sig_atomic_t Stopped = 0;
void OnStop(int) { Stopped = 1; }

// Reads the child's answer until it closes the pipe, the time is up or this
// process is asked to stop; false when the child had to be stopped.
bool ReadAnswer(int in, pid_t child, long wallSeconds, std::string& answer) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(wallSeconds);
  char buffer[65536];
  while (!Stopped) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{in, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count(), 1000)));
    if (ready <= 0) continue;
    const ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return true;
    if (answer.size() + static_cast<size_t>(n) > MaxAnswerBytes) break;
    answer.append(buffer, static_cast<size_t>(n));
  }
  kill(child, SIGKILL);
  return false;
}

}  // namespace

int VerifyRecording(const std::string& file, const VerifyLimits& limits) {
  std::string text;
  bool longer = false;
  if (const std::string error = ReadScriptFile(file, text, MaxVerifiedBytes, &longer); !error.empty())
    return Answer(Refusal(error), longer ? OverLimitStatus : 2);
  ReplayScript script;
  if (const std::string error = ParseReplayScript(std::move(text), script); !error.empty())
    return Answer(Refusal(error), 2);
  if (const std::string fault = DealFault(script); !fault.empty()) return Answer(Refusal(fault), 4);

  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/korvale-verify-XXXXXX";
  int pipeEnds[2];
  if (!mkdtemp(folder.data())) return Answer(Refusal("cannot make a private folder: " + std::string(std::strerror(errno))), 1);
  if (pipe(pipeEnds) != 0) {
    std::filesystem::remove_all(folder);
    return Answer(Refusal("cannot make a pipe: " + std::string(std::strerror(errno))), 1);
  }
  std::signal(SIGINT, OnStop);
  std::signal(SIGTERM, OnStop);
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    ReplayChild(std::move(script), folder, limits, pipeEnds[1]);
  }
  close(pipeEnds[1]);
  std::string answer;
  const bool answered = child > 0 && ReadAnswer(pipeEnds[0], child, limits.wallSeconds, answer);
  close(pipeEnds[0]);
  int status = 0;
  while (child > 0 && waitpid(child, &status, 0) < 0 && errno == EINTR) {}
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);

  if (child < 0) return Answer(Refusal("cannot start the replay: " + std::string(std::strerror(errno))), 1);
  if (Stopped) return Answer(Refusal("the verifier was stopped"), 1);
  if (!answered)
    return Answer(Refusal("the replay took more than " + std::to_string(limits.wallSeconds) + " s"), OverLimitStatus);
  if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL))
    return Answer(Refusal("the replay needs more than " + std::to_string(limits.cpuSeconds) + " s of processor time"),
                  OverLimitStatus);
  if (WIFSIGNALED(status))
    return Answer(Refusal("the replay ended by signal " + std::to_string(WTERMSIG(status))), 1);
  if (answer.empty()) return Answer(Refusal("the replay ended without an answer"), 1);
  std::puts(answer.c_str());
  std::fflush(stdout);
  return WEXITSTATUS(status);
}
