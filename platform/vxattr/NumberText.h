#pragma once

#include <optional>

// Numbers written in texts of attribute lists and definition files, read the same way everywhere:
// leading white space skipped, the number at the start of the text taken, the rest ignored.
// The notation is always the C one ("1.5"), whatever locale the program runs in.
namespace vxattr {

// A decimal whole number, clamped to the range of int; none when the text starts with none.
std::optional<int> ReadInt(const char* text);

// A floating-point number; none when the text starts with none.
std::optional<double> ReadDouble(const char* text);

} // namespace vxattr
