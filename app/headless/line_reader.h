// The script's lines, read from a descriptor as they come. What is read ahead stays buffered, so the
// driver lets the program wait on the descriptor (serving other instances meanwhile) only when no whole
// line is waiting here.
#ifndef TALLIX_APP_HEADLESS_LINE_READER_H
#define TALLIX_APP_HEADLESS_LINE_READER_H

#include <string>

class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd) {}
  // The next line without its '\n' (the last one may lack it); false at the end of the input. Blocks
  // until a whole line or the end has come.
  bool next(std::string* line);
  // Whether next() can answer without reading (a whole line or the end is buffered).
  bool ready() const { return ended_ || buffer_.find('\n', start_) != std::string::npos; }
  int fd() const { return fd_; }

 private:
  int fd_;
  std::string buffer_;
  size_t start_ = 0;   // where the unread part of buffer_ begins
  bool ended_ = false;
};

#endif  // TALLIX_APP_HEADLESS_LINE_READER_H
