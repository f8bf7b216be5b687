// Digests, the daily seed and random ids (OpenSSL's libcrypto).
#pragma once
#include <string>

// The SHA-256 digest of text, in hexadecimal.
std::string Sha256Hex(const std::string& text);
// The seed of the day date (YYYY-MM-DD): the first 64 bits of
// HMAC-SHA-256(secret, "korvale daily DATE"), in decimal. Nobody without
// the secret can tell it before the service publishes it.
std::string DailySeed(const std::string& secret, const std::string& date);
// A random 64-bit seed in decimal, and an id of n random letters and
// digits, from the system's random source.
std::string RandomSeed();
std::string RandomId(size_t n);
