/*
 * Finds the flags of an HTML tag name by binary search in a constant table of upper-case names.
 * The search and the order of the table rest on the same case-folding comparison. A compile-time
 * check runs that comparison over the table, so a misplaced entry stops the build instead of
 * making a lookup miss. A name that is not found gets the default flags.
 */
#include "webdata/pages/src/TagTable.h"

#include <algorithm>
#include <array>

namespace htmlscan {
namespace {

struct TagEntry {
    std::string_view name;
    TagFlags flags;
};

// The values stand in the order impliedEnd, empty, rawText. This set equals a default TagFlags, so
// P and an unknown name give the same answer.
constexpr TagFlags kImplied{true, false, false};
constexpr TagFlags kEmpty{false, true, false};
constexpr TagFlags kPlain{false, false, false};
constexpr TagFlags kRaw{false, false, true};

// Sorted by name for a binary search.
constexpr std::array<TagEntry, 91> kTags{{
    {"A", kPlain},          {"ABBR", kPlain},     {"ACRONYM", kPlain},  {"ADDRESS", kPlain},
    {"APPLET", kPlain},     {"AREA", kEmpty},     {"B", kPlain},        {"BASE", kEmpty},
    {"BASEFONT", kEmpty},   {"BDO", kPlain},      {"BIG", kPlain},      {"BLOCKQUOTE", kPlain},
    {"BODY", kImplied},     {"BR", kEmpty},       {"BUTTON", kPlain},   {"CAPTION", kPlain},
    {"CENTER", kPlain},     {"CITE", kPlain},     {"CODE", kRaw},       {"COL", kEmpty},
    {"COLGROUP", kImplied}, {"DD", kImplied},     {"DEL", kPlain},      {"DFN", kPlain},
    {"DIR", kPlain},        {"DIV", kPlain},      {"DL", kPlain},       {"DT", kImplied},
    {"EM", kPlain},         {"FIELDSET", kPlain}, {"FONT", kPlain},     {"FORM", kPlain},
    {"FRAME", kEmpty},      {"FRAMESET", kPlain}, {"H1", kPlain},       {"H2", kPlain},
    {"H3", kPlain},         {"H4", kPlain},       {"H5", kPlain},       {"H6", kPlain},
    {"HEAD", kImplied},     {"HR", kEmpty},       {"HTML", kImplied},   {"I", kPlain},
    {"IFRAME", kPlain},     {"IMG", kEmpty},      {"INPUT", kEmpty},    {"INS", kPlain},
    {"ISINDEX", kEmpty},    {"KBD", kPlain},      {"LABEL", kPlain},    {"LEGEND", kPlain},
    {"LI", kImplied},       {"LINK", kEmpty},     {"MAP", kPlain},      {"MENU", kPlain},
    {"META", kEmpty},       {"NOFRAMES", kPlain}, {"NOSCRIPT", kPlain}, {"OBJECT", kPlain},
    {"OL", kPlain},         {"OPTGROUP", kPlain}, {"OPTION", kImplied}, {"P", kImplied},
    {"PARAM", kEmpty},      {"PRE", kPlain},      {"Q", kPlain},        {"S", kPlain},
    {"SAMP", kPlain},       {"SCRIPT", kRaw},     {"SELECT", kPlain},   {"SMALL", kPlain},
    {"SPAN", kPlain},       {"STRIKE", kPlain},   {"STRONG", kPlain},   {"STYLE", kPlain},
    {"SUB", kPlain},        {"SUP", kPlain},      {"TABLE", kPlain},    {"TBODY", kImplied},
    {"TD", kImplied},       {"TEXTAREA", kPlain}, {"TFOOT", kImplied},  {"TH", kImplied},
    {"THEAD", kImplied},    {"TITLE", kPlain},    {"TR", kImplied},     {"TT", kPlain},
    {"U", kPlain},          {"UL", kPlain},       {"VAR", kPlain},
}};

constexpr unsigned char Folded(char c) {
    // Unsigned, so that a byte above 127 sorts after the letters whether or not char is signed.
    return static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

// Order without regard to case (ASCII letters only, as tag names are compared).
constexpr int CompareFolded(std::string_view a, std::string_view b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (Folded(a[i]) != Folded(b[i]))
            return Folded(a[i]) < Folded(b[i]) ? -1 : 1;
    }
    // When one name is the start of the other, the shorter comes first: COL before COLGROUP.
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

constexpr bool SortedAndFull() {
    for (std::size_t i = 0; i < kTags.size(); ++i) {
        // With fewer than 91 initializers the array is filled up with empty names, which the first
        // test catches. The >= 0 rejects a name listed twice as well as one out of order.
        if (kTags[i].name.empty() || (i > 0 && CompareFolded(kTags[i - 1].name, kTags[i].name) >= 0))
            return false;
    }
    return true;
}
static_assert(SortedAndFull(), "the tag table must list 91 names in order");

} // namespace

TagFlags LookUpTag(std::string_view name) {
    auto it =
        std::lower_bound(kTags.begin(), kTags.end(), name, [](const TagEntry& entry, std::string_view key) {
            return CompareFolded(entry.name, key) < 0;
        });
    // The search gives the first entry not below the name, which need not be equal: for BLINK it
    // stops at BLOCKQUOTE. A name that sorts after VAR gives the end, which must not be read.
    if (it != kTags.end() && CompareFolded(it->name, name) == 0)
        return it->flags;
    return TagFlags{};
}

} // namespace htmlscan
