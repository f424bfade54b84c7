// The key labels, normal and shifted, indexed by 9 * row + column (row 0 at the bottom). Bytes are code
// page 437, drawn with the OEM fixed font, which is where the arrows and mathematical signs come from.
#ifndef TALLIX_SHELL_LABELS_H
#define TALLIX_SHELL_LABELS_H

constexpr int KeyPositions = 54;

extern const char* const NormalLabels[KeyPositions];
extern const char* const ShiftedLabels[KeyPositions];

#endif  // TALLIX_SHELL_LABELS_H
