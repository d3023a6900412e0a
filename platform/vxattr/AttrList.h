#pragma once

// Attribute lists: named text values, some of them lists of text items. They are the one
// structure that crosses between a program, the web-data engine and a web-data module, so the
// order of the virtual operations below is a binary interface that compiled modules depend on
// (webdata/sdk/wbd_module.h describes the same tables to C). Never reorder, insert or remove a
// virtual operation; there is deliberately no virtual destructor: lists are freed with
// destroyAttrs only.
//
// Texts handed in are copied. A text returned by a getter stays valid until its key is set,
// listed, filled or merged again, or the list is destroyed.

#define VXATTR_API __attribute__((visibility("default")))

// One attribute: a single text value, or a list of text items.
class Attr {
public:
    // Slot 0: the value text; "" for a list attribute.
    virtual const char* GetValue() = 0;
    // Slot 1: the text of item index; none when out of range.
    virtual const char* GetItem(int index) = 0;
    virtual void Unused2() = 0;
    // Slot 3: item index read as a whole number; 0 when out of range or not a number.
    virtual int GetItemInt(int index) = 0;
    virtual void Unused4() = 0;
    // Slot 5: item index read as a double; 0.0 when out of range or not a number.
    virtual double GetItemDouble(int index) = 0;
    // Slot 6: the number of items.
    virtual int GetCount() = 0;
    virtual void Unused7() = 0;
    // Slot 8: replaces item index, or appends it when index is GetCount(); any other index is
    // ignored, so callers fill items in order 0, 1, 2 ...
    virtual void SetItem(const char* text, int index) = 0;

protected:
    ~Attr() = default;
};

// Attributes by key; keys are compared exactly. The unused slots do nothing.
class AttrList {
public:
    // Slot 0: sets the key's single value, replacing what the key held.
    virtual void Set(const char* key, const char* text, int reserved) = 0;
    // Slot 1: makes the key an empty list attribute and returns it; none for no key.
    virtual Attr* AddList(const char* key, int reserved1, int reserved2) = 0;
    virtual void Unused2() = 0;
    virtual void Unused3() = 0;
    virtual void Unused4() = 0;
    // Slot 5: the attribute of the key; none when absent.
    virtual Attr* Find(const char* key) = 0;
    // Slot 6: the key's value text; none when absent.
    virtual const char* GetString(const char* key) = 0;
    // Slots 7 and 8: the value read as a number; 0 when absent or not a number.
    virtual int GetInt(const char* key) = 0;
    virtual double GetDouble(const char* key) = 0;
    // Slot 9: copies every attribute of the other list into this one, replacing same keys.
    virtual void Merge(AttrList* other) = 0;

protected:
    ~AttrList() = default;
};

extern "C" {
// A new empty list, or none when no memory can be had.
VXATTR_API AttrList* createAttrs();
// Frees a list with all its attributes; none is allowed.
VXATTR_API void destroyAttrs(AttrList* list);
}

// For tools that show a list whole (the slots above have no way to walk a list).
namespace vxattr {
// Number of attributes, and the key and attribute at a position, in the order in which the keys
// were first set. Key and attribute are none for a position out of range.
VXATTR_API int Count(AttrList* list);
VXATTR_API const char* KeyAt(AttrList* list, int position);
VXATTR_API Attr* At(AttrList* list, int position);
// True for an attribute made by AddList, which GetCount alone cannot tell from an empty value.
VXATTR_API bool IsList(Attr* attr);
} // namespace vxattr
