// The machine that the replay language describes: a key queue, the mouse
// driver's press counter, a clock, a date and a queue of random fractions.
// The replay host runs a script's lines on it; the desktop and web hosts run
// the lines they record on it, so that replaying a recording is the same run.
#pragma once
#include "host/host.h"
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

// The directives of the replay language.
enum class Verb : uint8_t {
  Display, Mouse, Prefer, Clock, Date, Random, File, Key, Type, Click, Wait, Shot, Close, Away, Back, Busy, Expect
};

// The directive that word names; false when it names none.
bool VerbOf(std::string_view word, Verb& verb);

// The directives that set the machine up: the leading run of them is
// executed before the program starts.
bool IsSetUpVerb(Verb verb);

// The most bytes a script may hold: 64 MiB. A recording of a long session
// fits many times over (its inputs take some 20 bytes each with their
// waits, its file lines at most 8 MiB).
constexpr size_t MaxScriptBytes = size_t{64} << 20;

// A line of a script: its directive and where its argument (the rest of the
// line, trimmed but for type) lies in the script's text.
struct ReplayLine {
  uint32_t at, size;
  Verb verb;
};

// A parsed script: the text, held once, and its lines.
struct ReplayScript {
  std::string text;
  std::vector<ReplayLine> lines;
  int tornLine = 0;  // a last line left out for want of its newline, or 0
  std::string_view Argument(const ReplayLine& line) const { return std::string_view(text).substr(line.at, line.size); }
  int Number(const ReplayLine& line) const;  // the line's number in the text, for messages
};

// Parses a whole script, which keeps the text. A last line without its
// newline (a run cut short leaves one) is left out and named in tornLine.
// Returns "" when the script is sound, else "LINE: message" of its first
// bad line, in which the line's own bytes are shown escaped.
std::string ParseReplayScript(std::string text, ReplayScript& script);

// Reads the script file name ("-": standard input) into text: a regular
// file (or standard input) of at most MaxScriptBytes. Returns "" or what
// is wrong with it.
std::string ReadScriptFile(const std::string& name, std::string& text);

// Bytes shown as text that a terminal cannot take for commands: printable
// ASCII as it is, a backslash doubled, every other byte as \xNN.
std::string Escaped(std::string_view bytes);

// The directives of one input event: key, type, click, close, away, back.
bool IsInputVerb(Verb verb);

// Days of a month (1..12) of a year.
int DaysInMonth(int year, int month);

struct MachineState {
  HostDisplay display = HostDisplay::Vga;
  bool mouse = false;
  int64_t clockMs = 12LL * 3600 * 1000;  // time of day
  int64_t elapsedMs = 0;                 // all the time passed since the start
  int year = 2000, month = 1, day = 1;
  std::deque<double> randoms;
  uint64_t seed = 0;
  std::deque<uint8_t> keys;
  int presses = 0;
  uint16_t pressX = 0, pressY = 0;
  bool quit = false;
  HostPreferences preferences;  // all off unless a prefer line says otherwise
  bool away = false;            // the window went away and has not come back
  int64_t inputMs = 0;          // elapsedMs when the last input event but a busy one arrived
  int64_t lookMs = -1;          // elapsedMs at the last look since an input event, else -1
};
extern MachineState Machine;

// Executes one line (not shot, not expect) of a sound script; true when it
// delivered an input event. A file line writes its file in the current
// folder. ExecuteText takes a line's text, as the recorder makes them.
bool ExecuteLine(Verb verb, std::string_view argument);
bool ExecuteText(std::string_view line);

// A busy line ("busy SECONDS INPUT") is an input event that arrived while the
// program was busy (a sound, a delay), SECONDS of the program's time after
// the last input event that was no busy one (the one a wait took): the
// first look at the input after that time takes it. BusyParts splits a busy
// line's argument into its seconds and its input line (trimmed but for
// type); false when there is no such line.
bool BusyParts(std::string_view argument, std::string_view& seconds, Verb& verb, std::string_view& input);
// True for a busy line whose time has come.
bool BusyLineDue(Verb verb, std::string_view argument);

// A look at the input without waiting (a key, a press or the player's
// absence checked) sees every input event that has arrived. So at the first
// look after an input event, and at every look after the program's time
// moved on since the previous one, the machine asks its host for the input
// that arrived meanwhile: the replay host runs the busy lines due, a live
// host hands over (and records as busy lines) the events it holds. Each
// host defines it.
void HostTakeArrivedInput();

// The clock moves on; past midnight the date does too.
void AdvanceClock(int64_t ms);

// Every host answers host.h's keyboard, mouse, clock, random, away and
// preference calls from this machine (machine.cpp).

// The lines of a text (split at '\n'; a last line needs none), the words of
// a line (split at white space) and the runs of decimal digits in a text as
// numbers (at most INT32_MAX each). Plain splitting keeps the stream and scan
// libraries, and their size, out of the web build.
std::vector<std::string> LinesOf(const std::string& text);
std::vector<std::string> WordsOf(std::string_view line);
std::vector<int> NumbersOf(std::string_view text);

// Bytes as hexadecimal digits and back; false on anything but pairs of digits.
std::string HexOf(const std::vector<uint8_t>& bytes);
bool BytesOfHex(std::string_view hex, std::vector<uint8_t>& bytes);

// The game files that file and expect lines may name: the settings, the
// records and the two help files.
extern const char* const HelpFileNames[2];
bool IsGameFileName(const std::string& name);

// One message per expect line whose file in the current folder does not hold
// exactly its bytes; none when all hold.
std::vector<std::string> UnmetExpectations(const ReplayScript& script);
