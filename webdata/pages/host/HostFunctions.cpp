/*
 * Builds the table of plain function pointers through which modules call the host's page, node,
 * text and time functions. A slot is found by its position alone, so the order of the list in
 * HostFunctions is the contract. Functions whose types already match a module's are bound
 * directly; the others go through an adapter that calls the native function with a native long and
 * converts on the way in and out. Numbers read from a page are saturated, while lengths and times
 * are simply narrowed. The only lasting state is the table, built once.
 */
#include "webdata/pages/host/HostFunctions.h"

#include "platform/vxattr/AttrList.h"
#include "webdata/pages/DateTime.h"
#include "webdata/pages/HtmlDocument.h"
#include "webdata/pages/Numbers.h"
#include "webdata/pages/OpenDocument.h"
#include "webdata/pages/PageReading.h"
#include "webdata/pages/ProgramFolder.h"
#include "webdata/pages/fetch/PageEntries.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace htmlscan {
namespace {

// Times cross the table as 32-bit seconds since 1970, the width modules and the database keep.
int32_t Narrow(long value) {
    // Keeps the low 32 bits, so the value has to fit already: 2147483648 would come out as
    // -2147483648.
    return static_cast<int32_t>(value);
}

// A whole number read from a page: one beyond 32 bits is the nearest 32-bit value, as a 32-bit
// reader saturates, rather than its low bits.
int32_t Saturate(long value) {
    // The explicit long makes both limits the same type as value, which std::clamp needs.
    // 3000000000 gives 2147483647, and a value in range passes unchanged.
    return static_cast<int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

// Reads up to count whole numbers through a native buffer into the module's 32-bit array.
template <typename Read> int ReadLongs(int32_t* values, int count, Read read) {
    // The reader is still called when there is nowhere to store, so the module gets the reader's
    // own result for that case. A negative count also stops here, before it could become a huge
    // vector size.
    if (!values || count <= 0)
        return read(nullptr, 0);
    // Starts from the module's present values, because all count slots are written back below. A
    // slot the reader leaves alone thus returns with its old number, not zero.
    std::vector<long> wide(values, values + count);
    const int result = read(wide.data(), count);
    std::transform(wide.begin(), wide.end(), values, Saturate);
    return result;
}

char* HostGetPageContent(WebPage* page, int32_t* lengthOut) {
    // Starts at zero so that a defined length is handed on even if the call doesn't set one.
    long length = 0;
    char* content = GetPageContent(page, &length);
    if (lengthOut)
        *lengthOut = Narrow(length);
    return content;
}

HtmlDocument* HostParseHtml(char* text, int32_t length) {
    return ParseHtml(text, length);
}

int HostNodeLong(const HtmlNode* node, int32_t* value) {
    // Loaded with the caller's number first, so if NodeLong stores nothing the write below puts
    // the same number back. A null value is passed on as null.
    long wide = value ? *value : 0;
    const int result = NodeLong(node, value ? &wide : nullptr);
    if (value)
        *value = Saturate(wide);
    return result;
}

int HostCellLongsByLabel(const HtmlNode* node, const char* label, int colOffset, int32_t* values, int count) {
    // The lambda captures by reference, which is sound because ReadLongs calls it before returning
    // and doesn't keep it.
    return ReadLongs(values, count,
                     [&](long* wide, int n) { return CellLongsByLabel(node, label, colOffset, wide, n); });
}

int HostParseLongs(char* text, int32_t* values, int count) {
    return ReadLongs(values, count, [&](long* wide, int n) { return ParseLongs(text, wide, n); });
}

int HostCellLongs(const HtmlNode* table, const int* packed, int32_t* values, int count) {
    return ReadLongs(values, count, [&](long* wide, int n) { return CellLongs(table, packed, wide, n); });
}

int32_t HostNodeSourceLength(const HtmlNode* node) {
    return Narrow(NodeSourceLength(node));
}

int32_t HostParseDateTime(const char* text, int flags) {
    return Narrow(ParseDateTime(text, flags));
}

int32_t HostFindTimeOfDay(const char* text) {
    return Narrow(FindTimeOfDay(text));
}

// Only the time needs widening; the six outputs are int on both sides and go straight through.
int HostSplitTime(int32_t time, int* year, int* month, int* day, int* hour, int* minute, int* second) {
    return SplitTime(time, year, month, day, hour, minute, second);
}

int32_t HostToday() {
    return Narrow(Today());
}

int32_t HostNow() {
    return Narrow(Now());
}

// Widens the time on the way in and narrows the result, so both directions stay at the module's
// width.
int32_t HostMidnightOf(int32_t time) {
    return Narrow(MidnightOf(time));
}

int32_t HostMakeTime(int year, int month, int day, int hour, int minute, int second) {
    return Narrow(MakeTime(year, month, day, hour, minute, second));
}

int32_t HostParseDateFormat(const char* format, const char* text, int flags) {
    return Narrow(ParseDateFormat(format, text, flags));
}

// Erases the signature so that unlike functions can share one table. A caller must cast the
// pointer back to the exact type of the bound function before calling it. The compiler can't check
// this, so changing an adapter's parameters means changing its callers too.
template <typename F> TableFunction Entry(F* function) {
    return reinterpret_cast<TableFunction>(function);
}

} // namespace

const HostFunctionTable& HostFunctions() {
    // Initialised on the first call and kept until the program ends, so the returned reference
    // stays good. Inserting or removing a line shifts every later slot, and modules would then
    // call the wrong function with the wrong arguments. Slots 7 and 8 share one function but both
    // must stay, to hold the numbering.
    static const HostFunctionTable table = {
        Entry(&OpenUrl),                // 0
        Entry(&OpenRelativeUrl),        // 1
        Entry(&CombinePageUrl),         // 2
        Entry(&HostGetPageContent),     // 3
        Entry(&SavePage),               // 4
        Entry(&PrintUrl),               // 5
        Entry(&GetPageUrl),             // 6
        Entry(&HostParseHtml),          // 7
        Entry(&HostParseHtml),          // 8, the same function as 7
        Entry(&OpenDocument),           // 9
        Entry(&FreePage),               // 10
        Entry(&NodeName),               // 11
        Entry(&NodeText),               // 12
        Entry(&NodeKind),               // 13
        Entry(&NodeParent),             // 14
        Entry(&NodeRoot),               // 15
        Entry(&FreeNode),               // 16
        Entry(&ChildCount),             // 17
        Entry(&ChildAt),                // 18
        Entry(&AttrCount),              // 19
        Entry(&AttrName),               // 20
        Entry(&AttrValue),              // 21
        Entry(&AttrByName),             // 22
        Entry(&NodeIndex),              // 23
        Entry(&NodeSiblingIndex),       // 24
        Entry(&FindTag),                // 25
        Entry(&FindText),               // 26
        Entry(&FindAncestor),           // 27
        Entry(&GetText),                // 28
        Entry(&HostNodeLong),           // 29
        Entry(&NodeFloat),              // 30
        Entry(&CellTextByLabel),        // 31
        Entry(&HostCellLongsByLabel),   // 32
        Entry(&CellFloatsByLabel),      // 33
        Entry(&DocNodeCount),           // 34
        Entry(&DocNodeAt),              // 35
        Entry(&DocFindTag),             // 36
        Entry(&DocFindText),            // 37
        Entry(&HostParseLongs),         // 38
        Entry(&ParseFloats),            // 39
        Entry(&CellText),               // 40
        Entry(&HostCellLongs),          // 41
        Entry(&CellFloats),             // 42
        Entry(&CellFloatPair),          // 43
        Entry(&CellAt),                 // 44
        Entry(&NodeSource),             // 45
        Entry(&HostNodeSourceLength),   // 46
        Entry(&FindAttr),               // 47
        Entry(&DocFindAttr),            // 48
        Entry(&GetLastDescendantIndex), // 49
        Entry(&FindTextIn),             // 50
        Entry(&loadWBD),                // 51
        Entry(&freeWBD),                // 52
        Entry(&loadWBDBuffer),          // 53
        Entry(&SubmitForm),             // 54
        Entry(&OpenDocumentEx),         // 55
        Entry(&OpenUrlEx),              // 56
        Entry(&CountTopTags),           // 57
        Entry(&NextTopTag),             // 58
        Entry(&HostParseDateTime),      // 59
        Entry(&HostFindTimeOfDay),      // 60
        Entry(&HostSplitTime),          // 61
        Entry(&HostToday),              // 62
        Entry(&HostNow),                // 63
        Entry(&GetProgramFolder),       // 64
        Entry(&HostMidnightOf),         // 65
        Entry(&HostMakeTime),           // 66
        Entry(&ParseDoubles),           // 67
        Entry(&NodeDouble),             // 68
        Entry(&CellDoubles),            // 69
        Entry(&CellDoublePair),         // 70
        Entry(&OpenDocumentAuth),       // 71
        Entry(&HostParseDateFormat),    // 72
        Entry(&createAttrs),            // 73
        Entry(&destroyAttrs),           // 74
    };
    return table;
}

} // namespace htmlscan
