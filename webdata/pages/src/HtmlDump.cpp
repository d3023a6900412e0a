/*
 * Writes a document as readable text, one line per node in document order, indented two spaces per
 * level. A line holds the node's place in the tree and in the source, then its text and
 * attributes. Quoted parts are escaped, so a line break inside them cannot split a line.
 */
#include "webdata/pages/HtmlDump.h"

#include "webdata/pages/HtmlDocument.h"

#include <cstdio>
#include <vector>

namespace htmlscan {
namespace {

void AppendQuoted(std::string& out, const char* text) {
    out += '"';
    for (const char* p = text; *p; ++p) {
        // Unsigned, so that a byte such as 0xE9 prints as two hex digits; a negative char would be
        // sign-extended to eight.
        auto c = static_cast<unsigned char>(*p);
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            if (c < 0x20 || c >= 0x7F) {
                // Room for the backslash, "x", two digits and the NUL.
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", c);
                out += hex;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

} // namespace

std::string DumpDocument(const HtmlDocument& document) {
    std::string out;
    std::vector<int> depth(static_cast<std::size_t>(document.NodeCount()), 0);
    for (int i = 0; i < document.NodeCount(); ++i) {
        const HtmlNode* node = document.NodeAt(i);
        // A parent comes before its children in document order, so its depth is already filled in.
        if (node->Parent())
            depth[static_cast<std::size_t>(i)] = depth[static_cast<std::size_t>(node->Parent()->Index())] + 1;
        out.append(2 * static_cast<std::size_t>(depth[static_cast<std::size_t>(i)]), ' ');
        out += std::to_string(i);
        out += node->Kind() == kElementNode ? " E " : " T ";
        out += node->Name();
        out += " sib=" + std::to_string(node->SiblingIndex()) + " last=" + std::to_string(node->LastIndex());
        // Offset in the source, then the length up to the next node outside the subtree.
        out += " src=" + std::to_string(node->Source() - document.Source()) + "+" +
               std::to_string(NodeSourceLength(node));
        if (*node->Text()) {
            out += " text=";
            AppendQuoted(out, node->Text());
        }
        for (int a = 0; a < node->GetAttrCount(); ++a) {
            const HtmlAttr* attr = node->GetAttr(a);
            out += ' ';
            AppendQuoted(out, attr->name);
            out += '=';
            AppendQuoted(out, attr->value);
        }
        out += '\n';
    }
    return out;
}

} // namespace htmlscan
