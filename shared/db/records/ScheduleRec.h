#pragma once

#include "shared/db/Record.h"

#include <cstdint>
#include <string>

// One scheduled message type of the load agent; at most one row per MessageType.
struct CScheduleRec {
    static constexpr std::string_view Table = "Schedule";

    int32_t MessageType = 0;       // request type that the schedule fires
    uint8_t RepeatFlag = 0;        // 1 when the entry repeats
    int32_t LastTriggeredTime = 0; // seconds since 1970
    int32_t Period = 0;            // seconds
    uint8_t Enabled = 0;           // 1 when on

    static constexpr auto Columns() {
        return std::tuple{db::Column{"MessageType", &CScheduleRec::MessageType},
                          db::Column{"RepeatFlag", &CScheduleRec::RepeatFlag},
                          db::Column{"LastTriggeredTime", &CScheduleRec::LastTriggeredTime},
                          db::Column{"Period", &CScheduleRec::Period},
                          db::Column{"Enabled", &CScheduleRec::Enabled}};
    }
};
