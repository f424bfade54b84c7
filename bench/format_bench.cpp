// Rows of Refresh against snprintf and of ParseEntry against strtod: each call of the calculator beside
// the C library call that does the nearest job on the same input.
#include <tallix/calc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "machine_reset.h"
#include "measure.h"

namespace bench {
namespace {

// Values spread evenly in magnitude from 1E-6 to 1E9, half of them negative, the same in every run.
std::vector<double> TypicalValues() {
  std::mt19937_64 random(20261220);
  std::uniform_real_distribution<double> exponent(-6.0, 9.0);
  std::vector<double> values(512);
  for (size_t i = 0; i < values.size(); ++i) {
    double v = std::pow(10.0, exponent(random));
    values[i] = i % 2 ? -v : v;
  }
  return values;
}

Row RefreshRow(const char* figure, int16_t mode, const char* format, const std::vector<double>& values,
               int samples) {
  ResetMachine();
  DisplayMode = mode;
  DisplayDigits = 4;
  int n = int(values.size());
  char text[64];
  auto [program, base] = Alternate(
      samples,
      [&] {
        for (double v : values) {
          X = v;
          Refresh();
          Keep(DisplayText[0]);
        }
        return n;
      },
      [&] {
        for (double v : values) {
          std::snprintf(text, sizeof text, format, v);
          Keep(text[0]);
        }
        return n;
      });
  return Row{figure, std::string("snprintf \"") + format + "\"", program, base, "ns", 1.0};
}

Row ParseRow(const char* text, int samples) {
  ResetMachine();
  std::strcpy(DisplayText, text);
  constexpr int kCalls = 256;
  double sink = 0;
  auto [program, base] = Alternate(
      samples,
      [&] {
        for (int i = 0; i < kCalls; ++i) {
          ParseEntry();
          Keep(X);
        }
        return kCalls;
      },
      [&] {
        for (int i = 0; i < kCalls; ++i) {
          sink = std::strtod(text, nullptr);
          Keep(sink);
        }
        return kCalls;
      });
  return Row{std::string("ParseEntry \"") + text + "\"", "strtod", program, base, "ns", 1.0};
}

}  // namespace

void FormatRows(std::vector<Row>& rows, int samples) {
  std::fprintf(stderr, "bench: Refresh and ParseEntry\n");
  std::vector<double> values = TypicalValues();
  rows.push_back(RefreshRow("Refresh Sci 4 (1E-6 to 1E9)", 1, "%.4E", values, samples));
  rows.push_back(RefreshRow("Refresh Eng 4 (1E-6 to 1E9)", 2, "%.4E", values, samples));
  rows.push_back(RefreshRow("Refresh Fix 4 (1E-6 to 1E9)", 0, "%.4f", values, samples));
  for (const char* text : {"7", "3.14159", "6.022140760E+023", "1234567890123456789"})
    rows.push_back(ParseRow(text, samples));
}

}  // namespace bench
