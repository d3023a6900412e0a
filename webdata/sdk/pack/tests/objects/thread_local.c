// Refused: a module has no thread-local storage.
static _Thread_local int calls;

int WbdEntry(void* input, void* output) { return ++calls; }
