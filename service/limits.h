// Per-address limits: a bucket of tokens per address and kind, refilled at
// a steady rate (the rate per minute, at most that many at once).
#pragma once
#include <cstdint>
#include <string>

enum class Limited { Deals, Runs };

void SetLimit(Limited kind, double perMinute);
// Takes a token of that kind for the address; false when none is left.
bool TakeToken(Limited kind, const std::string& address, int64_t nowMs);
