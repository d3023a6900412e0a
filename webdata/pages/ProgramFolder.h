#pragma once

namespace htmlscan {

// The folder of the running program with a trailing "/", in `buffer` (at most `size` bytes with
// the NUL). Returns a pointer to that "/" in the buffer, or null (and an empty buffer when there
// is room for one) when the folder is unknown or does not fit.
char* GetProgramFolder(char* buffer, int size);

} // namespace htmlscan
