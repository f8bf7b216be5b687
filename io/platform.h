// Console, speaker, clock and mouse-driver services, over the host.
#pragma once
#include "host/host.h"
#include <cstdint>
#include <string>
#include <vector>

uint8_t ConsoleReadKey();   // waits for a key; 0 then the scan code for keys without a character
bool ConsoleKeyPressed();   // a code waits; consumes none, never waits
void ClearTextScreen();
void WriteConsole(const std::string& line);  // one line of text-mode output

void SpeakerTone(unsigned frequency);
void SpeakerOff();
void DelayMs(unsigned ms);

struct ClockTime { uint16_t hour, minute, second, hundredths; };
struct ClockDate { uint16_t year, month, day, dayOfWeek; };
ClockTime GetClockTime();
ClockDate GetClockDate();
void SeedRandomFromClock();
double RandomFraction();

[[noreturn]] void TerminateProgram(int code);

// The mouse driver's interrupt 33h: AX selects the function.
struct MouseRegisters { uint16_t ax, bx, cx, dx; const uint16_t* es_dx; };
void CallMouseDriver(uint8_t interrupt, MouseRegisters& regs);

// The player's preferences, taken from the host by TakePreferences whenever a
// screen is drawn, so that a change applies from the next screen on.
extern HostPreferences Preferences;
void TakePreferences();
// True once for each time the player went away from the game window.
bool PlayerWentAway();
// True once for each time the player asked to take back the last action.
bool UndoRequested();
// Tells the host whether the game holds an action to take back.
void OfferUndo(bool offered);
// The language of a first start (no settings file): 0 Portuguese, 1 English.
int16_t FirstStartLanguage();
// Tells the host the language the game speaks from now on.
void TellLanguage(int16_t language);
// Tells the host of the next game's board and colours, of a game's
// beginning, of its end and of its record's name.
void TellNextGame(int16_t boardSize, int16_t colourCount);
void TellGameBegins(const HostGame& game);
void TellGameEnds(const HostGame& game);
void TellGameNamed(const std::string& name);
// The name entry waits for typed text, holding text so far; then it ends.
void AwaitTypedText(const std::string& text);
void EndTypedText();
// Tells the host what the clicks of the wait that starts act on; none once it ended.
void TellClickTargets(const std::vector<HostTarget>& targets);

// Blocks until input arrives; the frame is shown first. What a sudden end
// would lose is saved by save, which the layer above sets with OnSuddenEnd
// (the shell saves the records): when the host asks for it (a hidden page),
// and then waiting goes on; and at a quit request (the window closed,
// SIGINT, SIGTERM), which ends the program from here as the shutdown does:
// save, then EndProgram.
void WaitForInput();
void OnSuddenEnd(void (*save)());
// Closes graphics, clears the text screen and ends with exit code 0.
[[noreturn]] void EndProgram();
