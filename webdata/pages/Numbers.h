#pragma once

// Numbers as sites write them ("1,234,567", "-12", "12 1/2", ".75"), read from a writable text.
// Commas are taken out of the text in place first (the text keeps its length, blanks filling its
// end). Each function reads up to `count` numbers into `values` and returns how many it read;
// reading ends at the end of the text or at a number that does not read.
namespace htmlscan {

// Whole numbers: an optional sign and digits.
int ParseLongs(char* text, long* values, int count);

// Decimal numbers ("12.5", "-.5") and fractions ("12 1/2" is 12.5, "-1 1/2" is -1.5, "3/4" is
// 0.75). A number stops at its first blank, so "2 3" reads 2 and passes over the 3.
int ParseFloats(char* text, float* values, int count);
int ParseDoubles(char* text, double* values, int count);

} // namespace htmlscan
