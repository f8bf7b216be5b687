// The line executor: what each line of the replay language does to the
// keyboard, the mouse driver, the clock and the random source.
#include "host/machine/execute.h"
#include "host/machine/hex.h"
#include "host/machine/keys.h"
#include "host/machine/machine.h"
#include "host/machine/text.h"
#include "host/preferences.h"
#include "io/files.h"
#include <cstdlib>
#include <string>
#include <vector>

namespace {

MachineState& M = Machine;

// A wait or busy line's seconds in milliseconds.
int64_t MillisecondsOf(std::string_view seconds) {
  return static_cast<int64_t>(std::strtod(std::string(seconds).c_str(), nullptr) * 1000 + 0.5);
}

}  // namespace

bool ExecuteLine(Verb verb, std::string_view a) {
  if (IsInputVerb(verb)) M.inputMs = M.elapsedMs;
  if (IsInputVerb(verb) || verb == Verb::Busy) M.lookMs = -1;
  switch (verb) {
    case Verb::Display: M.display = a == "vga" ? HostDisplay::Vga : a == "ega" ? HostDisplay::Ega : HostDisplay::None; break;
    case Verb::Mouse: M.mouse = a == "on"; break;
    case Verb::Prefer: {
      const size_t space = a.find_first_of(" \t");
      *FindPreference(M.preferences, a.substr(0, space)) = a.substr(a.find_last_of(" \t") + 1) == "on";
      break;
    }
    case Verb::Clock: {
      std::vector<int> t = NumbersOf(a);  // hours, minutes, seconds, hundredths
      t.resize(4);
      M.clockMs = ((t[0] * 60LL + t[1]) * 60 + t[2]) * 1000 + t[3] * 10;
      break;
    }
    case Verb::Date: {
      std::vector<int> d = NumbersOf(a);
      d.resize(3);
      M.year = d[0];
      M.month = d[1];
      M.day = d[2];
      break;
    }
    case Verb::Random: {
      const std::string text(a);
      const char* p = text.c_str();
      char* end = nullptr;
      for (double r = std::strtod(p, &end); end != p; r = std::strtod(p, &end)) {
        M.randoms.push_back(r);
        p = end;
      }
      break;
    }
    case Verb::Deal: M.dealPending = DealParts(a, M.dealId, M.dealSeed); break;
    case Verb::File: {
      const size_t space = a.find(' ');
      std::vector<uint8_t> bytes;
      BytesOfHex(space == std::string_view::npos ? "" : a.substr(space + 1), bytes);
      ReplaceFile(std::string(a.substr(0, space)), bytes, false);
      break;
    }
    case Verb::Key:
    case Verb::Type: {
      std::vector<uint8_t> codes;
      std::string text;
      if (verb == Verb::Key)
        KeyCodesOf(std::string(a), codes);
      else if (TextCodes(std::string(a), text))
        codes.assign(text.begin(), text.end());
      M.keys.insert(M.keys.end(), codes.begin(), codes.end());
      return true;
    }
    case Verb::Click: {
      std::vector<int> xy = NumbersOf(a);
      xy.resize(2);
      M.presses++;
      M.pressX = static_cast<uint16_t>(xy[0]);
      M.pressY = static_cast<uint16_t>(xy[1]);
      return true;
    }
    case Verb::Busy: {
      std::string_view seconds, input;
      Verb inner{};
      // Busy input keeps the time of the input before it, which its own counts from.
      const int64_t inputMs = M.inputMs;
      if (BusyParts(a, seconds, inner, input)) ExecuteLine(inner, input);
      M.inputMs = inputMs;
      return true;
    }
    case Verb::Wait: AdvanceClock(MillisecondsOf(a)); break;
    case Verb::Close: M.quit = true; return true;
    case Verb::Away:
    case Verb::Back: M.away = verb == Verb::Away; return true;
    case Verb::Undo: M.undo = true; return true;
    case Verb::Shot:
    case Verb::Expect: break;
  }
  return false;
}

bool ExecuteText(std::string_view line) {
  const size_t space = line.find(' ');
  Verb verb{};
  return VerbOf(line.substr(0, space), verb) &&
         ExecuteLine(verb, space == std::string_view::npos ? std::string_view() : line.substr(space + 1));
}

void RunDealLineAtBegin(const ReplayScript& script, size_t& next) {
  if (next < script.lines.size() && script.lines[next].verb == Verb::Deal) {
    ExecuteLine(Verb::Deal, script.Argument(script.lines[next]));
    next++;
  }
}

bool BusyLineDue(Verb verb, std::string_view argument) {
  std::string_view seconds, input;
  Verb inner{};
  return verb == Verb::Busy && BusyParts(argument, seconds, inner, input) &&
         M.elapsedMs - M.inputMs >= MillisecondsOf(seconds);
}
