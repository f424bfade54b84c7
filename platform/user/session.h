// The platform's session: the backend it runs on, the screen's options, and whether it has started.
// Every other part of USER stands on this; it calls none of them. Starting and stopping the whole
// platform is platform.h's (platform_calls.cpp), which resets each part in turn.
// USER runs on the program's one thread, so nothing in USER locks.
#ifndef TALLIX_PLATFORM_USER_SESSION_H
#define TALLIX_PLATFORM_USER_SESSION_H

#include "backend.h"
#include "platform.h"

namespace user {

struct Session {
  Backend* backend = nullptr;
  PlatformOptions options;
  bool started = false;
};

// In line: every call of USER asks for it, often more than once.
inline Session& currentSession() {
  static Session session;
  return session;
}
inline bool started() { return currentSession().started; }
inline Backend* currentBackend() { return currentSession().backend; }

}  // namespace user

#endif  // TALLIX_PLATFORM_USER_SESSION_H
