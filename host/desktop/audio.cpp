// The PC speaker as a square wave. The game thread keeps a time of its own
// that, while a tone sounds, advances by exactly the delays it asks for;
// each speaker change is stamped with the stream position of that time, and
// the audio callback applies it at that very sample. So a tone lasts its
// milliseconds to the sample and a pitch change has no gap, however the
// callbacks fall.
#include "host/desktop/audio.h"
#include "host/desktop/play.h"
#include "host/host.h"
#include "host/machine/machine.h"
#include "host/record/resume.h"
#include "host/record/watch.h"
#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Rate = 48000;            // samples per second
constexpr int Chunk = 1024;            // samples per callback
// How far ahead of the callback changes are stamped; more than a callback
// plus the tolerance below, so that a stamp is never in the past.
constexpr int64_t Lead = 3 * Chunk;
constexpr int16_t Amplitude = 6000;
// Time the game spends drawing while a tone sounds, or oversleeps, up to
// this much, does not lengthen the tone: tones keep their exact lengths.
// Longer spells do, as on the real speaker.
constexpr auto Tolerance = std::chrono::milliseconds(25);

struct Change {
  int64_t at;          // stream position
  unsigned frequency;  // 0: silence
};

struct SpeakerState {
  SDL_AudioDeviceID device = 0;
  std::mutex lock;
  // Shared with the callback, under the lock.
  std::deque<Change> changes;
  int64_t made = 0;  // samples made so far
  // The callback's own.
  unsigned frequency = 0;
  uint32_t phase = 0, step = 0;
  // The game thread's own.
  bool started = false;
  Clock::time_point gameTime;    // where the game's delays have brought it
  Clock::time_point anchorTime;  // gameTime at the stream position anchorAt
  int64_t anchorAt = 0;
  int64_t lastAt = 0;            // position of the last change
  unsigned lastFrequency = 0;
} S;

int64_t Samples(Clock::duration d) {
  constexpr int64_t Billion = 1'000'000'000;
  const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
  return ns / Billion * Rate + ns % Billion * Rate / Billion;
}

int64_t PositionOf(Clock::time_point t) { return S.anchorAt + Samples(t - S.anchorTime); }

void Fill(void*, Uint8* stream, int length) {
  int16_t* out = reinterpret_cast<int16_t*>(stream);
  const int count = length / static_cast<int>(sizeof(int16_t));
  std::lock_guard<std::mutex> guard(S.lock);
  for (int i = 0; i < count; i++) {
    // Every tone starts at the beginning of its high half-wave.
    for (; !S.changes.empty() && S.changes.front().at <= S.made + i; S.changes.pop_front()) {
      S.phase = 0;
      S.frequency = S.changes.front().frequency;
      S.step = static_cast<uint32_t>((static_cast<uint64_t>(S.frequency) << 32) / Rate);
    }
    if (S.frequency == 0) {
      out[i] = 0;
    } else {
      out[i] = S.phase < 0x80000000u ? Amplitude : -Amplitude;
      S.phase += S.step;
    }
  }
  S.made += count;
}

// Brings the game's time up to now: always while the speaker is silent (a
// pause between sounds lasts as long as the game took), and while a tone
// sounds only when the game was away longer than the tolerance. Ties the
// game's time to the stream anew when the tie has drifted out of what the
// callback can honour (the device's clock runs apart from the system's),
// never onto or before the last change.
void Catch() {
  const Clock::time_point now = Clock::now();
  if (S.started && S.lastFrequency != 0 && now - S.gameTime <= Tolerance) return;
  const bool first = !S.started;
  S.started = true;
  S.gameTime = now;
  if (!S.device) return;
  const int64_t at = PositionOf(now);
  if (first || at < S.made + Chunk || at > S.made + 4 * Lead) {
    S.anchorTime = now;
    S.anchorAt = std::max(S.made + Lead, S.lastAt + 1);
  }
}

void Change(unsigned frequency) {
  if (!S.device) return;
  std::lock_guard<std::mutex> guard(S.lock);
  Catch();
  S.lastAt = PositionOf(S.gameTime);
  S.lastFrequency = frequency;
  S.changes.push_back({S.lastAt, frequency});
}

}  // namespace

void OpenSpeaker() {
  // Apart from video, so that a machine without sound plays silently.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{};
  want.freq = Rate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = Chunk;
  want.callback = Fill;
  S.device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (S.device)
    SDL_PauseAudioDevice(S.device, 0);
  else
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void CloseSpeaker() {
  if (!S.device) return;
  SDL_CloseAudioDevice(S.device);
  S.device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void HostSpeakerTone(unsigned frequency) { Change(frequency); }
void HostSpeakerOff() { Change(0); }

// The machine's clock moves on by the delay, as the replay host's does.
void HostDelayMs(unsigned ms) {
  AdvanceClock(ms);
  if (CatchingUp()) return;  // a game resumed replays without waits
  Clock::time_point until;
  {
    std::lock_guard<std::mutex> guard(S.lock);
    Catch();
    S.gameTime += std::chrono::milliseconds(ms);
    until = S.gameTime;
  }
  // A watch answers its window and signals meanwhile.
  for (auto now = Clock::now(); Watching() && now < until; now = Clock::now()) {
    std::this_thread::sleep_until(std::min(until, now + std::chrono::milliseconds(20)));
    AnswerWatch();
  }
  std::this_thread::sleep_until(until);
}
