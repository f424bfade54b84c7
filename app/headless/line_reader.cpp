// Reading whole lines from a descriptor with a buffer of our own (a stream's buffer would hide from the
// program's wait what has been read ahead).
#include "line_reader.h"

#include <unistd.h>

#include <cerrno>

bool LineReader::next(std::string* line) {
  for (;;) {
    size_t end = buffer_.find('\n', start_);
    if (end != std::string::npos) {
      line->assign(buffer_, start_, end - start_);
      start_ = end + 1;
      return true;
    }
    if (ended_) {
      if (start_ >= buffer_.size()) return false;
      line->assign(buffer_, start_, std::string::npos);
      start_ = buffer_.size();
      return true;
    }
    // Keep what is unread only, so the buffer holds at most one line and one read.
    buffer_.erase(0, start_);
    start_ = 0;
    char chunk[4096];
    ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ended_ = true;
    } else {
      buffer_.append(chunk, size_t(n));
    }
  }
}
