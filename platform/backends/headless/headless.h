// The in-memory backend: each native window is a picture in memory, input comes from a queue that the
// host fills (or from a callback asked whenever the program waits with the queue empty), the clipboard is
// a string in memory, and pictures can be written as PNG files. Nothing here draws: pictures hold exactly
// what the platform presented.
#ifndef TALLIX_HEADLESS_H
#define TALLIX_HEADLESS_H

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend.h"

class HeadlessBackend {
 public:
  HeadlessBackend();
  ~HeadlessBackend();
  HeadlessBackend(const HeadlessBackend&) = delete;
  HeadlessBackend& operator=(const HeadlessBackend&) = delete;

  // The function table to hand to PlatformStart; valid as long as this object.
  Backend* table();

  // Input: waitEvent takes queued events first; with the queue empty it asks the source, which may push
  // events or fill *event itself and return true, return true with nothing queued for "nothing yet, ask
  // again", or return false for "no more input". Without a source an empty queue means no more input.
  using Source = std::function<bool(BackendEvent* event)>;
  void setSource(Source source);
  // A source that reads a descriptor (a script on a pipe) names it, with a test for input it has read
  // ahead already: while it has none, an empty queue waits for that descriptor and the watched ones
  // together, so that the program serves what it watches while its script waits. Without it, watched
  // descriptors are only checked, never waited for.
  void setSourceInput(int fd, std::function<bool()> readAhead);
  void push(const BackendEvent& event);

  // Open windows in the order they were created (the last one is the topmost).
  std::vector<BackendWindow> windows() const;
  bool isShown(BackendWindow window) const;
  std::string title(BackendWindow window) const;
  int width(BackendWindow window) const;
  int height(BackendWindow window) const;
  // The window's picture, row by row, 0x00RRGGBB; empty for an unknown window.
  std::vector<uint32_t> pixels(BackendWindow window) const;
  uint32_t pixel(BackendWindow window, int x, int y) const;
  // Writes the picture as an 8-bit RGB PNG, through a temporary file beside `path` that is renamed into
  // place, so a failed write leaves no partial file. False when the window is unknown or the file cannot be
  // written, with the reason in *why (the system's message where there is one).
  bool writePng(BackendWindow window, const std::string& path, std::string* why = nullptr) const;

  // What the clipboard holds (UTF-8); nullopt when it holds no text.
  std::optional<std::string> clipboard() const;
  void setClipboard(std::optional<std::string> utf8);

  // The cursor last set (nullptr: the arrow) as its ARGB pixels, for tests.
  bool cursorIsArrow() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

#endif  // TALLIX_HEADLESS_H
