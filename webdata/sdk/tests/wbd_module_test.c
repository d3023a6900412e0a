/* Calls every slot of the attribute lists through wbd_module.h, as a module written in C does. */
#include "webdata/sdk/wbd_module.h"

#include <stdio.h>
#include <string.h>

/* The attribute-list library's entries; a module is handed them by the host instead. */
AttrList* createAttrs(void);
void destroyAttrs(AttrList* list);

/* Calls go by position in the table, so one entry added or dropped would shift every later call to
   the wrong function. The size check stops that at compile time; the order of the entries is
   exercised by the calls in main. */
_Static_assert(sizeof(AttrListVtbl) == 10 * sizeof(void (*)(void)), "AttrList has ten slots");
_Static_assert(sizeof(AttrVtbl) == 9 * sizeof(void (*)(void)), "Attr has nine slots");

static int failures;

/* A failed check is counted and the run goes on, so one run reports every mismatch. The do-while
   makes the macro a single statement that takes a semicolon. */
#define CHECK(condition)                                                                                     \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);                    \
            ++failures;                                                                                      \
        }                                                                                                    \
    } while (0)

/* A NULL from a getter counts as a mismatch and never reaches strcmp. */
static int Equal(const char* text, const char* expected) {
    return text && strcmp(text, expected) == 0;
}

int main(void) {
    AttrList* in = createAttrs();
    AttrList* out = createAttrs();
    if (!in || !out) {
        fprintf(stderr, "no attribute list\n");
        return 1;
    }

    /* All three values go in as text, so GetInt and GetDouble below have to convert them. */
    in->vtbl->Set(in, "SYMBOL", "IBM", 0);
    in->vtbl->Set(in, "COUNT", "42", 0);
    in->vtbl->Set(in, "PRICE", "12.5", 0);
    in->vtbl->Unused2(in);
    in->vtbl->Unused3(in);
    in->vtbl->Unused4(in);
    CHECK(Equal(in->vtbl->GetString(in, "SYMBOL"), "IBM"));
    CHECK(in->vtbl->GetString(in, "symbol") == NULL);
    CHECK(in->vtbl->GetInt(in, "COUNT") == 42);
    /* 12.5 has an exact binary form, as 2.25 does below, so comparing with == is sound. */
    CHECK(in->vtbl->GetDouble(in, "PRICE") == 12.5);

    Attr* fields = out->vtbl->AddList(out, "FIELDS", 0, 0);
    CHECK(fields != NULL);
    /* CHECK does not stop the run, so this guard keeps a NULL list from being dereferenced. */
    if (fields) {
        fields->vtbl->SetItem(fields, "Last", 0);
        fields->vtbl->SetItem(fields, "7", 1);
        fields->vtbl->SetItem(fields, "2.25", 2);
        fields->vtbl->Unused2(fields);
        fields->vtbl->Unused4(fields);
        fields->vtbl->Unused7(fields);
        CHECK(fields->vtbl->GetCount(fields) == 3);
        CHECK(Equal(fields->vtbl->GetItem(fields, 0), "Last"));
        /* Items 0 to 2 were filled, which makes 3 the first index out of range. */
        CHECK(fields->vtbl->GetItem(fields, 3) == NULL);
        CHECK(fields->vtbl->GetItemInt(fields, 1) == 7);
        CHECK(fields->vtbl->GetItemDouble(fields, 2) == 2.25);
        CHECK(Equal(fields->vtbl->GetValue(fields), ""));
    }
    /* Compares addresses: Find must give back the very object that AddList returned. */
    CHECK(out->vtbl->Find(out, "FIELDS") == fields);

    out->vtbl->Merge(out, in);
    Attr* symbol = out->vtbl->Find(out, "SYMBOL");
    CHECK(symbol != NULL && Equal(symbol->vtbl->GetValue(symbol), "IBM"));
    /* A text attribute has no items, the mirror of the list above, whose GetValue is "". */
    CHECK(symbol != NULL && symbol->vtbl->GetCount(symbol) == 0);
    CHECK(out->vtbl->GetInt(out, "COUNT") == 42);

    destroyAttrs(in);
    destroyAttrs(out);
    if (failures == 0)
        printf("every slot answered as expected\n");
    return failures == 0 ? 0 : 1;
}
