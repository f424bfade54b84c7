// The session's one record (session.h).
#include "user/session.h"

namespace user {

Session& currentSession() {
  static Session session;
  return session;
}

}  // namespace user
