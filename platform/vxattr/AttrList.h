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

class Attr {
public:
    virtual const char* GetValue() = 0;                    // slot 0: "" for a list attribute
    virtual const char* GetItem(int index) = 0;            // slot 1: none when out of range
    virtual void Unused2() = 0;                            // slot 2: does nothing
    virtual int GetItemInt(int index) = 0;                 // slot 3: 0 when out of range or no number
    virtual void Unused4() = 0;                            // slot 4: does nothing
    virtual double GetItemDouble(int index) = 0;           // slot 5: 0.0 when out of range or no number
    virtual int GetCount() = 0;                            // slot 6: number of items
    virtual void Unused7() = 0;                            // slot 7: does nothing
    virtual void SetItem(const char* text, int index) = 0; // slot 8: replaces item index or appends
                                                           // it when index == GetCount(); ignored otherwise
protected:
    ~Attr() = default;
};

class AttrList {
public:
    virtual void Set(const char* key, const char* text, int reserved) = 0;    // slot 0: single value
    virtual Attr* AddList(const char* key, int reserved1, int reserved2) = 0; // slot 1: empty list
    virtual void Unused2() = 0;                                               // slot 2: does nothing
    virtual void Unused3() = 0;                                               // slot 3: does nothing
    virtual void Unused4() = 0;                                               // slot 4: does nothing
    virtual Attr* Find(const char* key) = 0;                                  // slot 5: none when absent
    virtual const char* GetString(const char* key) = 0;                       // slot 6: none when absent
    virtual int GetInt(const char* key) = 0;       // slot 7: 0 when absent or no number
    virtual double GetDouble(const char* key) = 0; // slot 8: 0.0 when absent or no number
    virtual void Merge(AttrList* other) = 0;       // slot 9: copies every attribute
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
} // namespace vxattr
