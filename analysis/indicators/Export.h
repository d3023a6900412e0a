#pragma once

// Marks what libVXTechIndi.so exports; everything else in the library stays hidden.
#define VXTECHINDI_API __attribute__((visibility("default")))
