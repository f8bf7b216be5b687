// The replay language: one directive per line, checked whole before the run;
// reading a script with its bound.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The directives of the replay language.
enum class Verb : uint8_t {
  Display, Mouse, Prefer, Clock, Date, Random, Deal, File, Key, Type, Click, Wait, Shot, Close, Away, Back, Undo, Busy,
  Expect
};

// The directive that word names; false when it names none.
bool VerbOf(std::string_view word, Verb& verb);

// The directives that set the machine up: the leading run of them is
// executed before the program starts.
bool IsSetUpVerb(Verb verb);

// The directives of one input event: key, type, click, close, away, back,
// undo.
bool IsInputVerb(Verb verb);

// A busy line ("busy SECONDS INPUT") is an input event that arrived while the
// program was busy (a sound, a delay), SECONDS of the program's time after
// the last input event that was no busy one (the one a wait took): the
// first look at the input after that time takes it. BusyParts splits a busy
// line's argument into its seconds and its input line (trimmed but for
// type); false when there is no such line.
bool BusyParts(std::string_view argument, std::string_view& seconds, Verb& verb, std::string_view& input);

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
// file (or standard input) of at most limit bytes (whole MiB). Returns ""
// or what is wrong with it; longer, when given, tells a script over the limit.
std::string ReadScriptFile(const std::string& name, std::string& text, size_t limit = MaxScriptBytes,
                           bool* longer = nullptr);

// A deal line's argument: an id of letters, digits and '-' (at most
// MaxDealIdBytes), then the seed, a decimal 64-bit number. False when it is
// none.
constexpr size_t MaxDealIdBytes = 64;
bool DealParts(std::string_view argument, std::string& id, uint64_t& seed);

// What a script's deal lines cannot allow, or "": a random line in a script
// with a deal line (its fractions come from the deals), or a deal named
// twice (a deal deals one game).
std::string DealFault(const ReplayScript& script);

// The game files that file and expect lines may name: the settings, the
// records and the two help files.
extern const char* const HelpFileNames[2];
bool IsGameFileName(const std::string& name);
