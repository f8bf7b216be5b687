// The verification pool of verifier.h: processes spawned with posix_spawn
// (safe in a threaded program), each in a process group of its own so that
// a kill reaches whatever it started, read through pipes with poll.
#include "service/verifier.h"
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

VerifierSettings Settings;
std::string Folder;
std::mutex Lock;
std::condition_variable Freed;
int Running = 0, Waiting = 0;
unsigned long Counter = 0;

// The most a verifier may print on each of its outputs.
constexpr size_t MaxOutput = size_t{1} << 20;

bool WriteAll(int fd, const std::string& text) {
  for (size_t at = 0; at < text.size();) {
    const ssize_t n = write(fd, text.data() + at, text.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += size_t(n);
  }
  return true;
}

// Runs the verifier on file; its outputs until both end or the time is up.
void RunProcess(const std::string& file, Verification& v) {
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for the verifier");
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    throw std::runtime_error("no pipe for the verifier");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  const std::string verify = "--verify";
  char* argv[] = {const_cast<char*>(Settings.program.c_str()), const_cast<char*>(verify.c_str()),
                  const_cast<char*>(file.c_str()), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, Settings.program.c_str(), &actions, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close(out[1]);
  close(err[1]);
  if (spawned != 0) {
    close(out[0]);
    close(err[0]);
    throw std::runtime_error("cannot start the verifier " + Settings.program);
  }
  std::string text[2];
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(Settings.timeout);
  bool killed = false;
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      killed = true;
      break;
    }
    const int n = poll(fds, 2, int(left.count()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[65536];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        continue;
      }
      text[i].append(buffer, size_t(got));
      if (text[i].size() > MaxOutput) killed = true;
    }
    if (killed) break;
  }
  for (pollfd& p : fds)
    if (p.fd >= 0) close(p.fd);
  if (killed) kill(-pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (killed) {
    v.message = text[0].size() > MaxOutput || text[1].size() > MaxOutput
                    ? "the verifier said more than the service reads"
                    : "the verification took longer than the service's limit";
    return;
  }
  v.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  v.report = nlohmann::json::parse(text[0], nullptr, false);
  if (v.report.is_discarded()) v.report = nullptr;
  // Its last line on standard error says why it refused.
  std::string& said = text[1];
  while (!said.empty() && said.back() == '\n') said.pop_back();
  v.message = said.substr(said.rfind('\n') == std::string::npos ? 0 : said.rfind('\n') + 1);
  if (v.status < 0 && v.message.empty()) v.message = "the verifier was ended by a signal";
}

}  // namespace

void StartVerifierPool(const VerifierSettings& settings) {
  Settings = settings;
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/korvale-records.XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder in " + pattern);
  Folder = pattern;
}

void StopVerifierPool() {
  std::error_code ignored;
  if (!Folder.empty()) std::filesystem::remove_all(Folder, ignored);
}

Verification Verify(const std::string& recording) {
  Verification v;
  unsigned long number = 0;
  {
    std::unique_lock<std::mutex> hold(Lock);
    if (Running >= Settings.workers && Waiting >= Settings.queue) {
      v.queueFull = true;
      return v;
    }
    ++Waiting;
    Freed.wait(hold, [] { return Running < Settings.workers; });
    --Waiting;
    ++Running;
    number = ++Counter;
  }
  struct Release {
    ~Release() {
      std::lock_guard<std::mutex> hold(Lock);
      --Running;
      Freed.notify_one();
    }
  } release;
  const std::string file = Folder + "/" + std::to_string(number) + ".korvale.txt";
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot write " + file);
  const bool written = WriteAll(fd, recording);
  close(fd);
  if (!written) {
    unlink(file.c_str());
    throw std::runtime_error("cannot write " + file);
  }
  try {
    RunProcess(file, v);
  } catch (...) {
    unlink(file.c_str());
    throw;
  }
  unlink(file.c_str());
  return v;
}
