// What every row of the benchmark table shares: a clock, a sink the optimiser cannot see through, medians,
// and the row itself (the program's median beside its baseline's, measured alternately in one run).
#ifndef TALLIX_BENCH_MEASURE_H
#define TALLIX_BENCH_MEASURE_H

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double NanosSince(Clock::time_point start) {
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// Makes the compiler assume `value` is read, so the work that produced it stays in the timed loop.
template <class T>
inline void Keep(const T& value) {
  asm volatile("" : : "r,m"(value) : "memory");
}

inline double Median(std::vector<double> samples) {
  if (samples.empty()) return 0.0;
  size_t middle = samples.size() / 2;
  std::nth_element(samples.begin(), samples.begin() + ptrdiff_t(middle), samples.end());
  double upper = samples[middle];
  if (samples.size() % 2) return upper;
  return (*std::max_element(samples.begin(), samples.begin() + ptrdiff_t(middle)) + upper) / 2;
}

// One line of the final table. `unit` is how both medians print ("ns", "us", "ms", "MB"); `target` is
// the largest ratio that meets the goal, or, when `absolute`, the largest median of the program.
struct Row {
  std::string figure;
  std::string baseline;
  double program = 0, base = 0;
  std::string unit;
  double target = 0;
  bool absolute = false;
  double ratio() const { return base > 0 ? program / base : 0; }
  bool met() const { return (absolute ? program : ratio()) <= target; }
};

// Times `program` and `baseline` alternately, `samples` times each; each call does one sample's work and
// returns how many operations it did, so the medians are per operation, in nanoseconds.
template <class Program, class Baseline>
std::pair<double, double> Alternate(int samples, Program program, Baseline baseline) {
  std::vector<double> a, b;
  a.reserve(size_t(samples)), b.reserve(size_t(samples));
  for (int i = 0; i < samples; ++i) {
    Clock::time_point start = Clock::now();
    int n = program();
    a.push_back(NanosSince(start) / n);
    start = Clock::now();
    n = baseline();
    b.push_back(NanosSince(start) / n);
  }
  return {Median(a), Median(b)};
}

// The rows of each part of the table; each appends to `rows` and says on stderr what it is doing.
void KeyPressRows(std::vector<Row>& rows, int samples);
void FormatRows(std::vector<Row>& rows, int samples);
// `program` is the desktop executable; false (and a message) when Xvfb or the programs cannot run.
bool StartupRows(std::vector<Row>& rows, const std::string& program, int launches);
// The web page's size and loading; false (and a message) when the page or Chromium is missing.
// `headless` is tallix-headless, the native start-up the page's is compared with.
bool WebRows(std::vector<Row>& rows, const std::string& headless, int rounds);

}  // namespace bench

#endif  // TALLIX_BENCH_MEASURE_H
