// The desktop game's speaker, recorded with SDL's disk audio driver: each
// tone of a game, found from the zero crossings of the square wave, has the
// frequency and the length that the replay host's trace gives for the same
// keys.
#include "desktop_harness.h"
#include "replay_runner.h"
#include <cmath>
#include <gtest/gtest.h>
#include <sstream>

namespace {

constexpr int Rate = 48000;  // the recording: signed 16-bit mono samples

struct Tone {
  double frequency;  // Hz
  double ms;
};

// The tones of the replay trace: "tone F" starts or changes a tone, "delay"
// lengthens it, "silence" ends it.
std::vector<Tone> TonesOfTrace(const ReplayRun& run) {
  std::vector<Tone> tones;
  bool sounding = false;
  for (const std::string& line : run.Lines()) {
    std::istringstream words(line);
    std::string verb;
    double value = 0;
    words >> verb >> value;
    if (verb == "tone") {
      tones.push_back({value, 0});
      sounding = true;
    } else if (verb == "delay" && sounding) {
      tones.back().ms += value;
    } else if (verb == "silence") {
      sounding = false;
    }
  }
  return tones;
}

// The tones of a recording. A tone is a stretch of equal half-waves (runs
// of one sign); silence is zero. Every tone starts on its high half-wave, so
// a tone that follows another without a gap starts at its first rising edge,
// or one half-wave before its first falling edge.
std::vector<Tone> TonesOfRecording(const std::vector<int16_t>& samples) {
  struct Run { size_t start, length; bool high; };
  std::vector<Tone> tones;
  size_t i = 0;
  while (i < samples.size()) {
    if (samples[i] == 0) {
      i++;
      continue;
    }
    // One stretch of sound, cut into runs.
    std::vector<Run> runs;
    for (; i < samples.size() && samples[i] != 0; i++)
      if (runs.empty() || (samples[i] > 0) != runs.back().high)
        runs.push_back({i, 1, samples[i] > 0});
      else
        runs.back().length++;
    const size_t end = i;
    // Groups of at least three runs of nearly equal length are tones.
    struct Group { size_t first, count; double halfWave; };
    std::vector<Group> groups;
    for (size_t r = 0; r < runs.size();) {
      size_t n = 1;
      while (r + n < runs.size() &&
             std::fabs(static_cast<double>(runs[r + n].length) - static_cast<double>(runs[r + n - 1].length)) <=
                 0.12 * static_cast<double>(runs[r + n - 1].length) + 1)
        n++;
      if (n >= 3) {
        // The mean half-wave over the group's runs, less a last one cut short.
        const size_t whole = runs[r + n - 1].start + runs[r + n - 1].length == end ? n - 1 : n;
        const Run& last = runs[r + whole - 1];
        groups.push_back({r, n, static_cast<double>(last.start + last.length - runs[r].start) / whole});
      }
      r += n;
    }
    std::vector<double> starts;
    for (size_t g = 0; g < groups.size(); g++) {
      const Run& first = runs[groups[g].first];
      const double start = g == 0 ? static_cast<double>(runs[0].start)
                           : first.high ? static_cast<double>(first.start)
                                        : static_cast<double>(first.start) - groups[g].halfWave;
      starts.push_back(start);
    }
    for (size_t g = 0; g < groups.size(); g++) {
      const double stop = g + 1 < groups.size() ? starts[g + 1] : static_cast<double>(end);
      tones.push_back({Rate / (2 * groups[g].halfWave), (stop - starts[g]) * 1000.0 / Rate});
    }
  }
  return tones;
}

std::vector<int16_t> ReadSamples(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadBytes(path);
  std::vector<int16_t> samples(bytes.size() / 2);
  for (size_t k = 0; k < samples.size(); k++)
    samples[k] = static_cast<int16_t>(bytes[2 * k] | bytes[2 * k + 1] << 8);
  return samples;
}

// A whole deal on the smallest board, sound on: one placement (1800 Hz for
// 30 ms), 41 passes (1400 Hz for 5 ms each), then the game-over tones (900,
// 700 and 1100 Hz for 200, 200 and 300 ms, without gaps between them).
TEST(DesktopSound, EveryToneHasItsFrequencyAndLength) {
  if (!XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
  const std::vector<uint8_t> smallBoard = {1, 0, 4, 0, 7, 0, 1, 0, 1};
  std::string keys = "4 a 0";
  std::string script = "key 4\nkey a\nkey 0\n";
  for (int pass = 0; pass < 41; pass++) {
    keys += " p";
    script += "key p\n";
  }
  const std::string replayDir = FreshDir("sound-replay", true);
  WriteBytes(replayDir + "/KORVALE.CFG", smallBoard);
  const ReplayRun replay = RunReplay(replayDir, script);
  const std::vector<Tone> expected = TonesOfTrace(replay);
  ASSERT_EQ(expected.size(), 45u) << replay.trace;
  const std::string menuDir = FreshDir("sound-menu-replay", true);
  WriteBytes(menuDir + "/KORVALE.CFG", smallBoard);
  ASSERT_EQ(RunReplay(menuDir, "mouse on\nclick 400 326\nshot menu.png\n").status, 3);

  const std::string dir = FreshDir("sound", true);
  WriteBytes(dir + "/KORVALE.CFG", smallBoard);
  DesktopRun run;
  ASSERT_TRUE(run.Start(dir, {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + dir + "/sound.raw"}));
  run.Click(400, 326);
  ASSERT_EQ(run.WaitForScreen(ReadShot(menuDir + "/menu.png")), 0);
  run.Keys(keys);
  // The recording goes on in real time: wait until every tone is in it and
  // followed by silence.
  std::vector<Tone> heard;
  for (int tries = 0; tries < 300; tries++, Pause(0.1)) {
    const std::vector<int16_t> samples = ReadSamples(dir + "/sound.raw");
    heard = TonesOfRecording(samples);
    if (heard.size() >= expected.size() && samples.size() > Rate && samples.back() == 0) break;
  }
  std::ostringstream list;
  for (const Tone& tone : heard) list << tone.frequency << " Hz " << tone.ms << " ms\n";
  ASSERT_EQ(heard.size(), expected.size()) << list.str();
  for (size_t t = 0; t < expected.size(); t++) {
    SCOPED_TRACE("tone " + std::to_string(t + 1));
    EXPECT_NEAR(heard[t].frequency, expected[t].frequency, expected[t].frequency * 0.01);
    EXPECT_NEAR(heard[t].ms, expected[t].ms, 1.0);
  }
  run.Close();
  EXPECT_EQ(run.WaitExit(), 0);
}

}  // namespace
