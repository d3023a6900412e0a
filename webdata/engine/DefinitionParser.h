#pragma once

#include "webdata/engine/DefinitionSection.h"

#include <functional>
#include <optional>
#include <string>

namespace kelp {

// One definition file as read: the name under which it was found and its whole text.
struct DefinitionFile {
    std::string name;
    std::string text;
};

// Reads a definition file by its plain name; none when the file counts as missing.
using DefinitionReader = std::function<std::optional<DefinitionFile>(const std::string& name)>;

// Longest section name, directive text, value or list item kept; the rest is cut off.
inline constexpr size_t kMaxDefinitionText = 255;
// Longest key kept; the key's line goes on as the value from the character after it.
inline constexpr size_t kMaxDefinitionKey = 99;

// A name that may be read from the module folder: not empty, no "/", not "." or "..".
bool IsPlainFileName(std::string_view name);

// Makes a root named fileName and parses the file of that name, with everything it includes,
// into it. fileFound, when given, tells whether the file itself was there. None only when no
// memory can be had.
DefinitionRoot* LoadDefinitions(const DefinitionReader& read, const char* fileName,
                                bool* fileFound = nullptr) noexcept;

} // namespace kelp
