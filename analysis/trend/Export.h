#pragma once

// Marks the classes that libVXTrend.so exports; everything else in the library stays hidden.
#define VXTREND_API __attribute__((visibility("default")))
