// The smallest module: code only, no data and no relocations.
int WbdEntry(void* input, void* output) {
    (void)input;
    (void)output;
    return 7;
}
