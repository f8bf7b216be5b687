// What a watch shows of its state over the picture, for a moment at each
// change, in the game's language.
#include "host/desktop/notice.h"
#include "host/desktop/video.h"
#include "host/host.h"
#include "io/cp437.h"
#include <cstdio>

namespace {

constexpr uint32_t MomentMs = 1500, EndMs = 3000;

struct Texts { const char *paused, *pace, *ended; };
constexpr Texts Portuguese{"em pausa", "ritmo", "fim: pressione uma tecla"};
constexpr Texts English{"paused", "pace", "the recording has ended: press a key"};

int Language = 1;  // the game's, as it tells it

const Texts& InLanguage() { return Language == 0 ? Portuguese : English; }

// 2x, 1/8x; halves and quarters as their signs.
std::string PaceText(double pace) {
  if (pace == 0.5) return "\u00BDx";
  if (pace == 0.25) return "\u00BCx";
  char text[16];
  std::snprintf(text, sizeof text, pace >= 1 ? "%gx" : "1/%gx", pace >= 1 ? pace : 1 / pace);
  return text;
}

}  // namespace

void HostLanguage(int language) { Language = language; }

void ShowWatchState(bool paused, double pace, bool resumed) {
  const Texts& t = InLanguage();
  if (resumed) return ShowNotice("", 0);
  std::string text = paused ? t.paused : std::string(t.pace) + " " + PaceText(pace);
  if (paused && pace != 1) text += ", " + std::string(t.pace) + " " + PaceText(pace);
  ShowNotice(Cp437FromUtf8(text), MomentMs);
}

void ShowWatchEnd() { ShowNotice(Cp437FromUtf8(InLanguage().ended), EndMs); }
