#include "webdata/pages/loader/ModuleLoader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace htmlscan {
namespace {

int RuntimeStricmp(const char* a, const char* b) {
    return strcasecmp(a, b);
}

// Truncates toward zero. A value outside the 64-bit range (or NaN) gives the integer-indefinite
// value that the processor's own truncating conversion gives.
int64_t RuntimeFtol(double value) {
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0))
        return INT64_MIN;
    return int64_t(value);
}

// Each thread keeps its own position, so modules running on several threads do not disturb each other.
char* RuntimeStrtok(char* text, const char* delimiters) {
    thread_local char* position = nullptr;
    return strtok_r(text, delimiters, &position);
}

// The C++ library overloads these on constness; the module sees the C forms.
char* RuntimeStrchr(const char* text, int c) {
    return const_cast<char*>(std::strchr(text, c));
}
char* RuntimeStrrchr(const char* text, int c) {
    return const_cast<char*>(std::strrchr(text, c));
}
char* RuntimeStrstr(const char* text, const char* part) {
    return const_cast<char*>(std::strstr(text, part));
}

template <typename F> TableFunction Entry(F* function) {
    return reinterpret_cast<TableFunction>(function);
}

} // namespace

const RuntimeFunctionTable& RuntimeFunctions() {
    static const RuntimeFunctionTable table = {
        Entry(&std::printf),    Entry(&std::sprintf), Entry(&std::fopen),    Entry(&std::fprintf),
        Entry(&std::fclose),    Entry(&std::strcpy),  Entry(&std::strcat),   Entry(&std::strcmp),
        Entry(&RuntimeStricmp), Entry(&std::sscanf),  Entry(&RuntimeStrchr), Entry(&RuntimeStrrchr),
        Entry(&RuntimeStrstr),  Entry(&std::strlen),  Entry(&std::fflush),   Entry(&std::fscanf),
        Entry(&std::fgets),     Entry(&std::malloc),  Entry(&std::free),     Entry(&RuntimeFtol),
        Entry(&std::memset),    Entry(&std::strncpy), Entry(&RuntimeStrtok),
    };
    return table;
}

} // namespace htmlscan
