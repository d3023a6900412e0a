#pragma once

#include "webdata/engine/DefinitionNode.h"
#include "webdata/engine/TextCompare.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The engine's sections behind the DefinitionNode interface.
class DefinitionSection : public DefinitionNode {
public:
    DefinitionSection(const DefinitionSection&) = delete;
    DefinitionSection& operator=(const DefinitionSection&) = delete;

    const char* GetName() override;
    AttrList* GetAttrs() override;
    int GetChildCount() override;
    DefinitionNode* FindChild(const char* name) override;
    DefinitionNode* GetChild(int index) override;
    const char* GetString(const char* key) override;
    int GetInt(const char* key) override;
    double GetDouble(const char* key) override;
    Attr* FindAttr(const char* key) override;
    DefinitionNode* FindNode(const char* const* keys, const char* const* values, int count) override;

    DefinitionSection* Parent() const { return parent_; }
    // Appends a new child section and returns it; throws std::bad_alloc.
    DefinitionSection* AddChild(std::string name);

protected:
    // Throws std::bad_alloc when no attribute list can be made.
    DefinitionSection(DefinitionSection* parent, std::string name);
    // Frees the attribute list, then every child with its subtree, then the name. Never
    // recursive, so a deep tree cannot exhaust the stack.
    ~DefinitionSection();

private:
    DefinitionSection* parent_;
    std::string name_;
    AttrList* attrs_;
    std::vector<DefinitionSection*> children_; // owned
    // The first child of each name, for FindChild and merges in sections with many children.
    // The keys look into the children's names, which never change.
    std::unordered_map<std::string_view, DefinitionSection*, kelp::IgnoringCaseHash, kelp::IgnoringCaseEqual>
        firstChildByName_;
};

// The top of a tree, made only by loading a definition file.
class DefinitionRoot final : public DefinitionSection {
public:
    explicit DefinitionRoot(std::string fileName) : DefinitionSection(nullptr, std::move(fileName)) {}
    ~DefinitionRoot() = default;

    // The section into which parsing puts what it reads.
    DefinitionSection* current = this;
};
