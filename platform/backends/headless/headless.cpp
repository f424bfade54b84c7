// The in-memory backend: pictures, a scripted input queue and a clipboard string, behind backend.h.
// Drawing is the platform's; this file only keeps what it was handed.
#include "headless.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>

#include "platform/atomic_file.h"
#include "platform/png_writer.h"

namespace {

// Where windows appear on the imagined screen. Positions that are no multiple of the 8-pixel brush
// pattern make any alignment that forgets the window's screen position visible in the pictures.
constexpr int kFirstMainX = 43, kFirstMainY = 61;
constexpr int kMainStep = 37;

struct Picture {
  int width = 0, height = 0;
  std::string title;
  BackendWindow owner = 0;
  bool shown = false;
  int x = 0, y = 0;
  std::vector<uint32_t> pixels;
  // What was presented and not yet copied into `pixels`: the area [staleLeft, staleRight) x [staleTop,
  // staleBottom) of `source` (`sourceStride` pixels a row). The platform presents all it drew before it
  // waits, and draws only once the wait is over, so whenever the picture is read (while the program waits)
  // the source holds exactly what was presented there; copying waits until someone looks.
  const uint32_t* source = nullptr;
  int sourceStride = 0;
  int staleLeft = 0, staleTop = 0, staleRight = 0, staleBottom = 0;

  // Copies what was presented and not yet copied.
  void settle() {
    for (int row = staleTop; row < staleBottom; ++row) {
      const uint32_t* from = source + size_t(row) * size_t(sourceStride) + size_t(staleLeft);
      std::copy(from, from + (staleRight - staleLeft),
                pixels.begin() + ptrdiff_t(size_t(row) * size_t(width) + size_t(staleLeft)));
    }
    staleLeft = staleTop = staleRight = staleBottom = 0;
    source = nullptr;
  }
};

struct StoredImage {
  int width = 0, height = 0, hotX = 0, hotY = 0;
  std::vector<uint32_t> argb;
  std::vector<uint8_t> invert;
};

StoredImage CopyImage(const BackendImage& image) {
  StoredImage copy{image.width, image.height, image.hotX, image.hotY, {}, {}};
  size_t count = size_t(std::max(image.width, 0)) * size_t(std::max(image.height, 0));
  if (image.argb) copy.argb.assign(image.argb, image.argb + count);
  if (image.invert) copy.invert.assign(image.invert, image.invert + count);
  return copy;
}

}  // namespace

struct HeadlessBackend::State {
  Backend table{};
  std::map<BackendWindow, Picture> pictures;
  std::vector<BackendWindow> order;
  BackendWindow nextId = 1;
  int mainWindowsMade = 0;
  std::deque<BackendEvent> queue;
  Source source;
  int sourceFd = -1;
  std::function<bool()> readAhead;
  std::vector<int> watched;
  size_t rotate = 0;   // where the search for a ready watched descriptor starts, for fairness
  std::optional<std::string> clipboard;
  std::optional<StoredImage> cursor;   // nullopt: the arrow
  std::map<BackendWindow, StoredImage> icons;

  Picture* find(BackendWindow window) {
    auto it = pictures.find(window);
    return it == pictures.end() ? nullptr : &it->second;
  }
  const Picture* find(BackendWindow window) const {
    auto it = pictures.find(window);
    return it == pictures.end() ? nullptr : &it->second;
  }

  BackendWindow create(const BackendWindowDesc& desc) {
    if (desc.width <= 0 || desc.height <= 0) return 0;
    Picture picture;
    picture.width = desc.width;
    picture.height = desc.height;
    picture.title = desc.title ? desc.title : "";
    picture.owner = desc.owner;
    picture.pixels.assign(size_t(desc.width) * size_t(desc.height), 0);
    if (const Picture* owner = find(desc.owner)) {
      // No window manager here: the picture goes exactly where the platform asks.
      picture.x = owner->x + desc.x;
      picture.y = owner->y + desc.y;
    } else {
      picture.x = kFirstMainX + kMainStep * mainWindowsMade;
      picture.y = kFirstMainY + kMainStep * mainWindowsMade;
      ++mainWindowsMade;
    }
    BackendWindow id = nextId++;
    pictures.emplace(id, std::move(picture));
    order.push_back(id);
    return id;
  }

  void destroy(BackendWindow window) {
    // Closing a window uncovers what lay under it: its owner hears so, as from a window manager.
    if (const Picture* gone = find(window); gone && gone->shown) {
      if (const Picture* owner = find(gone->owner); owner && owner->shown) {
        BackendEvent uncovered;
        uncovered.type = BackendEvent::Expose;
        uncovered.window = gone->owner;
        uncovered.x = gone->x - owner->x, uncovered.y = gone->y - owner->y;
        uncovered.w = gone->width, uncovered.h = gone->height;
        queue.push_back(uncovered);
      }
    }
    pictures.erase(window);
    icons.erase(window);
    order.erase(std::remove(order.begin(), order.end(), window), order.end());
  }

  void present(BackendWindow window, const uint32_t* pixels, int stride, int x, int y, int w, int h) {
    Picture* picture = find(window);
    // An empty or inverted area shows nothing; the sums are taken wide so that no area can wrap around.
    if (!picture || !pixels || w <= 0 || h <= 0) return;
    int left = std::max(x, 0), top = std::max(y, 0);
    int right = int(std::min<int64_t>(int64_t(x) + w, picture->width));
    int bottom = int(std::min<int64_t>(int64_t(y) + h, picture->height));
    if (left >= right || top >= bottom) return;
    if (picture->source && (picture->source != pixels || picture->sourceStride != stride)) picture->settle();
    if (!picture->source) {
      picture->source = pixels, picture->sourceStride = stride;
      picture->staleLeft = left, picture->staleTop = top, picture->staleRight = right, picture->staleBottom = bottom;
      return;
    }
    picture->staleLeft = std::min(picture->staleLeft, left), picture->staleTop = std::min(picture->staleTop, top);
    picture->staleRight = std::max(picture->staleRight, right);
    picture->staleBottom = std::max(picture->staleBottom, bottom);
  }

  // The picture as presented, for reading.
  const Picture* settled(BackendWindow window) {
    Picture* picture = find(window);
    if (picture && picture->source) picture->settle();
    return picture;
  }

  // With the queue empty: a watched descriptor that can be read, waiting for it (and the source's input)
  // when the source would otherwise block.
  bool readable(BackendEvent* event) {
    if (watched.empty()) return false;
    bool block = sourceFd >= 0 && !(readAhead && readAhead());
    std::vector<pollfd> fds;
    for (int fd : watched) fds.push_back({fd, POLLIN, 0});
    if (block) fds.push_back({sourceFd, POLLIN, 0});
    int n;
    do {
      n = ::poll(fds.data(), fds.size(), block ? -1 : 0);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return false;
    for (size_t k = 0; k < watched.size(); ++k) {
      size_t i = (rotate + k) % watched.size();
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) continue;
      rotate = i + 1;
      *event = BackendEvent{};
      event->type = BackendEvent::Readable;
      event->fd = watched[i];
      return true;
    }
    return false;
  }

  bool wait(BackendEvent* event) {
    // A source that returns true without queueing anything has nothing yet: ask it again, serving the
    // watched descriptors in between.
    while (queue.empty()) {
      if (readable(event)) return true;
      if (!source) return false;
      // A sentinel window id tells whether the source filled the event itself (ids are never negative).
      BackendEvent filled;
      filled.window = -1;
      if (!source(&filled)) break;
      if (filled.window != -1) queue.push_back(filled);
    }
    if (queue.empty()) return false;
    *event = queue.front();
    queue.pop_front();
    return true;
  }
};

HeadlessBackend::HeadlessBackend() : state_(std::make_unique<State>()) {
  Backend& t = state_->table;
  t.name = "headless";
  t.self = state_.get();
  t.createWindow = [](void* self, const BackendWindowDesc* desc) -> BackendWindow {
    return desc ? (*static_cast<State*>(self)).create(*desc) : 0;
  };
  t.destroyWindow = [](void* self, BackendWindow window) { (*static_cast<State*>(self)).destroy(window); };
  t.showWindow = [](void* self, BackendWindow window, bool shown) {
    Picture* picture = (*static_cast<State*>(self)).find(window);
    if (!picture) return;
    // A hidden window's drawing is never presented: what was presented is copied while it is still there.
    if (!shown && picture->source) picture->settle();
    picture->shown = shown;
  };
  t.present = [](void* self, BackendWindow window, const uint32_t* pixels, int stride, int x, int y, int w,
                 int h) { (*static_cast<State*>(self)).present(window, pixels, stride, x, y, w, h); };
  t.setCursor = [](void* self, const BackendImage* cursor) {
    if (cursor) {
      (*static_cast<State*>(self)).cursor = CopyImage(*cursor);
    } else {
      (*static_cast<State*>(self)).cursor.reset();
    }
  };
  t.setIcon = [](void* self, BackendWindow window, const BackendImage* icon) {
    if (!(*static_cast<State*>(self)).find(window)) return;
    if (icon) {
      (*static_cast<State*>(self)).icons[window] = CopyImage(*icon);
    } else {
      (*static_cast<State*>(self)).icons.erase(window);
    }
  };
  t.waitEvent = [](void* self, BackendEvent* event) { return event && (*static_cast<State*>(self)).wait(event); };
  t.getClipboardText = [](void* self, std::string* utf8) {
    if (!(*static_cast<State*>(self)).clipboard || !utf8) return false;
    *utf8 = *(*static_cast<State*>(self)).clipboard;
    return true;
  };
  t.setClipboardText = [](void* self, const std::string& utf8) { (*static_cast<State*>(self)).clipboard = utf8; };
  t.clearClipboard = [](void* self) { (*static_cast<State*>(self)).clipboard.reset(); };
  t.watchFd = [](void* self, int fd, bool watch) {
    auto& watched = (*static_cast<State*>(self)).watched;
    watched.erase(std::remove(watched.begin(), watched.end(), fd), watched.end());
    if (watch && fd >= 0) watched.push_back(fd);
  };
  t.windowPosition = [](void* self, BackendWindow window, int* x, int* y) {
    const Picture* picture = (*static_cast<State*>(self)).find(window);
    if (x) *x = picture ? picture->x : 0;
    if (y) *y = picture ? picture->y : 0;
  };
}

HeadlessBackend::~HeadlessBackend() = default;

Backend* HeadlessBackend::table() { return &state_->table; }

void HeadlessBackend::setSource(Source source) { state_->source = std::move(source); }

void HeadlessBackend::setSourceInput(int fd, std::function<bool()> readAhead) {
  state_->sourceFd = fd;
  state_->readAhead = std::move(readAhead);
}

void HeadlessBackend::push(const BackendEvent& event) { state_->queue.push_back(event); }

std::vector<BackendWindow> HeadlessBackend::windows() const { return state_->order; }

bool HeadlessBackend::isShown(BackendWindow window) const {
  const Picture* picture = state_->find(window);
  return picture && picture->shown;
}

std::string HeadlessBackend::title(BackendWindow window) const {
  const Picture* picture = state_->find(window);
  return picture ? picture->title : std::string();
}

int HeadlessBackend::width(BackendWindow window) const {
  const Picture* picture = state_->find(window);
  return picture ? picture->width : 0;
}

int HeadlessBackend::height(BackendWindow window) const {
  const Picture* picture = state_->find(window);
  return picture ? picture->height : 0;
}

std::vector<uint32_t> HeadlessBackend::pixels(BackendWindow window) const {
  const Picture* picture = state_->settled(window);
  return picture ? picture->pixels : std::vector<uint32_t>();
}

uint32_t HeadlessBackend::pixel(BackendWindow window, int x, int y) const {
  const Picture* picture = state_->settled(window);
  if (!picture || x < 0 || y < 0 || x >= picture->width || y >= picture->height) return 0;
  return picture->pixels[size_t(y) * size_t(picture->width) + size_t(x)];
}

bool HeadlessBackend::writePng(BackendWindow window, const std::string& path, std::string* why) const {
  auto failed = [why](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  const Picture* picture = state_->settled(window);
  if (!picture) return failed("no window to take");
  std::string png;
  if (!EncodePng(picture->pixels.data(), picture->width, picture->height, picture->width, &png))
    return failed("the PNG could not be encoded");
  // A screenshot is an ordinary file, readable as the umask allows.
  ReplaceOptions options;
  options.mode = 0666;
  ReplaceFailure failure;
  if (!ReplaceFileWhole(AT_FDCWD, path, png, options, &failure)) return failed(std::strerror(failure.error));
  return true;
}

std::optional<std::string> HeadlessBackend::clipboard() const { return state_->clipboard; }

void HeadlessBackend::setClipboard(std::optional<std::string> utf8) { state_->clipboard = std::move(utf8); }

bool HeadlessBackend::cursorIsArrow() const { return !state_->cursor.has_value(); }
