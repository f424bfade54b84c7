// The two label tables. Blank positions and (1, 4), which the ENTER key covers, hold empty labels;
// an empty shifted label means the key has no second function (it is still drawn and clickable).
#include "shell/labels.h"

// Code page 437 bytes used below: 0x18 up arrow, 0x19 down arrow, 0x1B left arrow, 0x1D left-right arrow,
// 0x7F the small house glyph before "%", 0xE3 pi, 0xF6 division sign, 0xFB square root, 0xFD superscript 2.
// Literals are split after each escape so that no following letter is read as a hex digit.

const char* const NormalLabels[KeyPositions] = {
    // row 0
    "f", "R\x19", "x\x1D" "y", "\x1B", "E", "+", "0", ".", "CHS",
    // row 1 (the fifth position is covered by ENTER)
    "x!", "DEC", "HEX", "BIN", "", "-", "1", "2", "3",
    // row 2
    "e\x18" "x", "10\x18" "x", "y\x18" "x", "1/x", "EEX", "X", "4", "5", "6",
    // row 3
    "\xFB" "x", "HYP", "SIN", "COS", "TAN", "\xF6", "7", "8", "9",
    // row 4
    "", "", "", "", "", "", "A", "B", "C",
    // row 5
    "", "", "", "", "", "", "D", "E", "F",
};

const char* const ShiftedLabels[KeyPositions] = {
    // row 0
    "f", "R\x18", "", "RAN#", "", "SHL", "SHR", "", "",
    // row 1
    "ABS", "INT", "RND", "", "", "AND", "OR", "XOR", "NOT",
    // row 2
    "LN", "LOG", "%", "\x7F%", "\xE3", "FIX", "SCI", "ENG", "",
    // row 3
    "x\xFD", "", "ASIN", "ACOS", "ATAN", "DEG", "RAD", "GRD", "",
    // row 4
    "", "", "", "", "", "", "", "", "",
    // row 5
    "", "", "", "", "", "", "", "", "",
};
