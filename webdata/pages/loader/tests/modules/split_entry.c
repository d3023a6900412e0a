// The entry half of a module built from two sources, joined into one object before packing.
extern int Scaled(int value);

int WbdEntry(void* input, void* output) { return Scaled(5) + 1; }
