#pragma once

#include <string>

namespace htmlscan {

class HtmlDocument;

// The tree as text, one line per node in document order, indented two spaces per level:
//   <index> <E|T> <name> sib=<sibling index> last=<last index> src=<offset>+<source length>
// followed by text="…" when the node has an own text and by "name"="value" for each attribute.
// Bytes outside printable ASCII, quotes and backslashes are escaped as in C.
std::string DumpDocument(const HtmlDocument& document);

} // namespace htmlscan
