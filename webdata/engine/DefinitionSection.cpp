#include "webdata/engine/DefinitionSection.h"

#include "platform/vxattr/AttrList.h"
#include "platform/vxattr/NumberText.h"
#include "webdata/engine/TextCompare.h"

#include <new>

DefinitionSection::DefinitionSection(DefinitionSection* parent, std::string name)
    : parent_(parent), name_(std::move(name)), attrs_(createAttrs()) {
    if (!attrs_)
        throw std::bad_alloc();
}

DefinitionSection::~DefinitionSection() {
    destroyAttrs(attrs_);
    // Down to a leaf, free it, back up through its parent link: neither recursion nor memory is
    // needed, however deep the tree. A freed node has no children left, so its own destructor
    // ends at once.
    DefinitionSection* node = this;
    while (true) {
        if (!node->children_.empty()) {
            DefinitionSection* child = node->children_.back();
            node->children_.pop_back();
            node = child;
            continue;
        }
        if (node == this)
            break;
        DefinitionSection* parent = node->parent_;
        // A child is always exactly a DefinitionSection; only the root is of a derived class.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
        delete node;
#pragma GCC diagnostic pop
        node = parent;
    }
}

DefinitionSection* DefinitionSection::AddChild(std::string name) {
    // Room first, so that the push below cannot fail and leave the new child unowned.
    if (children_.size() == children_.capacity())
        children_.reserve(children_.capacity() * 2 + 4);
    auto* child = new DefinitionSection(this, std::move(name));
    children_.push_back(child);
    firstChildByName_.try_emplace(child->name_, child);
    return child;
}

const char* DefinitionSection::GetName() {
    return name_.c_str();
}

AttrList* DefinitionSection::GetAttrs() {
    return attrs_;
}

int DefinitionSection::GetChildCount() {
    return static_cast<int>(children_.size());
}

DefinitionNode* DefinitionSection::FindChild(const char* name) {
    if (!name)
        return nullptr;
    auto found = firstChildByName_.find(std::string_view(name));
    return found == firstChildByName_.end() ? nullptr : found->second;
}

DefinitionNode* DefinitionSection::GetChild(int index) {
    if (index < 0 || static_cast<size_t>(index) >= children_.size())
        return nullptr;
    return children_[static_cast<size_t>(index)];
}

const char* DefinitionSection::GetString(const char* key) {
    Attr* attr = FindAttr(key);
    return attr ? attr->GetValue() : nullptr;
}

int DefinitionSection::GetInt(const char* key) {
    const char* text = GetString(key);
    return text ? vxattr::ReadInt(text).value_or(0) : -1;
}

double DefinitionSection::GetDouble(const char* key) {
    return vxattr::ReadDouble(GetString(key)).value_or(-1.0);
}

Attr* DefinitionSection::FindAttr(const char* key) {
    if (!key)
        return nullptr;
    for (DefinitionSection* node = this; node; node = node->parent_) {
        if (Attr* attr = node->attrs_->Find(key))
            return attr;
    }
    return nullptr;
}

DefinitionNode* DefinitionSection::FindNode(const char* const* keys, const char* const* values, int count) {
    if (count <= 0)
        return this;
    if (!keys || !values)
        return nullptr;
    const size_t keyCount = static_cast<size_t>(count);
    try {
        // Depth-first with a stack of our own, since the depth of the tree is the definition
        // text's. What each key resolves to is carried down the path (one row of keyCount
        // attributes per depth), so a section does not climb to the root for every key.
        std::vector<std::pair<DefinitionSection*, size_t>> pending{{this, 0}};
        std::vector<Attr*> resolved;
        while (!pending.empty()) {
            auto [node, depth] = pending.back();
            pending.pop_back();
            resolved.resize(depth * keyCount);
            bool matches = true;
            for (size_t i = 0; i < keyCount; ++i) {
                Attr* attr = node->attrs_->Find(keys[i]);
                if (!attr)
                    attr = depth ? resolved[(depth - 1) * keyCount + i] : FindAttr(keys[i]);
                resolved.push_back(attr);
                matches =
                    matches && attr && values[i] && kelp::EqualsIgnoringCase(attr->GetValue(), values[i]);
            }
            if (matches)
                return node;
            for (auto child = node->children_.rbegin(); child != node->children_.rend(); ++child)
                pending.emplace_back(*child, depth + 1);
        }
    } catch (const std::bad_alloc&) {
    }
    return nullptr;
}
