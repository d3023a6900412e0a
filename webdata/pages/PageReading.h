#pragma once

#include "webdata/pages/HtmlDocument.h"

// The host functions with which a module finds what it wants on a parsed page. n and skip are
// 0-based counts of matches to pass over; from and to are document-order indexes, both included,
// to < 0 meaning the last node. A node's range is its own index through its last descendant's, so
// searches of a node include the node itself. Tags and attribute names are compared without
// regard to case; a text contains another when FindTextIn finds the second in the first. A null
// node or text gives the failure value (null or 0).
namespace htmlscan {

// Searches of a range of the document and of a node's range.
HtmlNode* DocFindTag(const HtmlDocument* document, int from, int to, int n, const char* tag);
HtmlNode* DocFindText(const HtmlDocument* document, int from, int to, int n, const char* text);
// Nodes whose first attribute named attrName has a value containing valueText.
HtmlNode* DocFindAttr(const HtmlDocument* document, int from, int to, int ignored, const char* attrName,
                      const char* valueText, int n);
HtmlNode* FindTag(const HtmlNode* node, const char* tag, int n);
HtmlNode* FindText(const HtmlNode* node, const char* text, int n);
HtmlNode* FindAttr(const HtmlNode* node, int ignored, const char* attrName, const char* valueText, int n);
// The node itself when it has that name, else its nearest ancestor that has it.
HtmlNode* FindAncestor(const HtmlNode* node, const char* tag);

// The text of the node's subtree in document order into buffer (size bytes with the NUL): a
// node's own text goes in when it and the NUL fit, else it adds nothing, nor does its subtree;
// "br" adds a line break when it and the NUL fit. The number of characters written; nothing is
// written for a size of 0 or less.
int GetText(const HtmlNode* node, char* buffer, int size);

// The subtree text (at most 799 characters) read as one number; 0 ok, 1 when the text is empty
// or holds no number.
int NodeLong(const HtmlNode* node, long* value);
int NodeFloat(const HtmlNode* node, float* value);
int NodeDouble(const HtmlNode* node, double* value);

// Table cells: the row-th "tr" of the table's range, then the col-th "td" of that row's range.
HtmlNode* CellAt(const HtmlNode* table, int row, int col);
// GetText of the cell; 0 with an empty buffer when it is missing.
int CellText(const HtmlNode* table, int row, int col, char* buffer, int size);
// For each i the cell at row packed[i] >> 16, column packed[i] & 0xFFFF read as one number into
// values[i]: a cell without a number gives 0, a missing cell leaves values[i] as it was. The
// float and double readers give 0 for a packed value of -1 without looking for a cell. The
// number of cells read, -1 entries counted.
int CellLongs(const HtmlNode* table, const int* packed, long* values, int count);
int CellFloats(const HtmlNode* table, const int* packed, float* values, int count);
int CellDoubles(const HtmlNode* table, const int* packed, double* values, int count);
// Up to two numbers of the cell's text (at most 799 characters) from character charOffset on; the
// number read, 0 for an empty cell or an offset beyond the text, 1 when the cell is missing.
int CellFloatPair(const HtmlNode* table, int row, int col, float* pair, int charOffset);
int CellDoublePair(const HtmlNode* table, int row, int col, double* pair, int charOffset);

// The cell of a label: the "td" around the first node of the range whose own text contains the
// label (colOffset 0), or the colOffset-th "td" after it in the same row. Its text; its length,
// 0 with an empty buffer when not found.
int CellTextByLabel(const HtmlNode* node, const char* label, int colOffset, char* buffer, int size);
// Numbers of that cell and the cells after it in its row, one per cell, up to count; reading
// ends at a cell without a number. The number read.
int CellLongsByLabel(const HtmlNode* node, const char* label, int colOffset, long* values, int count);
int CellFloatsByLabel(const HtmlNode* node, const char* label, int colOffset, float* values, int count);

// Elements of that name in the node's range, the node excluded, with no element of that name
// between them and the node on their ancestor chain.
int CountTopTags(const HtmlNode* node, const char* tag);
// The next such element after *position (an offset from the node's index; start with 0), passing
// over skip of them; *position is set to its offset, or to one past the range when none is left.
HtmlNode* NextTopTag(const HtmlNode* node, const char* tag, int* position, int skip);

// The first place in text where pattern matches: letters without regard to case, a run of blanks
// (tab, LF, CR, space) in the pattern matches a run of one or more in the text, anything else
// must be equal. An empty pattern matches at the start.
char* FindTextIn(const char* text, const char* pattern);

// Submits the form as a browser would, with values[j] for the field named names[j]; the document
// of the answer, which owns its page, or null.
HtmlDocument* SubmitForm(const HtmlNode* form, const char* const* names, const char* const* values,
                         int count);

} // namespace htmlscan
