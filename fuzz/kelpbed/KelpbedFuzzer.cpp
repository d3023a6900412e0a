// The definition parser on arbitrary text, then every operation of every section of the tree.
// The input is split at "\n%%\n" into files named "0", "1", ...; "0" is parsed, the others can
// be included ("#1").
#include "platform/vxattr/AttrList.h"
#include "webdata/engine/DefinitionDump.h"
#include "webdata/engine/DefinitionParser.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Returns at least one file, since empty input gives one empty text. For "a\n%%\nb" the separator
// is found at 1, the next start is 1 + 4 = 5, and the files are "a" and "b".
std::vector<std::string> SplitFiles(std::string_view input) {
    constexpr std::string_view kSeparator = "\n%%\n";
    std::vector<std::string> files;
    for (size_t start = 0;;) {
        size_t end = input.find(kSeparator, start);
        files.emplace_back(input.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return files;
        start = end + kSeparator.size();
    }
}

// The results are dropped: these calls only have to return without crashing, whatever the node
// holds.
void Exercise(DefinitionNode& node) {
    node.GetName();
    AttrList* attrs = node.GetAttrs();
    for (int i = 0; i < vxattr::Count(attrs); ++i) {
        const char* key = vxattr::KeyAt(attrs, i);
        const char* value = node.GetString(key);
        node.GetInt(key);
        node.GetDouble(key);
        if (Attr* attr = node.FindAttr(key)) {
            // The bound is inclusive on purpose, so the last round asks for an item one past the
            // end; GetChild below gets the same treatment.
            for (int item = 0; item <= attr->GetCount(); ++item) {
                attr->GetItem(item);
                attr->GetItemInt(item);
                attr->GetItemDouble(item);
            }
        }
        node.FindNode(&key, &value, 1);
    }
    node.FindChild("_Quote");
    node.GetChild(node.GetChildCount());
    node.FindNode(nullptr, nullptr, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> files = SplitFiles({reinterpret_cast<const char*>(data), size});
    // A name matches only in the form std::to_string writes, so "1" finds the second file while
    // "01" finds none.
    kelp::DefinitionReader reader = [&](const std::string& name) -> std::optional<kelp::DefinitionFile> {
        for (size_t i = 0; i < files.size(); ++i) {
            if (name == std::to_string(i))
                return kelp::DefinitionFile{name, files[i]};
        }
        return std::nullopt;
    };
    std::unique_ptr<DefinitionRoot> root(kelp::LoadDefinitions(reader, "0"));
    if (!root)
        return 0;
    // The explicit stack keeps a deeply nested tree from using up the call stack here. Its
    // pointers own nothing; root keeps the nodes alive.
    std::vector<DefinitionNode*> pending{root.get()};
    while (!pending.empty()) {
        DefinitionNode* node = pending.back();
        pending.pop_back();
        Exercise(*node);
        for (int i = 0; i < node->GetChildCount(); ++i) {
            DefinitionNode* child = node->GetChild(i);
            // Siblings may share a name, so the lookup need not return this very child, only some
            // child.
            if (node->FindChild(child->GetName()) == nullptr)
                __builtin_trap();
            pending.push_back(child);
        }
    }
    kelp::DescribeDefinitionTree(*root);
    return 0;
}
