// Bytes as hexadecimal digits, as file and expect lines hold them.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Bytes as hexadecimal digits and back; false on anything but pairs of digits.
std::string HexOf(const std::vector<uint8_t>& bytes);
bool BytesOfHex(std::string_view hex, std::vector<uint8_t>& bytes);
