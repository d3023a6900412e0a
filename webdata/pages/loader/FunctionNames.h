/*
 * Each list macro holds one row per function, and everything else here is expanded from those
 * rows: an enum for use in code, a name array for lookup and a count for range checks. Because one
 * list feeds them, an enumerator's value, the position of its name and the index in a relocation
 * record agree without being kept in step by hand. The lookup functions go from name to index, the
 * module format code compares indexes with the counts, and the loader lays out one jump stub per
 * row, host functions first.
 */
#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>

// The two tables that a module is linked against, in their fixed order: a module's relocation
// records name an entry by its index, so the order is part of the module file format.
namespace wbd {

// X(identifier, name) for each host function; entries 7 and 8 hold the same function.
#define WBD_HOST_FUNCTIONS(X)                                                                                \
    X(OpenUrl, "OpenUrl")                                                                                    \
    X(OpenRelativeUrl, "OpenRelativeUrl")                                                                    \
    X(CombinePageUrl, "CombinePageUrl")                                                                      \
    X(GetPageContent, "GetPageContent")                                                                      \
    X(SavePage, "SavePage")                                                                                  \
    X(PrintUrl, "PrintUrl")                                                                                  \
    X(GetPageUrl, "GetPageUrl")                                                                              \
    X(ParseHtml, "ParseHtml")                                                                                \
    X(ParseHtmlAgain, "ParseHtml")                                                                           \
    X(OpenDocument, "OpenDocument")                                                                          \
    X(FreePage, "FreePage")                                                                                  \
    X(NodeName, "NodeName")                                                                                  \
    X(NodeText, "NodeText")                                                                                  \
    X(NodeKind, "NodeKind")                                                                                  \
    X(NodeParent, "NodeParent")                                                                              \
    X(NodeRoot, "NodeRoot")                                                                                  \
    X(FreeNode, "FreeNode")                                                                                  \
    X(ChildCount, "ChildCount")                                                                              \
    X(ChildAt, "ChildAt")                                                                                    \
    X(AttrCount, "AttrCount")                                                                                \
    X(AttrName, "AttrName")                                                                                  \
    X(AttrValue, "AttrValue")                                                                                \
    X(AttrByName, "AttrByName")                                                                              \
    X(NodeIndex, "NodeIndex")                                                                                \
    X(NodeSiblingIndex, "NodeSiblingIndex")                                                                  \
    X(FindTag, "FindTag")                                                                                    \
    X(FindText, "FindText")                                                                                  \
    X(FindAncestor, "FindAncestor")                                                                          \
    X(GetText, "GetText")                                                                                    \
    X(NodeLong, "NodeLong")                                                                                  \
    X(NodeFloat, "NodeFloat")                                                                                \
    X(CellTextByLabel, "CellTextByLabel")                                                                    \
    X(CellLongsByLabel, "CellLongsByLabel")                                                                  \
    X(CellFloatsByLabel, "CellFloatsByLabel")                                                                \
    X(DocNodeCount, "DocNodeCount")                                                                          \
    X(DocNodeAt, "DocNodeAt")                                                                                \
    X(DocFindTag, "DocFindTag")                                                                              \
    X(DocFindText, "DocFindText")                                                                            \
    X(ParseLongs, "ParseLongs")                                                                              \
    X(ParseFloats, "ParseFloats")                                                                            \
    X(CellText, "CellText")                                                                                  \
    X(CellLongs, "CellLongs")                                                                                \
    X(CellFloats, "CellFloats")                                                                              \
    X(CellFloatPair, "CellFloatPair")                                                                        \
    X(CellAt, "CellAt")                                                                                      \
    X(NodeSource, "NodeSource")                                                                              \
    X(NodeSourceLength, "NodeSourceLength")                                                                  \
    X(FindAttr, "FindAttr")                                                                                  \
    X(DocFindAttr, "DocFindAttr")                                                                            \
    X(NodeLastIndex, "NodeLastIndex")                                                                        \
    X(FindTextIn, "FindTextIn")                                                                              \
    X(LoadWbd, "loadWBD")                                                                                    \
    X(FreeWbd, "freeWBD")                                                                                    \
    X(LoadWbdBuffer, "loadWBDBuffer")                                                                        \
    X(SubmitForm, "SubmitForm")                                                                              \
    X(OpenDocumentEx, "OpenDocumentEx")                                                                      \
    X(OpenUrlEx, "OpenUrlEx")                                                                                \
    X(CountTopTags, "CountTopTags")                                                                          \
    X(NextTopTag, "NextTopTag")                                                                              \
    X(ParseDateTime, "ParseDateTime")                                                                        \
    X(FindTimeOfDay, "FindTimeOfDay")                                                                        \
    X(SplitTime, "SplitTime")                                                                                \
    X(Today, "Today")                                                                                        \
    X(Now, "Now")                                                                                            \
    X(GetProgramFolder, "GetProgramFolder")                                                                  \
    X(MidnightOf, "MidnightOf")                                                                              \
    X(MakeTime, "MakeTime")                                                                                  \
    X(ParseDoubles, "ParseDoubles")                                                                          \
    X(NodeDouble, "NodeDouble")                                                                              \
    X(CellDoubles, "CellDoubles")                                                                            \
    X(CellDoublePair, "CellDoublePair")                                                                      \
    X(OpenDocumentAuth, "OpenDocumentAuth")                                                                  \
    X(ParseDateFormat, "ParseDateFormat")                                                                    \
    X(CreateAttrs, "createAttrs")                                                                            \
    X(DestroyAttrs, "destroyAttrs")

// X(identifier, name) for each runtime function; `_ftol` truncates a floating-point value.
#define WBD_RUNTIME_FUNCTIONS(X)                                                                             \
    X(Printf, "printf")                                                                                      \
    X(Sprintf, "sprintf")                                                                                    \
    X(Fopen, "fopen")                                                                                        \
    X(Fprintf, "fprintf")                                                                                    \
    X(Fclose, "fclose")                                                                                      \
    X(Strcpy, "strcpy")                                                                                      \
    X(Strcat, "strcat")                                                                                      \
    X(Strcmp, "strcmp")                                                                                      \
    X(Stricmp, "_stricmp")                                                                                   \
    X(Sscanf, "sscanf")                                                                                      \
    X(Strchr, "strchr")                                                                                      \
    X(Strrchr, "strrchr")                                                                                    \
    X(Strstr, "strstr")                                                                                      \
    X(Strlen, "strlen")                                                                                      \
    X(Fflush, "fflush")                                                                                      \
    X(Fscanf, "fscanf")                                                                                      \
    X(Fgets, "fgets")                                                                                        \
    X(Malloc, "malloc")                                                                                      \
    X(Free, "free")                                                                                          \
    X(Ftol, "_ftol")                                                                                         \
    X(Memset, "memset")                                                                                      \
    X(Strncpy, "strncpy")                                                                                    \
    X(Strtok, "strtok")

// Keeps the identifier column of a row and drops the name. Identifiers must therefore be unique
// within a list and valid in C++, which is why the second "ParseHtml" row carries the identifier
// ParseHtmlAgain. The macro is undefined again after the two enums, while the list macros stay
// defined, so an including file can expand the same rows with a macro of its own.
#define WBD_ENUMERATOR(identifier, name) identifier,
// No enumerator has an initializer, so values count up from 0 in row order: OpenUrl is 0,
// ParseHtml 7, ParseHtmlAgain 8 and DestroyAttrs 74. A new row is compatible with existing modules
// only at the end of the list. Put in front of SavePage, it would take index 4 and move SavePage
// to 5, and a module built earlier with value 4 would be linked to the new function without any
// error.
enum class HostFunction : unsigned { WBD_HOST_FUNCTIONS(WBD_ENUMERATOR) };
// Counts from 0 again, so the two enums overlap: 0 is both OpenUrl and Printf. An index means
// nothing without its table, which a relocation record gives through its type, HostCall or
// RuntimeCall. In the loader's stub area the runtime rows follow the host rows, so Strtok, 22
// here, uses stub 75 + 22 = 97.
enum class RuntimeFunction : unsigned { WBD_RUNTIME_FUNCTIONS(WBD_ENUMERATOR) };
#undef WBD_ENUMERATOR

// The counterpart for the name column: it keeps the string and drops the identifier. Names may
// repeat or start with an underscore, since they end up as array elements and not as C++
// identifiers. The comma left after the last row is allowed in a braced initializer, as it is in
// an enum.
#define WBD_NAME(identifier, name) name,
// The array length comes from the number of rows, and element i is the name of the enumerator with
// value i: element 51 is "loadWBD" for LoadWbd. The views point at string literals, which live as
// long as the program, so they can be kept without copying. Being inline, the array is one object
// shared by the source files that include this header.
inline constexpr std::string_view kHostFunctionNames[] = {WBD_HOST_FUNCTIONS(WBD_NAME)};
// Two names differ from their enumerators by more than the capital letter: Stricmp stands for
// "_stricmp" and Ftol for "_ftol". The lookup compares whole names, so "_stricmp" gives 8 while
// "stricmp" gives no index.
inline constexpr std::string_view kRuntimeFunctionNames[] = {WBD_RUNTIME_FUNCTIONS(WBD_NAME)};
#undef WBD_NAME

// This is one past the last valid index. CheckRelocation accepts a host value of 74 and refuses
// 75, and the loader uses the count to size its stub area.
inline constexpr std::size_t kHostFunctionCount = std::size(kHostFunctionNames);
// The same exclusive limit for runtime values: 22, strtok, is accepted and 23 is refused.
inline constexpr std::size_t kRuntimeFunctionCount = std::size(kRuntimeFunctionNames);
// Adding or removing a row stops the build until the number here is changed as well, a reminder
// that the file format is affected. Swapping two rows keeps both counts and passes unnoticed,
// though it changes what existing modules call. The total also matters to the loader, which keeps
// the stubs in one page behind a 16-byte start: 98 stubs of 16 bytes end at 16 + 1568 = 1584, and
// a 4096-byte page has room for 255.
static_assert(kHostFunctionCount == 75 && kRuntimeFunctionCount == 23);

// The table index of a function name as a module's object file calls it; the first of equal names.
std::optional<unsigned> FindHostFunction(std::string_view name);
// Searches the runtime table alone, so the result belongs in a RuntimeCall record and would select
// another function in a HostCall record: "strlen" gives 13, which is NodeKind in the host table.
// The names in this table are all different, so a match is unique. An unknown name gives nullopt,
// which callers must tell apart from index 0, a valid result for "printf".
std::optional<unsigned> FindRuntimeFunction(std::string_view name);

} // namespace wbd
