// The expect lines that close a script: the files the run must leave.
#pragma once
#include "host/machine/script.h"
#include <string>
#include <vector>

// One message per expect line whose file in the current folder does not hold
// exactly its bytes; none when all hold.
std::vector<std::string> UnmetExpectations(const ReplayScript& script);
