// Parses the input as a page, walks every node through the operations modules use, dumps the
// tree and frees it.

#include "webdata/pages/HtmlDocument.h"
#include "webdata/pages/HtmlDump.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace htmlscan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Exactly the input's bytes, so that the sanitizer sees any read beyond them.
    std::vector<char> text(data, data + size);
    HtmlDocument* document = ParseDocument("fuzz", text.data(), text.size());
    const char* begin = document->Source();
    const char* end = begin + document->SourceLength();
    for (int i = 0; i < DocNodeCount(document); ++i) {
        HtmlNode* node = DocNodeAt(document, i);
        if (NodeIndex(node) != i || NodeRoot(node) != document)
            std::abort();
        // Names and texts come from the input, but for the document's fixed name and URL.
        if (std::strlen(NodeName(node)) + std::strlen(NodeText(node)) > size + 12)
            std::abort();
        const char* source = NodeSource(node);
        long length = NodeSourceLength(node);
        if (size > 0 && (source < begin || length < 0 || source + length > end))
            std::abort();
        HtmlNode* parent = NodeParent(node);
        if (parent && (ChildAt(parent, NodeSiblingIndex(node)) != node || NodeIndex(parent) >= i))
            std::abort();
        int last = GetLastDescendantIndex(node);
        if (last < i || last >= DocNodeCount(document))
            std::abort();
        for (int c = 0; c < ChildCount(node); ++c) {
            if (NodeParent(ChildAt(node, c)) != node)
                std::abort();
        }
        for (int a = 0; a < AttrCount(node); ++a) {
            if (AttrByName(node, AttrName(node, a)) == nullptr || !AttrValue(node, a))
                std::abort();
        }
    }
    DumpDocument(*document);
    FreeNode(document);
    return 0;
}
