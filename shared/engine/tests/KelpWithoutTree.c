/* An engine library that binds but never gives a definition tree. */
#include <stddef.h>

void* loadKelpbed(const char* fileName) {
    (void)fileName;
    return NULL;
}
