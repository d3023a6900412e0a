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
 *
 * The module's entry is a function named WbdEntry of the type WbdEntryFunction. Beyond the two
 * lists it reaches the system only through the host functions and the C library functions
 * declared below: the build turns each call of one of these names into a link to its table.
 * Every width is exact: where the system's interfaces say "long", a module passes int32_t.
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

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The entry point: 0 success, -1 site busy, -2 site format changed, -3 internal error, -4 missed
 * parameters, -6 login failed. The engine itself gives -5 for a module that cannot be loaded. */
typedef int (*WbdEntryFunction)(AttrList* input, AttrList* output);

/* A record callback: the input list's "CALLBACK" holds its address as "%p" text. The module writes
 * one record into its output list and calls it with that list, on its own thread; 0 kept. */
typedef int (*WbdRecordCallback)(AttrList* record);

#ifdef __cplusplus
}
#endif

#ifndef __cplusplus

/* What the host hands out; a module only passes these on. A document is also a node. */
typedef struct WebPage WebPage;
typedef struct HtmlNode HtmlNode;
typedef HtmlNode HtmlDocument;

/* Host functions, in table order (the comment is the index). from, to are document-order indexes,
 * both included, to < 0 for the last node; n and skip count matches to pass over. */
WebPage* OpenUrl(const char* url);                                                  /*  0 */
WebPage* OpenRelativeUrl(WebPage* page, const char* relativeUrl);                   /*  1 */
int CombinePageUrl(WebPage* page, char* out, int outSize, const char* relativeUrl); /*  2: 0 ok */
char* GetPageContent(WebPage* page, int32_t* lengthOut);                            /*  3 */
int SavePage(WebPage* page, const char* pathOrFolder);                              /*  4: 0 ok */
int PrintUrl(const char* url);                                                      /*  5 */
const char* GetPageUrl(WebPage* page);                                              /*  6 */
HtmlDocument* ParseHtml(char* text, int32_t length);                                /*  7 and 8 */
HtmlDocument* OpenDocument(const char* url);                                        /*  9 */
void FreePage(WebPage* page);                                                       /* 10 */
const char* NodeName(HtmlNode* node);                                               /* 11 */
const char* NodeText(HtmlNode* node);                                               /* 12 */
int NodeKind(HtmlNode* node);                                                       /* 13: 1 element */
HtmlNode* NodeParent(HtmlNode* node);                                               /* 14 */
HtmlNode* NodeRoot(HtmlNode* node);                                                 /* 15 */
void FreeNode(HtmlNode* node);                                                      /* 16 */
int ChildCount(HtmlNode* node);                                                     /* 17 */
HtmlNode* ChildAt(HtmlNode* node, int index);                                       /* 18 */
int AttrCount(HtmlNode* node);                                                      /* 19 */
const char* AttrName(HtmlNode* node, int index);                                    /* 20 */
const char* AttrValue(HtmlNode* node, int index);                                   /* 21 */
const char* AttrByName(HtmlNode* node, const char* name);                           /* 22 */
int NodeIndex(HtmlNode* node);                                                      /* 23 */
int NodeSiblingIndex(HtmlNode* node);                                               /* 24 */
HtmlNode* FindTag(HtmlNode* node, const char* tag, int n);                          /* 25 */
HtmlNode* FindText(HtmlNode* node, const char* text, int n);                        /* 26 */
HtmlNode* FindAncestor(HtmlNode* node, const char* tag);                            /* 27 */
int GetText(HtmlNode* node, char* buffer, int size);                                /* 28 */
int NodeLong(HtmlNode* node, int32_t* value);                                       /* 29: 0 ok */
int NodeFloat(HtmlNode* node, float* value);                                        /* 30: 0 ok */
int CellTextByLabel(HtmlNode* node, const char* label, int colOffset, char* buffer, int size);      /* 31 */
int CellLongsByLabel(HtmlNode* node, const char* label, int colOffset, int32_t* values, int count); /* 32 */
int CellFloatsByLabel(HtmlNode* node, const char* label, int colOffset, float* values, int count);  /* 33 */
int DocNodeCount(HtmlDocument* document);                                                           /* 34 */
HtmlNode* DocNodeAt(HtmlDocument* document, int index);                                             /* 35 */
HtmlNode* DocFindTag(HtmlDocument* document, int from, int to, int n, const char* tag);             /* 36 */
HtmlNode* DocFindText(HtmlDocument* document, int from, int to, int n, const char* text);           /* 37 */
int ParseLongs(char* text, int32_t* values, int count);                                             /* 38 */
int ParseFloats(char* text, float* values, int count);                                              /* 39 */
int CellText(HtmlNode* table, int row, int col, char* buffer, int size);                            /* 40 */
int CellLongs(HtmlNode* table, const int* packed, int32_t* values, int count);     /* 41: row << 16 | col */
int CellFloats(HtmlNode* table, const int* packed, float* values, int count);      /* 42 */
int CellFloatPair(HtmlNode* table, int row, int col, float* pair, int charOffset); /* 43 */
HtmlNode* CellAt(HtmlNode* table, int row, int col);                               /* 44 */
const char* NodeSource(HtmlNode* node);                                            /* 45 */
int32_t NodeSourceLength(HtmlNode* node);                                          /* 46 */
HtmlNode* FindAttr(HtmlNode* node, int ignored, const char* attrName, const char* valueText, int n); /* 47 */
HtmlNode* DocFindAttr(HtmlDocument* document, int from, int to, int ignored, const char* attrName,
                      const char* valueText, int n);                                  /* 48 */
int NodeLastIndex(HtmlNode* node);                                                    /* 49 */
char* FindTextIn(const char* text, const char* pattern);                              /* 50 */
WbdEntryFunction loadWBD(const char* fileName, void** imageOut);                      /* 51 */
void freeWBD(void* image);                                                            /* 52 */
WbdEntryFunction loadWBDBuffer(const void* buffer, uint32_t length, void** imageOut); /* 53 */
HtmlDocument* SubmitForm(HtmlNode* form, const char* const* names, const char* const* values,
                         int count);                                                   /* 54 */
HtmlDocument* OpenDocumentEx(const char* url, const char* postData, const char* verb); /* 55 */
WebPage* OpenUrlEx(const char* url, const char* postData, const char* verb);           /* 56 */
int CountTopTags(HtmlNode* node, const char* tag);                                     /* 57 */
HtmlNode* NextTopTag(HtmlNode* node, const char* tag, int* position, int skip);        /* 58 */
int32_t ParseDateTime(const char* text, int flags);                                    /* 59: 0 none */
int32_t FindTimeOfDay(const char* text);                                               /* 60 */
int SplitTime(int32_t time, int* year, int* month, int* day, int* hour, int* minute, int* second); /* 61 */
int32_t Today(void);                                                                               /* 62 */
int32_t Now(void);                                                                                 /* 63 */
char* GetProgramFolder(char* buffer, int size);                                                    /* 64 */
int32_t MidnightOf(int32_t time);                                                                  /* 65 */
int32_t MakeTime(int year, int month, int day, int hour, int minute, int second);        /* 66: -1 bad */
int ParseDoubles(char* text, double* values, int count);                                 /* 67 */
int NodeDouble(HtmlNode* node, double* value);                                           /* 68: 0 ok */
int CellDoubles(HtmlNode* table, const int* packed, double* values, int count);          /* 69 */
int CellDoublePair(HtmlNode* table, int row, int col, double* pair, int charOffset);     /* 70 */
HtmlDocument* OpenDocumentAuth(const char* url, const char* user, const char* password); /* 71 */
int32_t ParseDateFormat(const char* format, const char* text, int flags);                /* 72 */
AttrList* createAttrs(void);                                                             /* 73 */
void destroyAttrs(AttrList* list);                                                       /* 74 */

/* C library functions, in table order; each behaves as the standard one of that name. _stricmp
 * compares without regard to ASCII case, _ftol truncates toward zero, strtok keeps its position
 * per thread. */
typedef struct _IO_FILE FILE;
int printf(const char* format, ...);                            /*  0 */
int sprintf(char* out, const char* format, ...);                /*  1 */
FILE* fopen(const char* path, const char* mode);                /*  2 */
int fprintf(FILE* file, const char* format, ...);               /*  3 */
int fclose(FILE* file);                                         /*  4 */
char* strcpy(char* out, const char* text);                      /*  5 */
char* strcat(char* out, const char* text);                      /*  6 */
int strcmp(const char* a, const char* b);                       /*  7 */
int _stricmp(const char* a, const char* b);                     /*  8 */
int sscanf(const char* text, const char* format, ...);          /*  9 */
char* strchr(const char* text, int c);                          /* 10 */
char* strrchr(const char* text, int c);                         /* 11 */
char* strstr(const char* text, const char* part);               /* 12 */
__SIZE_TYPE__ strlen(const char* text);                         /* 13 */
int fflush(FILE* file);                                         /* 14 */
int fscanf(FILE* file, const char* format, ...);                /* 15 */
char* fgets(char* buffer, int size, FILE* file);                /* 16 */
void* malloc(__SIZE_TYPE__ size);                               /* 17 */
void free(void* block);                                         /* 18 */
long long _ftol(double value);                                  /* 19 */
void* memset(void* block, int value, __SIZE_TYPE__ size);       /* 20 */
char* strncpy(char* out, const char* text, __SIZE_TYPE__ size); /* 21 */
char* strtok(char* text, const char* delimiters);               /* 22 */

#endif /* __cplusplus */

#endif /* WBD_MODULE_H */
