// Refused: puts is in neither table.
extern int puts(const char* text);

int WbdEntry(void* input, void* output) { return puts("hello"); }
