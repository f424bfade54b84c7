// The session's one record (session.h).
#include "user/session.h"

namespace user {

Session& CurrentSession() {
  static Session session;
  return session;
}

}  // namespace user
