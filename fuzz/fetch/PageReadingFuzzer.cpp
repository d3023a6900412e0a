/*
 * Runs the functions that read text and table cells from a parsed page on arbitrary input and
 * aborts when a result breaks its bound. One parsed document serves all the checks, so it is freed
 * only after the last of them. The bounds concern written lengths, cell counts, the number of
 * top-level tags and where a found text may lie.
 */
#include "webdata/pages/PageReading.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

void Check(bool holds) {
    if (!holds)
        std::abort();
}

// GetText into a buffer of exactly that size, so the sanitizer sees every byte written past it.
void CheckText(const htmlscan::HtmlNode* node, int size) {
    auto buffer = std::make_unique<char[]>(static_cast<size_t>(size));
    int written = htmlscan::GetText(node, buffer.get(), size);
    Check(written >= 0 && written < size && buffer[static_cast<size_t>(written)] == '\0' &&
          std::strlen(buffer.get()) == static_cast<size_t>(written));
}

} // namespace

// A label on the first line, a page after it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t cut = input.find('\n');
    // A cut of 64 still passes, so the label has at most 64 bytes, fewer when a NUL ends it
    // earlier.
    if (cut == std::string::npos || cut > 64)
        return 0;
    const std::string label = input.substr(0, cut).c_str();
    const std::string page = input.substr(cut + 1);

    htmlscan::HtmlDocument* document =
        htmlscan::ParseDocument("http://h.com/a/b.htm", page.c_str(), page.size());
    // Size 1 has room for the terminator alone, so CheckText then accepts only a written length of
    // 0.
    for (int size : {1, 2, 3, 7, 16, 801})
        for (int n = 0; n < 3; ++n)
            if (const htmlscan::HtmlNode* node = htmlscan::DocFindTag(document, 0, -1, n, "td"))
                CheckText(node, size);
    CheckText(document, 5);

    char cell[16];
    for (int offset = 0; offset < 3; ++offset)
        Check(htmlscan::CellTextByLabel(document, label.c_str(), offset, cell, sizeof cell) < 16);
    float floats[4];
    Check(htmlscan::CellFloatsByLabel(document, label.c_str(), 1, floats, 4) <= 4);
    const int packed[] = {0, 1, (1 << 16) | 2, -1, 0x7FFF0000};
    long longs[5];
    Check(htmlscan::CellLongs(htmlscan::DocFindTag(document, 0, -1, 0, "table"), packed, longs, 5) <= 5);

    // Walking the top-level rows one by one finds exactly the ones counted.
    for (const char* tag : {"tr", "table", "div"}) {
        const int count = htmlscan::CountTopTags(document, tag);
        int position = 0;
        int walked = 0;
        // Checking inside the loop also ends a walk that would never finish: with a count of 2,
        // the third step aborts.
        while (htmlscan::NextTopTag(document, tag, &position, 0))
            Check(++walked <= count);
        Check(walked == count);
    }

    // FindTextIn gets no length, so the range ends at the page's first NUL, not at page.size().
    if (const char* found = htmlscan::FindTextIn(page.c_str(), label.c_str()))
        Check(found >= page.c_str() && found <= page.c_str() + std::strlen(page.c_str()));
    htmlscan::FreeNode(document);
    return 0;
}
