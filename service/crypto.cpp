// The digests and random values of crypto.h.
#include "service/crypto.h"
#include <cstdint>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace {

std::string Hex(const unsigned char* bytes, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (size_t i = 0; i < n; ++i) {
    hex += digits[bytes[i] >> 4];
    hex += digits[bytes[i] & 15];
  }
  return hex;
}

void RandomBytes(unsigned char* into, size_t n) {
  if (RAND_bytes(into, int(n)) != 1) throw std::runtime_error("the system's random source failed");
}

uint64_t First64Bits(const unsigned char* bytes) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = v << 8 | bytes[i];
  return v;
}

}  // namespace

std::string Sha256Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 failed");
  return Hex(digest, size);
}

std::string DailySeed(const std::string& secret, const std::string& date) {
  const std::string message = "korvale daily " + date;
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!HMAC(EVP_sha256(), secret.data(), int(secret.size()), reinterpret_cast<const unsigned char*>(message.data()),
            message.size(), mac, &size))
    throw std::runtime_error("HMAC-SHA-256 failed");
  return std::to_string(First64Bits(mac));
}

std::string RandomSeed() {
  unsigned char bytes[8];
  RandomBytes(bytes, sizeof bytes);
  return std::to_string(First64Bits(bytes));
}

std::string RandomId(size_t n) {
  static const char letters[] = "abcdefghijkmnpqrstuvwxyz23456789";  // 32, none mistaken for another
  std::string id(n, ' ');
  unsigned char bytes[64];
  RandomBytes(bytes, n);
  for (size_t i = 0; i < n; ++i) id[i] = letters[bytes[i] & 31];
  return id;
}
