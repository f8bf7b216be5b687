// The game's files in awkward places, through korvale-replay: what is not a
// regular file, links, a folder that may not be written, planted names,
// permission bits and owners, a long records file. Each case gives the exit
// status, the message and the files afterwards.
#include "replay_runner.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

const Bytes DefaultSettings = {2, 0, 4, 0, 7, 0, 1, 0, 1};
const Bytes SwitchedSettings = {2, 0, 4, 0, 7, 0, 0, 0, 1};  // the defaults after a language switch
const Bytes ShortRecords = {1, 2, 3};                          // cleared at start-up

// Quits at once; switches the language (a rewrite of KORVALE.CFG) first.
constexpr const char* Quit = "key 9\n";
constexpr const char* SwitchAndQuit = "key 5\nkey 9\n";

// The folder's names, less the runner's own files.
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name != "script.txt" && name != "stderr.txt") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool IsRegular(const std::string& path) { return fs::is_regular_file(fs::symlink_status(path)); }
bool IsFifo(const std::string& path) { return fs::is_fifo(fs::symlink_status(path)); }
bool IsLink(const std::string& path) { return fs::is_symlink(fs::symlink_status(path)); }

struct stat StatOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info;
}

// As root, permission bits do not bind: the unprivileged cases run without
// any capability, as a player would.
constexpr const char* DropCapabilities = "setpriv --bounding-set=-all --inh-caps=-all";
std::string Unprivileged() { return geteuid() == 0 ? DropCapabilities : ""; }
// False only for root where capabilities cannot be dropped (a container
// that keeps that right for itself).
bool CanRunUnprivileged() {
  return geteuid() != 0 || std::system((std::string(DropCapabilities) + " true 2>/dev/null").c_str()) == 0;
}

struct FileCase {
  const char* name;
  bool helpFiles;
  std::function<void(const std::string& dir)> arrange;
  const char* script;
  bool unprivileged;
  int status;
  const char* errors;
  std::function<void(const std::string& dir)> check;
};

void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }

void PutFifo(const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }

const FileCase Cases[] = {
    {"settings-fifo", false, [](const std::string& d) { PutFifo(d + "/KORVALE.CFG"); }, Quit, false, 0, "",
     [](const std::string& d) {
       EXPECT_TRUE(IsRegular(d + "/KORVALE.CFG"));
       EXPECT_EQ(ReadBytes(d + "/KORVALE.CFG"), DefaultSettings);
       EXPECT_EQ(ReadBytes(d + "/KORVALE.REC"), ClearedTable());
     }},
    {"records-fifo", false, [](const std::string& d) { PutFifo(d + "/KORVALE.REC"); }, Quit, false, 0, "",
     [](const std::string& d) {
       EXPECT_TRUE(IsRegular(d + "/KORVALE.REC"));
       EXPECT_EQ(ReadBytes(d + "/KORVALE.REC"), ClearedTable());
     }},
    // The viewer says the file is missing and leaves at any key.
    {"help-fifo", true,
     [](const std::string& d) {
       fs::remove(d + "/KORVALEI.CPT");
       PutFifo(d + "/KORVALEI.CPT");
     },
     "key 1\nkey x\nkey 9\n", false, 0, "", [](const std::string& d) { EXPECT_TRUE(IsFifo(d + "/KORVALEI.CPT")); }},
    {"records-link-to-dev-zero", false,
     [](const std::string& d) { fs::create_symlink("/dev/zero", d + "/KORVALE.REC"); }, Quit, false, 0, "",
     [](const std::string& d) {
       EXPECT_TRUE(IsRegular(d + "/KORVALE.REC")) << "the link is replaced, never the device";
       EXPECT_EQ(ReadBytes(d + "/KORVALE.REC"), ClearedTable());
     }},
    {"settings-link-to-dev-zero", false,
     [](const std::string& d) { fs::create_symlink("/dev/zero", d + "/KORVALE.CFG"); }, Quit, false, 0, "",
     [](const std::string& d) { EXPECT_EQ(ReadBytes(d + "/KORVALE.CFG"), DefaultSettings); }},
    {"help-link-to-dev-zero", true,
     [](const std::string& d) {
       fs::remove(d + "/KORVALEI.CPT");
       fs::create_symlink("/dev/zero", d + "/KORVALEI.CPT");
     },
     "key 1\nkey x\nkey 9\n", false, 0, "", [](const std::string& d) { EXPECT_TRUE(IsLink(d + "/KORVALEI.CPT")); }},
    // The folder may not be written, the files may: they are written in place.
    {"read-only-folder", false,
     [](const std::string& d) {
       WriteBytes(d + "/KORVALE.CFG", DefaultSettings);
       WriteBytes(d + "/KORVALE.REC", ShortRecords);
       fs::permissions(d, fs::perms(0555));
     },
     SwitchAndQuit, true, 0, "",
     [](const std::string& d) {
       fs::permissions(d, fs::perms(0755));
       EXPECT_EQ(ReadBytes(d + "/KORVALE.CFG"), SwitchedSettings);
       EXPECT_EQ(ReadBytes(d + "/KORVALE.REC"), ClearedTable());
       EXPECT_EQ(Names(d), (std::vector<std::string>{"KORVALE.CFG", "KORVALE.REC"}));
     }},
    // Neither may be written: the records cannot be created anew.
    {"read-only-folder-and-file", false,
     [](const std::string& d) {
       WriteBytes(d + "/KORVALE.CFG", DefaultSettings);
       WriteBytes(d + "/KORVALE.REC", ShortRecords);
       fs::permissions(d + "/KORVALE.REC", fs::perms(0444));
       fs::permissions(d, fs::perms(0555));
     },
     Quit, true, 5, "Runtime error 5: access denied (KORVALE.REC)\n",
     [](const std::string& d) {
       fs::permissions(d, fs::perms(0755));
       EXPECT_EQ(ReadBytes(d + "/KORVALE.REC"), ShortRecords);
     }},
    // Links, relative and absolute, and one to a file not there yet: their
    // targets are written and the links stay.
    {"symbolic-links", false,
     [](const std::string& d) {
       fs::create_directory(d + "/real");
       WriteBytes(d + "/real/records", ShortRecords);
       fs::create_symlink("real/records", d + "/KORVALE.REC");
       fs::create_symlink(d + "/real/settings", d + "/KORVALE.CFG");
     },
     SwitchAndQuit, false, 0, "",
     [](const std::string& d) {
       EXPECT_TRUE(IsLink(d + "/KORVALE.REC"));
       EXPECT_TRUE(IsLink(d + "/KORVALE.CFG"));
       EXPECT_EQ(ReadBytes(d + "/real/records"), ClearedTable());
       EXPECT_EQ(ReadBytes(d + "/real/settings"), SwitchedSettings);
       EXPECT_EQ(Names(d + "/real"), (std::vector<std::string>{"records", "settings"}));
     }},
    // Names a temporary file could have: a link to a victim, folders.
    {"planted-names", false,
     [](const std::string& d) {
       WriteBytes(d + "/victim", {'v'});
       for (const char* link : {"KORVALE.REC.new", "KORVALE.CFG.new", "KORVALE.REC.tmp", "KORVALE.REC~"})
         fs::create_symlink("victim", d + "/" + link);
       for (const char* folder : {"KORVALE.CFG.tmp", "KORVALE.CFG~", "KORVALE.REC.000000", "KORVALE.$$$"})
         fs::create_directory(d + "/" + folder);
     },
     SwitchAndQuit, false, 0, "",
     [](const std::string& d) {
       EXPECT_EQ(ReadBytes(d + "/victim"), Bytes{'v'});
       EXPECT_EQ(ReadBytes(d + "/KORVALE.REC"), ClearedTable());
       EXPECT_EQ(ReadBytes(d + "/KORVALE.CFG"), SwitchedSettings);
       EXPECT_EQ(Names(d).size(), 11u) << "nothing left behind";
     }},
    // A folder named KORVALE.REC cannot be replaced; no temporary file stays.
    {"records-name-is-a-folder", false, [](const std::string& d) { fs::create_directory(d + "/KORVALE.REC"); }, Quit,
     false, 5, "Runtime error 5: access denied (KORVALE.REC)\n",
     [](const std::string& d) {
       EXPECT_EQ(Names(d), (std::vector<std::string>{"KORVALE.CFG", "KORVALE.REC"}));
     }},
    // Files made new get what the umask leaves of 0666, as any new file.
    {"new-files", false, [](const std::string&) {}, Quit, false, 0, "",
     [](const std::string& d) {
       const mode_t mask = umask(0);
       umask(mask);
       EXPECT_EQ(StatOf(d + "/KORVALE.CFG").st_mode & 07777, 0666u & ~mask);
       EXPECT_EQ(StatOf(d + "/KORVALE.REC").st_mode & 07777, 0666u & ~mask);
     }},
    {"kept-permissions", false,
     [](const std::string& d) {
       WriteBytes(d + "/KORVALE.CFG", DefaultSettings);
       WriteBytes(d + "/KORVALE.REC", ShortRecords);
       fs::permissions(d + "/KORVALE.CFG", fs::perms(0640));
       fs::permissions(d + "/KORVALE.REC", fs::perms(0600));
     },
     SwitchAndQuit, false, 0, "",
     [](const std::string& d) {
       EXPECT_EQ(StatOf(d + "/KORVALE.CFG").st_mode & 07777, 0640u);
       EXPECT_EQ(StatOf(d + "/KORVALE.REC").st_mode & 07777, 0600u);
       EXPECT_EQ(ReadBytes(d + "/KORVALE.CFG"), SwitchedSettings);
     }},
};

class FileFaults : public testing::TestWithParam<FileCase> {};

TEST_P(FileFaults, StatusMessageAndFiles) {
  const FileCase& c = GetParam();
  if (c.unprivileged && !CanRunUnprivileged()) GTEST_SKIP() << "root cannot give up its capabilities here";
  const std::string dir = FreshDir(c.name, c.helpFiles);
  c.arrange(dir);
  ReplayRun run = RunReplay(dir, c.script, c.unprivileged ? Unprivileged() : "");
  EXPECT_EQ(run.status, c.status) << run.errors;
  EXPECT_EQ(run.errors, c.errors);
  c.check(dir);
}

INSTANTIATE_TEST_SUITE_P(Files, FileFaults, testing::ValuesIn(Cases), [](const auto& info) {
  std::string name = info.param.name;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
});

// The owner too, where the system lets a save give it (as root).
TEST(Files, ASaveKeepsTheOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another owner";
  const std::string dir = FreshDir("kept-owner");
  WriteBytes(dir + "/KORVALE.CFG", DefaultSettings);
  WriteBytes(dir + "/KORVALE.REC", ShortRecords);
  for (const char* name : {"/KORVALE.CFG", "/KORVALE.REC"}) ASSERT_EQ(chown((dir + name).c_str(), 65534, 65534), 0);
  ASSERT_EQ(RunReplay(dir, SwitchAndQuit).status, 0);
  for (const char* name : {"/KORVALE.CFG", "/KORVALE.REC"}) {
    EXPECT_EQ(StatOf(dir + name).st_uid, 65534u) << name;
    EXPECT_EQ(StatOf(dir + name).st_gid, 65534u) << name;
  }
}

// A file-size limit (ulimit -f) smaller than the records file: the save
// fails as a write error, the old file stays and no temporary file is left.
TEST(Files, AFileSizeLimitIsAWriteError) {
  const std::string dir = FreshDir("size-limit");
  WriteBytes(dir + "/KORVALE.CFG", DefaultSettings);
  WriteBytes(dir + "/KORVALE.REC", ShortRecords);
  const ReplayRun run = RunReplay(dir, Quit, "prlimit --fsize=1000");
  EXPECT_EQ(run.status, 101) << run.errors;
  EXPECT_EQ(run.errors, "Runtime error 101: disk write error (KORVALE.REC)\n");
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"KORVALE.CFG", "KORVALE.REC"}));
  EXPECT_EQ(ReadBytes(dir + "/KORVALE.REC"), Bytes{}) << "cleared at start-up, the file of the start-up stays";
}

// Runs korvale-replay on script in dir and returns its peak resident memory
// in bytes (-1 when it did not end with status 0). GNU time starts it and
// tells the figure: a child forked from this test would count the pages of
// the test's process that it starts as a copy of (the more, the more tests
// ran before), and RUSAGE_CHILDREN keeps the largest of every earlier run.
long PeakMemoryOfRun(const std::string& dir, const std::string& script) {
  WriteBytes(dir + "/script.txt", Bytes(script.begin(), script.end()));
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) == 0 && freopen("/dev/null", "r", stdin) && freopen("/dev/null", "w", stdout))
      execl("/usr/bin/time", "time", "-f", "%M", "-o", "peak.txt", KORVALE_REPLAY, "script.txt",
            static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  const Bytes peak = ReadBytes(dir + "/peak.txt");
  return std::atol(std::string(peak.begin(), peak.end()).c_str()) * 1024L;
}

// The tail's byte at offset i of the file.
uint8_t TailByte(size_t i) { return static_cast<uint8_t>(i * 7 + i / 4096); }

// A long records file keeps its tail through a save that replaced the file,
// with memory far below the tail's size. The file is made and checked a
// chunk at a time, so that the test's own memory does not count in the
// run's (a child starts as a copy of its parent).
TEST(Files, ALongRecordsFileKeepsItsTailInBoundedMemory) {
  const std::string dir = FreshDir("long-tail");
  const std::string path = dir + "/KORVALE.REC";
  constexpr size_t TailChunks = 96, ChunkBytes = 1u << 20;
  Bytes head = ClearedTable();
  head[1] = 'Z';
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
    std::vector<char> chunk(ChunkBytes);
    for (size_t c = 0, at = head.size(); c < TailChunks; c++) {
      for (char& b : chunk) b = static_cast<char>(TailByte(at++));
      out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    }
  }
  const ino_t before = StatOf(path).st_ino;
  const long peak = PeakMemoryOfRun(dir, Quit);
  ASSERT_GT(peak, 0) << "the run failed";
  EXPECT_LT(peak, static_cast<long>(TailChunks * ChunkBytes / 4)) << "peak memory of the run, bytes";
  EXPECT_NE(StatOf(path).st_ino, before) << "the file was replaced";
  ASSERT_EQ(fs::file_size(path), head.size() + TailChunks * ChunkBytes);
  std::ifstream in(path, std::ios::binary);
  Bytes got(head.size());
  in.read(reinterpret_cast<char*>(got.data()), static_cast<std::streamsize>(got.size()));
  EXPECT_EQ(got, head);
  std::vector<char> chunk(ChunkBytes);
  size_t wrong = 0;
  for (size_t c = 0, at = head.size(); c < TailChunks; c++) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    for (char b : chunk) wrong += static_cast<uint8_t>(b) != TailByte(at++);
  }
  EXPECT_EQ(wrong, 0u) << "tail bytes changed";
}

}  // namespace
