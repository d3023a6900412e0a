#pragma once

#include "shared/messaging/QueueMessage.h"

#include <string>

// One message as a line of text, every tag with its bytes in hexadecimal, in item order: what
// the test peer records and what the tests compare with.
inline std::string RecordLine(const CQueueMessage& message) {
    static const char kHex[] = "0123456789abcdef";
    std::string line;
    for (const QueueItem& item : message.Items()) {
        if (!line.empty())
            line += ' ';
        line += std::to_string(item.Tag) + "=";
        for (uint8_t byte : item.Data) {
            line += kHex[byte >> 4];
            line += kHex[byte & 15];
        }
    }
    return line;
}
