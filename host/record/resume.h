// Resuming a game cut short (the program killed or crashed, the page gone):
// at the next start the last run's recording is replayed silently, in a
// folder of its own, and once it has caught up the run goes on in the game
// folder, in the same recording, from the very point where it stopped.
#pragma once
#include "host/host.h"
#include <string>

// What the game tells its live host of its games (HostGameBegins,
// HostGameEnds, HostGameNamed), handed on here: a game is underway from its
// beginning until it is over and, when it entered the records, its name is
// stored. Only a run cut short inside one is resumed.
void FollowGameBegins();
void FollowGameEnds(const HostGame& game);
void FollowGameNamed();
bool GameUnderway();

// Looks at the newest recording in the folder of recordings (of the game
// folder, the current one). When it holds the player's input and no ending
// (or only an ending for now, RecordEnding's), the machine is set up from
// its set-up lines in a new temporary folder, made current, where its
// starting files are written: true, and the host catches up (CatchingUp)
// until CatchUpInput says it has. False when there is nothing to resume,
// or when it cannot be replayed: problem then says why, for the player.
bool StartCatchingUp(const std::string& recordings, std::string& problem);
// True while the replay runs: what its games tell the host (HostGameEnds)
// was told when they were played, and is not taken as new.
bool CatchingUp();

// Runs the recording's lines up to its next input event: true when one
// arrived, false when all are run and the replay has caught up.
bool CatchUpInput();
// A game begins while catching up: a deal line that comes next deals it.
void CatchUpGameBegins();
// A look of the program: the busy lines whose time has come are run.
void CatchUpTakeArrivedInput();

// Caught up: back in the game folder, the temporary folder gone. GoesOn
// when a game is underway and the game's files are as the replay left
// them (those that an ending for now names, as it says: the page saved the
// records then): the recorder then goes on in the recording
// (ContinueRecording).
// Otherwise the run starts afresh; for Differs, problem says why.
enum class CatchUp { GoesOn, NoGame, Differs };
CatchUp EndCatchingUp(std::string& problem);

// The program ended within the recording: back in the game folder, the
// temporary folder gone; the run starts afresh.
void StopCatchingUp();
