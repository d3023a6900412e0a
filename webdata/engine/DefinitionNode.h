#pragma once

class Attr;
class AttrList;

// One section of the master definition tree: a name, one attribute list and the child sections
// in the order in which the definition text opens them. The programs read the tree through these
// ten virtual operations only, so their order is a binary interface: never reorder, insert or
// remove one. There is deliberately no virtual destructor; a tree is freed with freeKelpbed.
// After loading the tree is only read, by any number of threads at once.
class DefinitionNode {
public:
    // 0: the name; the file name for the root.
    virtual const char* GetName() = 0;
    // 1: the section's own attributes.
    virtual AttrList* GetAttrs() = 0;
    // 2: the number of child sections.
    virtual int GetChildCount() = 0;
    // 3: the first child of that name, compared without regard to case; none when absent.
    virtual DefinitionNode* FindChild(const char* name) = 0;
    // 4: the child at a 0-based index; none when out of range.
    virtual DefinitionNode* GetChild(int index) = 0;
    // 5: the value text of FindAttr(key); none when absent.
    virtual const char* GetString(const char* key) = 0;
    // 6: GetString(key) read as a decimal whole number; -1 when absent.
    virtual int GetInt(const char* key) = 0;
    // 7: GetString(key) read as a double; -1.0 when absent or when it holds no number.
    virtual double GetDouble(const char* key) = 0;
    // 8: the attribute of the key on this section, else on the nearest enclosing section that
    // has it; none when no section up to the root has it.
    virtual Attr* FindAttr(const char* key) = 0;
    // 9: the first section, this one first, then its subtree depth-first with each child before
    // its own children, on which FindAttr(keys[i]) exists and its value equals values[i] without
    // regard to case for every i below count; with count 0 this section; none when none matches.
    virtual DefinitionNode* FindNode(const char* const* keys, const char* const* values, int count) = 0;

protected:
    ~DefinitionNode() = default;
};
