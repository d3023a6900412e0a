// Refused: a host function's address cannot be taken, only called.
extern void* OpenUrl(const char* url);
void* (*volatile chosen)(const char*);

int WbdEntry(void* input, void* output) {
    chosen = OpenUrl;
    return 0;
}
