// A kept state's text as the program writes it, spelt out by hand so that its tests do not read it
// through the writer they test; and the sample state the damaged texts are made from.
#ifndef TALLIX_TESTS_KEPT_STATE_SAMPLE_H
#define TALLIX_TESTS_KEPT_STATE_SAMPLE_H

#include <cstdint>
#include <cstdio>
#include <string>

inline std::string StateHex(uint64_t bits) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
  return text;
}

inline std::string StateText(const uint64_t registers[4], int angle, int base, int mode, int digits) {
  return "tallix-state 1\nX " + StateHex(registers[0]) + "\nY " + StateHex(registers[1]) + "\nZ " +
         StateHex(registers[2]) + "\nT " + StateHex(registers[3]) + "\nAngleMode " + std::to_string(angle) +
         "\nNumberBase " + std::to_string(base) + "\nDisplayMode " + std::to_string(mode) + "\nDisplayDigits " +
         std::to_string(digits) + "\n";
}

// X = 1/3 (shown in SCI with 6 digits), Y = -2, Z = 1e300, T = 4, radians, decimal.
inline const uint64_t SampleRegisters[4] = {0x3FD5555555555555, 0xC000000000000000, 0x7E37E43C8800759C,
                                            0x4010000000000000};
inline const std::string Sample = StateText(SampleRegisters, 1, 10, 1, 6);

// Sample with the first `from` replaced by `to`.
inline std::string SampleWith(const std::string& from, const std::string& to) {
  std::string content = Sample;
  content.replace(content.find(from), from.size(), to);
  return content;
}

#endif  // TALLIX_TESTS_KEPT_STATE_SAMPLE_H
