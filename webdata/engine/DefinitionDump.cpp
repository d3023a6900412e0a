#include "webdata/engine/DefinitionDump.h"

#include "platform/vxattr/AttrList.h"

#include <unordered_set>
#include <utility>
#include <vector>

namespace kelp {
namespace {

void AppendAttribute(std::string& out, const std::string& indent, const char* key, Attr* attr) {
    out += indent;
    out += key;
    out += " =";
    if (vxattr::IsList(attr)) {
        out += " <";
        for (int i = 0; i < attr->GetCount(); ++i) {
            out += i ? "|" : "";
            out += attr->GetItem(i);
        }
        out += ">";
    } else if (*attr->GetValue()) {
        out += " ";
        out += attr->GetValue();
    }
}

// A section's line, its own attributes, then the keys it inherits: those of the enclosing
// sections (nearest first) that no nearer section has.
void AppendSection(std::string& out, const std::vector<DefinitionNode*>& chain) {
    std::string indent((chain.size() - 1) * 4, ' ');
    out += indent + "{" + chain.back()->GetName() + "}\n";
    indent += "    ";
    std::unordered_set<std::string_view> shown;
    for (auto owner = chain.rbegin(); owner != chain.rend(); ++owner) {
        AttrList* attrs = (*owner)->GetAttrs();
        for (int i = 0; i < vxattr::Count(attrs); ++i) {
            const char* key = vxattr::KeyAt(attrs, i);
            if (!shown.insert(key).second)
                continue;
            AppendAttribute(out, indent, key, vxattr::At(attrs, i));
            if (owner != chain.rbegin())
                out += std::string("  (inherited from {") + (*owner)->GetName() + "})";
            out += "\n";
        }
    }
}

} // namespace

std::string DescribeAttrList(AttrList* list, const std::string& indent) {
    std::string out;
    for (int i = 0; i < vxattr::Count(list); ++i) {
        AppendAttribute(out, indent, vxattr::KeyAt(list, i), vxattr::At(list, i));
        out += "\n";
    }
    return out;
}

std::string DescribeDefinitionTree(DefinitionNode& root) {
    std::string out;
    // Sections still to show, with their depth; chain holds the sections from the root down to
    // the one being shown.
    std::vector<std::pair<DefinitionNode*, size_t>> pending{{&root, 0}};
    std::vector<DefinitionNode*> chain;
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        chain.resize(depth);
        chain.push_back(node);
        AppendSection(out, chain);
        for (int i = node->GetChildCount() - 1; i >= 0; --i)
            pending.emplace_back(node->GetChild(i), depth + 1);
    }
    return out;
}

} // namespace kelp
