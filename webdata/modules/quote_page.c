/* Reads the quote page of each symbol of its input from the site at "URL" (the page is the symbol
 * followed by ".htm") and hands back one record per symbol through the input's "CALLBACK". A page
 * that cannot be fetched gives -1 (site busy); one without a "Last" cell gives -2 (format
 * changed). The output list ends with "COUNT", the number of records handed back. */
#include "webdata/sdk/wbd_module.h"

static void SetNumber(AttrList* list, const char* key, int value) {
    char text[16];
    sprintf(text, "%d", value);
    list->vtbl->Set(list, key, text, 0);
}

static void SetCell(AttrList* list, const char* key, HtmlNode* page, const char* label) {
    char text[64];
    if (CellTextByLabel(page, label, 1, text, sizeof text) > 0)
        list->vtbl->Set(list, key, text, 0);
}

/* One record from a page: 0 handed back, else the module's failure code. */
static int ReadQuote(HtmlDocument* page, int index, AttrList* out, WbdRecordCallback callback) {
    char last[64];
    if (CellTextByLabel(page, "Last", 1, last, sizeof last) <= 0)
        return -2;
    out->vtbl->Set(out, "LAST", last, 0);
    SetCell(out, "CHANGE", page, "Change");
    SetCell(out, "HIGH", page, "High");
    SetCell(out, "LOW", page, "Low");

    int32_t volume = 0;
    if (CellLongsByLabel(page, "Volume", 1, &volume, 1) == 1)
        SetNumber(out, "VOLUME", volume);

    char when[64];
    if (CellTextByLabel(page, "Time", 1, when, sizeof when) > 0)
        SetNumber(out, "TIME", ParseDateFormat("MDYT", when, 0));
    SetNumber(out, "INDEX", index);
    callback(out);
    return 0;
}

int WbdEntry(AttrList* in, AttrList* out) {
    const char* site = in->vtbl->GetString(in, "URL");
    const char* callbackText = in->vtbl->GetString(in, "CALLBACK");
    Attr* symbols = in->vtbl->Find(in, "SYMBOLS");
    WbdRecordCallback callback = 0;
    if (!site || !callbackText || !symbols || sscanf(callbackText, "%p", (void**)&callback) != 1 || !callback)
        return -4;

    int records = 0;
    for (int i = 0; i < symbols->vtbl->GetCount(symbols); ++i) {
        const char* symbol = symbols->vtbl->GetItem(symbols, i);
        char url[512];
        if (strlen(site) + strlen(symbol) + 5 > sizeof url)
            return -4;
        sprintf(url, "%s%s.htm", site, symbol);
        HtmlDocument* page = OpenDocument(url);
        if (!page)
            return -1;
        const int result = ReadQuote(page, i, out, callback);
        FreeNode(page);
        if (result != 0)
            return result;
        ++records;
    }
    SetNumber(out, "COUNT", records);
    return 0;
}
