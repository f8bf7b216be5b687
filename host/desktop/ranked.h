// Ranked play with a records service (records-server in korvale.ini, or
// --records-server): each game is played on a deal that the service issued,
// fetched ahead by a thread of its own for the next game's board and colours
// (never waited for), and the run's recording is submitted when the run
// ends, the verdict told on standard error and in the window title. A
// submission that fails is kept in submissions/ of the game folder and sent
// again at the next start.
#pragma once
#include "host/host.h"
#include <string>

// Ranks this run's games with the service at url (http:// or https://, its
// path a folder of the server's): false, with the reason in error, when the
// URL is none. In the game folder, before the recording starts.
bool StartRanking(const std::string& url, std::string& error);
bool Ranking();

// The next game's board and colours: a deal for them is fetched ahead.
void RankNextGame(int boardSize, int colourCount);
// A game begins in the run as played: the deal at hand for its board and
// colours deals it (recorded), else it is not ranked.
void DealGame(const HostGame& game);

// The run ends, its recording finished: submitted when a game was dealt.
void SubmitRun();
