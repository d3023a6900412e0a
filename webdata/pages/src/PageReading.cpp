/*
 * Searches a parsed page for tags, texts and attributes, reads text and numbers out of table
 * cells, and submits forms. A node and its subtree fill the index range Index() to LastIndex(), so
 * a search inside a node is a linear scan of that range with a matcher. Number readers find a cell
 * by position or by label, copy its text into a local buffer and let the parsers work in that
 * buffer. Submitting a form walks the same kind of range to build a query and opens the answer as
 * a new document.
 */
#include "webdata/pages/PageReading.h"

#include "webdata/pages/Numbers.h"
#include "webdata/pages/OpenDocument.h"
#include "webdata/pages/fetch/CurlUrl.h"
#include "webdata/pages/fetch/WebPage.h"

#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace htmlscan {
namespace {

// Cell texts are read as numbers from at most this many characters.
constexpr int kCellTextRoom = 800;
constexpr int kMaxFormFields = 50;
// Applies to the query, to the resolved action and, unless the form is a POST, to the two joined.
constexpr std::size_t kMaxFormUrlLength = 1023;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Pages are bytes: letters are the ASCII ones, whatever locale the program runs in.
char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (AsciiLower(c) >= 'a' && AsciiLower(c) <= 'z');
}

bool HasName(const HtmlNode* node, const char* tag) {
    return strcasecmp(node->Name(), tag) == 0;
}

bool IsElementNamed(const HtmlNode* node, const char* tag) {
    return node->Kind() == kElementNode && HasName(node, tag);
}

// The n-th node of from..to (to < 0: the last node) that matches.
template <typename Matches>
HtmlNode* FindInRange(const HtmlDocument* document, int from, int to, int n, Matches matches) {
    if (!document)
        return nullptr;
    // An end past the document is clamped to its last node; with no nodes this gives -1 and the
    // loop does not run.
    const int last = to < 0 || to >= document->NodeCount() ? document->NodeCount() - 1 : to;
    for (int i = from < 0 ? 0 : from; i <= last; ++i) {
        HtmlNode* node = document->NodeAt(i);
        // Matches count from 0: with n = 2 the third one brings n to -1 and is returned. A
        // negative n therefore gives the first match.
        if (matches(node) && --n < 0)
            return node;
    }
    return nullptr;
}

auto TagMatcher(const char* tag) {
    return [tag](const HtmlNode* node) { return HasName(node, tag); };
}

auto TextMatcher(const char* text) {
    return [text](const HtmlNode* node) { return FindTextIn(node->Text(), text) != nullptr; };
}

auto AttrMatcher(const char* attrName, const char* valueText) {
    return [attrName, valueText](const HtmlNode* node) {
        const char* value = AttrByName(node, attrName);
        return value && FindTextIn(value, valueText) != nullptr;
    };
}

// The cell text of a node, for reading numbers from: at most 799 characters.
struct CellTextBuffer {
    explicit CellTextBuffer(const HtmlNode* node) : length(GetText(node, text, kCellTextRoom)) {}
    // Must stay declared before length. Members are initialised in declaration order, so the
    // buffer is cleared first and then filled by GetText in the initialiser of length; the other
    // order would wipe the text.
    char text[kCellTextRoom] = "";
    int length;
};

int ReadNumbers(char* text, long* values, int count) {
    return ParseLongs(text, values, count);
}
int ReadNumbers(char* text, float* values, int count) {
    return ParseFloats(text, values, count);
}
int ReadNumbers(char* text, double* values, int count) {
    return ParseDoubles(text, values, count);
}

// Gives 0 when a number was read and 1 otherwise; on 1 the value is left untouched, so callers
// decide what stands in for it.
template <typename Number> int ReadNodeNumber(const HtmlNode* node, Number* value) {
    if (!node || !value)
        return 1;
    CellTextBuffer cell(node);
    return cell.length > 0 && ReadNumbers(cell.text, value, 1) == 1 ? 0 : 1;
}

// A packed value of -1 stands for a field the caller has no cell for: it reads as 0 when
// skipMinusOne is set.
template <typename Number>
int ReadPackedCells(const HtmlNode* table, const int* packed, Number* values, int count, bool skipMinusOne) {
    if (!table || !packed || !values)
        return 0;
    int read = 0;
    for (int i = 0; i < count; ++i) {
        if (skipMinusOne && packed[i] == -1) {
            values[i] = 0;
            ++read;
            continue;
        }
        // The row sits above the low 16 bits and the column in them: 0x00020003 is row 2, column
        // 3, both counted from 0.
        const HtmlNode* cell = CellAt(table, packed[i] >> 16, packed[i] & 0xFFFF);
        // A missing cell keeps its old slot value and is not counted, while a cell without a
        // number becomes 0 and is counted. Slots keep the positions of packed either way.
        if (!cell)
            continue;
        if (ReadNodeNumber(cell, &values[i]) != 0)
            values[i] = 0;
        ++read;
    }
    return read;
}

template <typename Number>
int ReadCellPair(const HtmlNode* table, int row, int col, Number* pair, int charOffset) {
    const HtmlNode* cell = CellAt(table, row, col);
    if (!cell || !pair)
        return 1;
    CellTextBuffer text(cell);
    // The offset counts characters of the text as copied, commas included, because they are
    // removed only in the parser: in "1,200 x 35" offset 5 starts just behind the first number.
    if (text.length == 0 || charOffset < 0 || charOffset > text.length)
        return 0;
    return ReadNumbers(text.text + charOffset, pair, 2);
}

// The cell of a label and the row around it; both null when the label is not in a table cell.
struct LabelCell {
    const HtmlNode* cell = nullptr;
    const HtmlNode* row = nullptr;
};

LabelCell FindLabelCell(const HtmlNode* node, const char* label, int colOffset) {
    const HtmlNode* labelCell = FindAncestor(FindText(node, label, 0), "td");
    const HtmlNode* row = FindAncestor(labelCell, "tr");
    if (!row)
        return {};
    if (colOffset == 0)
        return {labelCell, row};
    // An offset of 1 is the first td that starts after the label cell does, hence the - 1. Ending
    // at the row's last index keeps the search from running on into the next row.
    return {DocFindTag(row->Root(), labelCell->Index() + 1, row->LastIndex(), colOffset - 1, "td"), row};
}

template <typename Number>
int ReadLabelRow(const HtmlNode* node, const char* label, int colOffset, Number* values, int count) {
    if (!values)
        return 0;
    LabelCell found = FindLabelCell(node, label, colOffset);
    int read = 0;
    // Stops at the first cell without a number, so the values are an unbroken run: a row of
    // "Total", "5", "7", "n/a", "9" read at offset 1 gives 5 and 7 and returns 2.
    for (const HtmlNode* cell = found.cell; cell && read < count;
         cell = DocFindTag(cell->Root(), cell->Index() + 1, found.row->LastIndex(), 0, "td")) {
        if (ReadNodeNumber(cell, &values[read]) != 0)
            break;
        ++read;
    }
    return read;
}

// True when an element of that name lies between the node and the top on the node's ancestor
// chain.
bool HasSameNamedAncestorBelow(const HtmlNode* node, const HtmlNode* top, const char* tag) {
    for (const HtmlNode* up = node->Parent(); up && up != top; up = up->Parent())
        if (HasName(up, tag))
            return true;
    return false;
}

// Form encoding as a browser sends a form: letters, digits and "*-._" stay, a blank becomes
// "+", every other byte "%XX", so no value can add or change a field.
void AppendFormEncoded(std::string& out, const char* text) {
    static const char kHex[] = "0123456789ABCDEF";
    for (const char* c = text; *c; ++c) {
        // Unsigned, so that the shift below gives an index from 0 to 15 for bytes of 0x80 and up
        // too: 0xE9 becomes "%E9".
        const auto byte = static_cast<unsigned char>(*c);
        if (IsAsciiAlnum(*c) || std::strchr("*-._", *c)) {
            out += *c;
        } else if (*c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
}

// The caller's entries win over the page: the first name that matches, ignoring case, decides, and
// a null value there sends an empty field instead of falling back to the field's own "value".
const char* FieldValue(const char* name, const HtmlNode* field, const char* const* names,
                       const char* const* values, int count) {
    for (int j = 0; names && values && j < count; ++j)
        if (names[j] && strcasecmp(names[j], name) == 0)
            return values[j] ? values[j] : "";
    const char* own = AttrByName(field, "value");
    return own ? own : "";
}

} // namespace

HtmlNode* DocFindTag(const HtmlDocument* document, int from, int to, int n, const char* tag) {
    return tag ? FindInRange(document, from, to, n, TagMatcher(tag)) : nullptr;
}

HtmlNode* DocFindText(const HtmlDocument* document, int from, int to, int n, const char* text) {
    return text ? FindInRange(document, from, to, n, TextMatcher(text)) : nullptr;
}

HtmlNode* DocFindAttr(const HtmlDocument* document, int from, int to, int, const char* attrName,
                      const char* valueText, int n) {
    if (!attrName || !valueText)
        return nullptr;
    return FindInRange(document, from, to, n, AttrMatcher(attrName, valueText));
}

// The range starts at the node itself, so a node that carries the tag is its own match 0.
HtmlNode* FindTag(const HtmlNode* node, const char* tag, int n) {
    return node ? DocFindTag(node->Root(), node->Index(), node->LastIndex(), n, tag) : nullptr;
}

HtmlNode* FindText(const HtmlNode* node, const char* text, int n) {
    return node ? DocFindText(node->Root(), node->Index(), node->LastIndex(), n, text) : nullptr;
}

HtmlNode* FindAttr(const HtmlNode* node, int ignored, const char* attrName, const char* valueText, int n) {
    return node ? DocFindAttr(node->Root(), node->Index(), node->LastIndex(), ignored, attrName, valueText, n)
                : nullptr;
}

HtmlNode* FindAncestor(const HtmlNode* node, const char* tag) {
    if (!tag)
        return nullptr;
    for (const HtmlNode* up = node; up; up = up->Parent())
        if (HasName(up, tag))
            return const_cast<HtmlNode*>(up);
    return nullptr;
}

int GetText(const HtmlNode* node, char* buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    // Cleared before the node is checked, so a cell that was not found leaves an empty string and
    // not the buffer's old contents.
    buffer[0] = '\0';
    if (!node)
        return 0;
    // Document order is the order of a depth-first walk, so the subtree is the index range and a
    // subtree that adds nothing is passed over by jumping to its end; no recursion, however deep
    // the page.
    const HtmlDocument* document = node->Root();
    int written = 0;
    for (int i = node->Index(); i <= node->LastIndex();) {
        const HtmlNode* at = document->NodeAt(i);
        const int room = size - written;
        const std::size_t length = std::strlen(at->Text());
        // A node's text goes in whole or not at all, terminator included: with 4 bytes of room
        // "abc" fits and "abcd" does not. A text that does not fit takes its subtree with it, but
        // the walk goes on and later, shorter texts may still be added.
        if (length + 1 > static_cast<std::size_t>(room)) {
            i = at->LastIndex() + 1;
            continue;
        }
        std::memcpy(buffer + written, at->Text(), length + 1);
        written += static_cast<int>(length);
        if (HasName(at, "br") && size - written >= 2) {
            buffer[written++] = '\n';
            buffer[written] = '\0';
        }
        ++i;
    }
    return written;
}

int NodeLong(const HtmlNode* node, long* value) {
    return ReadNodeNumber(node, value);
}
int NodeFloat(const HtmlNode* node, float* value) {
    return ReadNodeNumber(node, value);
}
int NodeDouble(const HtmlNode* node, double* value) {
    return ReadNodeNumber(node, value);
}

// Rows and columns count matching tags in document order at any depth, so the rows of a nested
// table count as well. A missing row reaches the outer FindTag as null and comes back as null.
HtmlNode* CellAt(const HtmlNode* table, int row, int col) {
    return FindTag(FindTag(table, "tr", row), "td", col);
}

int CellText(const HtmlNode* table, int row, int col, char* buffer, int size) {
    return GetText(CellAt(table, row, col), buffer, size);
}

int CellLongs(const HtmlNode* table, const int* packed, long* values, int count) {
    return ReadPackedCells(table, packed, values, count, false);
}

int CellFloats(const HtmlNode* table, const int* packed, float* values, int count) {
    return ReadPackedCells(table, packed, values, count, true);
}

int CellDoubles(const HtmlNode* table, const int* packed, double* values, int count) {
    return ReadPackedCells(table, packed, values, count, true);
}

int CellFloatPair(const HtmlNode* table, int row, int col, float* pair, int charOffset) {
    return ReadCellPair(table, row, col, pair, charOffset);
}

int CellDoublePair(const HtmlNode* table, int row, int col, double* pair, int charOffset) {
    return ReadCellPair(table, row, col, pair, charOffset);
}

int CellTextByLabel(const HtmlNode* node, const char* label, int colOffset, char* buffer, int size) {
    return GetText(FindLabelCell(node, label, colOffset).cell, buffer, size);
}

int CellLongsByLabel(const HtmlNode* node, const char* label, int colOffset, long* values, int count) {
    return ReadLabelRow(node, label, colOffset, values, count);
}

int CellFloatsByLabel(const HtmlNode* node, const char* label, int colOffset, float* values, int count) {
    return ReadLabelRow(node, label, colOffset, values, count);
}

int CountTopTags(const HtmlNode* node, const char* tag) {
    if (!node || !tag)
        return 0;
    const HtmlDocument* document = node->Root();
    int count = 0;
    // Everything inside a counted element is nested in it, so its subtree is passed over whole.
    for (int i = node->Index() + 1; i <= node->LastIndex();) {
        const HtmlNode* at = document->NodeAt(i);
        if (IsElementNamed(at, tag)) {
            ++count;
            i = at->LastIndex() + 1;
        } else {
            ++i;
        }
    }
    return count;
}

HtmlNode* NextTopTag(const HtmlNode* node, const char* tag, int* position, int skip) {
    if (!node || !tag || !position)
        return nullptr;
    const HtmlDocument* document = node->Root();
    // The position is the last hit's distance from the node, 0 or less to begin. With the node at
    // 10 and a hit at 14 it holds 4, and the next call resumes at 15. After the last hit it lies
    // past the range, so further calls keep returning null.
    const int first = node->Index() + (*position < 0 ? 0 : *position) + 1;
    for (int i = first; i <= node->LastIndex();) {
        const HtmlNode* at = document->NodeAt(i);
        if (!IsElementNamed(at, tag)) {
            ++i;
            continue;
        }
        // A resumed scan starts inside the previous hit, so tags nested in it have to be turned
        // down here. They are tested first and do not use up skip.
        if (!HasSameNamedAncestorBelow(at, node, tag) && --skip < 0) {
            *position = i - node->Index();
            return const_cast<HtmlNode*>(at);
        }
        i = at->LastIndex() + 1;
    }
    *position = node->LastIndex() + 1 - node->Index();
    return nullptr;
}

char* FindTextIn(const char* text, const char* pattern) {
    if (!text || !pattern)
        return nullptr;
    for (const char* start = text;; ++start) {
        const char* t = start;
        const char* p = pattern;
        while (*p) {
            // A run of blanks in the pattern matches one or more blanks of whatever kind in the
            // text, so "net income" is also found where a line break parts the words.
            if (IsBlank(*p)) {
                if (!IsBlank(*t))
                    break;
                while (IsBlank(*p))
                    ++p;
                while (IsBlank(*t))
                    ++t;
            } else if (*t && AsciiLower(*t) == AsciiLower(*p)) {
                ++t;
                ++p;
            } else {
                break;
            }
        }
        // Tested before the end of the text, so an empty pattern matches even an empty text.
        if (!*p)
            return const_cast<char*>(start);
        if (!*start)
            return nullptr;
    }
}

HtmlDocument* SubmitForm(const HtmlNode* form, const char* const* names, const char* const* values,
                         int count) {
    if (!form)
        return nullptr;
    try {
        std::string query;
        int fields = 0;
        const HtmlDocument* document = form->Root();
        for (int i = form->Index(); i <= form->LastIndex() && fields < kMaxFormFields; ++i) {
            const HtmlNode* field = document->NodeAt(i);
            const char* name = AttrByName(field, "name");
            if (!(HasName(field, "input") || HasName(field, "select")) || !name || !*name)
                continue;
            if (fields++ > 0)
                query += '&';
            AppendFormEncoded(query, name);
            query += '=';
            AppendFormEncoded(query, FieldValue(name, field, names, values, count));
        }
        if (query.size() > kMaxFormUrlLength)
            return nullptr;

        const char* action = AttrByName(form, "action");
        const WebPage* page = document->GetPage();
        // A form without an action resolves an empty reference against the page's address; a
        // document without a page gives an empty base.
        std::string url = ResolveUrl(page ? page->GetUrl() : "", action ? action : "");
        if (url.empty() || url.size() > kMaxFormUrlLength)
            return nullptr;
        const char* method = AttrByName(form, "method");
        if (!method)
            return nullptr;
        // A POST carries the query as its body; a form with a different method value is opened as
        // GET with the query in the address.
        if (strcasecmp(method, "POST") == 0)
            return OpenDocumentEx(url.c_str(), query.c_str(), "POST");
        url += '?' + query;
        // The parts can pass their own checks and still be too long together: 600 + 1 + 500 is
        // 1101.
        if (url.size() > kMaxFormUrlLength)
            return nullptr;
        return OpenDocumentEx(url.c_str(), nullptr, "GET");
    } catch (...) {
        return nullptr;
    }
}

} // namespace htmlscan
