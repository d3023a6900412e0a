#pragma once

#include <string_view>

namespace htmlscan {

struct TagFlags {
    bool impliedEnd = true;
    bool empty = false;
    bool rawText = false;
};

// The flags of a tag name, compared without regard to case. A name outside the table of 91 known
// tags has an implied end and is not empty.
TagFlags LookUpTag(std::string_view name);

} // namespace htmlscan
