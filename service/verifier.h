// The verification pool: at most a fixed number of verifier processes
// (korvale-replay --verify) at once, each killed when it outlasts its time.
#pragma once
#include <nlohmann/json.hpp>
#include <string>

struct VerifierSettings {
  std::string program;     // korvale-replay
  int workers = 1;         // processes at once
  int queue = 0;           // submissions that may wait for one
  double timeout = 60;     // seconds a process may take, the verifier's own limits apart
};

// Makes the pool and its private folder for the recordings handed over.
void StartVerifierPool(const VerifierSettings& settings);
// Removes the folder.
void StopVerifierPool();

struct Verification {
  bool queueFull = false;  // no process was free, nor a place in the queue
  int status = -1;         // the verifier's exit status (-1: it did not end by itself)
  nlohmann::json report;   // its JSON object, or null
  std::string message;     // what it said on standard error, or why it was killed
};

// Replays recording in a verifier process; waits for one to be free.
Verification Verify(const std::string& recording);
