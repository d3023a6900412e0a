#pragma once

#include <cstdint>

// The load agent's repeating requests, one row of the Schedule table per message type, as the
// settings sheet writes and reads them. Works on the process's database object; holds no data.
class CScheduler {
public:
    // The process-wide instance, made on first use.
    static CScheduler& GetInstance();

    // Writes the row of the message type, adding it when there is none: it repeats every
    // minutes and is next due at firstDue (seconds since 1970). Database errors are ignored.
    void SetEntry(int32_t type, int64_t firstDue, int32_t minutes, bool enabled);
    // Reads the row: the time it last fired, its period in whole minutes and whether it is on.
    // 0, or -1 when the type has no row or on a database error (the outputs are then untouched).
    int GetEntry(int32_t type, int32_t& lastTriggered, int32_t& minutes, int& enabled);

private:
    CScheduler() = default;
};
