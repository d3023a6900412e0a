#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace wbd {

// The whole content of a regular file, read once.
bool ReadFileBytes(const char* path, std::vector<uint8_t>& bytes);
// Writes every byte to the descriptor, retrying short writes and interruptions.
bool WriteAllBytes(int fd, std::span<const uint8_t> bytes);

} // namespace wbd
