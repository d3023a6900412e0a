/* Uses every kind of link a module can have and reports what it saw in its output list:
 * addresses inside the module (string literals, static data, a table of pointers to functions and
 * texts, zero-initialised data), calls of host functions and calls of the C library. */
#include "webdata/sdk/wbd_module.h"

typedef const char* (*Namer)(void);

static const char* First(void) {
    return "first";
}
static const char* Second(void) {
    return "second";
}

static const Namer kNamers[] = {First, Second};
static const char* const kWords[] = {"alpha", "beta", "gamma"};
static int runs;          /* zero-initialised, counts the runs of this image */
static char seen[64];     /* zero-initialised, must read empty on the first run */
static int offset = 1000; /* initialised data */

int WbdEntry(AttrList* in, AttrList* out) {
    const char* path = in->vtbl->GetString(in, "PATH");
    if (!path || strlen(path) >= sizeof seen)
        return -4;

    char copy[64], joined[128] = "";
    strcpy(copy, path);
    int count = 0;
    for (char* token = strtok(copy, "/"); token; token = strtok(0, "/")) {
        if (count++)
            strcat(joined, "+");
        strcat(joined, token);
    }
    out->vtbl->Set(out, "TOKENS", joined, 0);

    int a = 0, b = 0;
    if (sscanf(in->vtbl->GetString(in, "PAIR") ? in->vtbl->GetString(in, "PAIR") : "", "%d,%d", &a, &b) != 2)
        return -4;
    char* text = malloc(64);
    if (!text)
        return -3;
    sprintf(text, "%d", a + b + offset);
    out->vtbl->Set(out, "SUM", text, 0);
    free(text);

    char names[64];
    sprintf(names, "%s,%s,%s", kNamers[count % 2](), kNamers[(count + 1) % 2](), kWords[count % 3]);
    out->vtbl->Set(out, "NAMES", names, 0);

    char line[96];
    sprintf(line, "%d|%s", runs++, seen);
    out->vtbl->Set(out, "BEFORE", line, 0);
    strcpy(seen, path);

    int year = 0, month = 0, day = 0;
    SplitTime(MakeTime(2000, 3, 1, 9, 30, 0), &year, &month, &day, 0, 0, 0);
    sprintf(line, "%d-%02d-%02d %lld %d", year, month, day, _ftol(-2.75), _stricmp("MiXeD", "mixed"));
    out->vtbl->Set(out, "HOST", line, 0);
    return 0;
}
