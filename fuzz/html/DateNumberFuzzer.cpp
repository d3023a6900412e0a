// Reads the input as a date text, a date format, a time of day and numbers.

#include "webdata/pages/DateTime.h"
#include "webdata/pages/Numbers.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace htmlscan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte picks the flags; the text is the rest up to its first NUL.
    int flags = size > 0 ? data[0] & 3 : 0;
    std::string text(reinterpret_cast<const char*>(data) + (size > 0), size > 0 ? size - 1 : 0);
    text = text.c_str();
    const long now = 992620800;
    ParseDateTimeAt(text.c_str(), flags, now);
    std::size_t split = text.find(';');
    if (split != std::string::npos)
        ParseDateFormatAt(text.substr(0, split).c_str(), text.c_str() + split + 1, flags, now);
    FindTimeOfDay(text.c_str());

    long longs[8];
    float floats[8];
    double doubles[8];
    std::string copy = text;
    ParseLongs(copy.data(), longs, 8);
    copy = text;
    ParseFloats(copy.data(), floats, 8);
    copy = text;
    ParseDoubles(copy.data(), doubles, 8);
    return 0;
}
