// Injected failures for tests: an API function named here can be told to fail its N-th call (or every
// call) as it would when the system runs out of what it needs, so that the program's failure paths run.
// The host switches them on through PlatformFailCall (platform.h); nothing fails unless asked.
#ifndef TALLIX_PLATFORM_FAULT_POINTS_H
#define TALLIX_PLATFORM_FAULT_POINTS_H

namespace faults {

// Whether any fault is armed: with none (every ordinary run) a check costs a load, in line.
extern bool g_anyArmed;
// What Injected does once a fault is armed.
bool CountCall(const char* function);
// Counts a call of `function` (one of the names of KnownFaultPoint) and tells whether it is to fail.
// Calls count whoever makes them: the program or the platform itself.
inline bool Injected(const char* function) { return g_anyArmed && CountCall(function); }
// Whether `function` is a name Injected is ever asked about.
bool Known(const char* function);
// Arms the fault: the nth call from now fails, or every call with nth 0.
void Arm(const char* function, int nth);
// Disarms every fault and forgets the counts.
void Reset();

}  // namespace faults

#endif  // TALLIX_PLATFORM_FAULT_POINTS_H
