// A module that uses every kind of link: string literals and static data reached by 32-bit absolute
// addresses, a table of 64-bit pointers, zero-initialised data, calls into the runtime table and
// calls of host functions. Its input is the page whose URL the host's GetPageUrl gives; its output
// is a text buffer that it writes its findings into.
typedef unsigned long size_t;

extern int sprintf(char* out, const char* format, ...);
extern int sscanf(const char* text, const char* format, ...);
extern char* strtok(char* text, const char* delimiters);
extern void* malloc(size_t size);
extern void free(void* block);
extern char* strcpy(char* out, const char* text);
extern char* strcat(char* out, const char* text);
extern char* strncpy(char* out, const char* text, size_t size);
extern size_t strlen(const char* text);
extern int strcmp(const char* a, const char* b);
extern int _stricmp(const char* a, const char* b);
extern char* strchr(const char* text, int c);
extern char* strrchr(const char* text, int c);
extern char* strstr(const char* text, const char* part);
extern void* memset(void* block, int value, size_t size);
extern long long _ftol(double value);

extern const char* GetPageUrl(void* page);
extern void* createAttrs(void);
extern void destroyAttrs(void* list);

static const char* const kNames[] = {"alpha", "beta", "gamma"};
static int runs;
static char lastUrl[128];
static int base = 40;

static int JoinTokens(char* text, char* out) {
    int count = 0;
    out[0] = 0;
    for (char* token = strtok(text, "/"); token; token = strtok(0, "/")) {
        if (count++)
            strcat(out, ",");
        strcat(out, token);
    }
    return count;
}

int WbdEntry(void* input, void* output) {
    char* text = output;
    const char* url = GetPageUrl(input);
    if (strlen(url) >= sizeof lastUrl)
        return -4;
    char copy[128], tokens[128];
    strcpy(copy, url);
    const int count = JoinTokens(copy, tokens);
    int a = 0, b = 0;
    sscanf("12 30", "%d %d", &a, &b);
    char* heap = malloc(32);
    if (!heap)
        return -3;
    memset(heap, 0, 32);
    strncpy(heap, kNames[count % 3], 30);
    strcat(heap, "!");
    const int same = _stricmp("MiXeD", "mixed") == 0;
    const long long truncated = _ftol(-2.75);
    const char* slash = strrchr(url, '/');
    const int found = strstr(url, "quote") != 0 && strchr(url, ':') != 0;
    void* list = createAttrs();
    destroyAttrs(list);
    const int sameAsLast = strcmp(lastUrl, url) == 0;
    strcpy(lastUrl, url);
    ++runs;
    sprintf(text, "%s|%d|%d|%s|%d|%lld|%s|%d|%d|runs=%d", tokens, count, a + b + base, heap, same, truncated,
            slash ? slash + 1 : "", found, sameAsLast, runs);
    free(heap);
    return 7;
}
