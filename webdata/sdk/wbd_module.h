/* What a web-data module sees of the system, for modules written in C.
 *
 * A module is entered with two attribute lists, the input and the output. Attribute lists are
 * C++ objects of the host; C reaches their operations through the table of function pointers
 * that each object starts with, in exactly the host's order, the object itself passed first:
 *
 *     const char* symbol = in->vtbl->GetString(in, "SYMBOL");
 *     Attr* fields = out->vtbl->AddList(out, "FIELDS", 0, 0);
 *     fields->vtbl->SetItem(fields, "Last", 0);
 *
 * Texts handed to the lists are copied. A text returned by a getter stays valid until its key
 * is set, listed, filled or merged again, or the list is destroyed. The Unused slots do nothing.
 */
#ifndef WBD_MODULE_H
#define WBD_MODULE_H

#ifdef __cplusplus

#include "platform/vxattr/AttrList.h"

#else

typedef struct AttrList AttrList;
typedef struct Attr Attr;

/* One attribute: a single text value, or a list of text items. */
typedef struct AttrVtbl {
    const char* (*GetValue)(Attr* self);           /* "" for a list attribute */
    const char* (*GetItem)(Attr* self, int index); /* NULL when out of range */
    void (*Unused2)(Attr* self);
    int (*GetItemInt)(Attr* self, int index); /* 0 when out of range or not a number */
    void (*Unused4)(Attr* self);
    double (*GetItemDouble)(Attr* self, int index); /* 0.0 when out of range or not a number */
    int (*GetCount)(Attr* self);                    /* number of items */
    void (*Unused7)(Attr* self);
    void (*SetItem)(Attr* self, const char* text, int index); /* fill in order 0, 1, 2 ... */
} AttrVtbl;

struct Attr {
    const AttrVtbl* vtbl;
};

/* Attributes by key; keys are compared exactly. */
typedef struct AttrListVtbl {
    void (*Set)(AttrList* self, const char* key, const char* text, int reserved);    /* pass 0 */
    Attr* (*AddList)(AttrList* self, const char* key, int reserved1, int reserved2); /* new empty list */
    void (*Unused2)(AttrList* self);
    void (*Unused3)(AttrList* self);
    void (*Unused4)(AttrList* self);
    Attr* (*Find)(AttrList* self, const char* key);            /* NULL when absent */
    const char* (*GetString)(AttrList* self, const char* key); /* NULL when absent */
    int (*GetInt)(AttrList* self, const char* key);            /* 0 when absent or not a number */
    double (*GetDouble)(AttrList* self, const char* key);      /* 0.0 when absent or not a number */
    void (*Merge)(AttrList* self, AttrList* other);            /* copies every attribute of other */
} AttrListVtbl;

struct AttrList {
    const AttrListVtbl* vtbl;
};

#endif /* __cplusplus */

#endif /* WBD_MODULE_H */
