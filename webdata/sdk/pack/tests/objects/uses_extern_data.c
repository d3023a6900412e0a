// Refused: a variable that nothing in the module defines.
extern int elsewhere;

int WbdEntry(void* input, void* output) { return elsewhere; }
