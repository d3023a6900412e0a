#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace wbd {

// Packs one ELF relocatable x86-64 object, compiled from C with -fno-pic -fno-pie -mcmodel=small
// -fno-stack-protector -fno-asynchronous-unwind-tables -fno-builtin, into an unsigned module file.
// The code comes first, behind a jump to `WbdEntry` at offset 0 where the code range starts; the data
// follows on the next 4096-byte boundary and the zero-initialised data lies beyond the stored size.
// References inside the object are resolved; 32-bit absolute references and 64-bit data pointers
// become type 0 records, calls of host functions type 1 and calls of runtime functions type 4.
// Anything else is refused: false with a message naming what was refused.
bool PackObject(std::span<const uint8_t> object, std::vector<uint8_t>& module, std::string& error);

} // namespace wbd
