// A module whose entry is not the first function, with data, zero-initialised data and a pointer.
typedef unsigned long size_t;
extern size_t strlen(const char* text);
extern void* OpenUrl(const char* url);

static char buffer[8192];
int counter = 3;
const char* const names[] = {"one", "two"};

__attribute__((noinline)) static int Helper(const char* text) { return (int)strlen(text) + counter; }

int WbdEntry(void* input, void* output) {
    buffer[0] = (char)Helper(names[counter & 1]);
    return OpenUrl(buffer) != 0;
}
