// The message queue and its pump (message_queue.h), with the queue's API calls.
#include "user/message_queue.h"

#include <algorithm>
#include <vector>

#include "codepage.h"
#include "kernel/kernel_internal.h"
#include "user/cursor_icon.h"
#include "user/key_focus.h"
#include "user/menu_mode.h"
#include "user/paint.h"
#include "user/session.h"
#include "user/window_registry.h"

namespace user {

namespace {

struct QueuedInput {
  MSG msg;
  uint16_t modifiers;   // BackendModifier bits held when the input happened
  char32_t character;   // KeyDown: the character the backend says the key types (0: none)
};

// A first-in first-out queue in one block that doubles when full: a message in and out is two steps of
// an index, and once the block holds as many as ever waited at once nothing is allocated again (a deque
// taken from the front frees and allocates a block every few dozen messages).
template <class T>
class Ring {
 public:
  bool empty() const { return count_ == 0; }
  size_t size() const { return count_; }
  // The i-th waiting, front first.
  T& operator[](size_t i) { return slots_[(head_ + i) & (slots_.size() - 1)]; }
  T& front() { return (*this)[0]; }
  void push_back(const T& value) {
    grow();
    (*this)[count_] = value;
    ++count_;
  }
  void push_front(const T& value) {
    grow();
    head_ = (head_ - 1) & (slots_.size() - 1);
    ++count_;
    front() = value;
  }
  void pop_front() {
    head_ = (head_ + 1) & (slots_.size() - 1);
    --count_;
  }
  // Takes out the i-th, the rest keeping their order.
  void erase(size_t i) {
    if (i == 0) return pop_front();
    for (; i + 1 < count_; ++i) (*this)[i] = (*this)[i + 1];
    --count_;
  }

 private:
  // Room for one more; the size stays a power of two, so that an index wraps with a mask.
  void grow() {
    if (count_ < slots_.size()) return;
    std::vector<T> larger(std::max<size_t>(16, 2 * slots_.size()));
    for (size_t i = 0; i < count_; ++i) larger[i] = (*this)[i];
    slots_.swap(larger);
    head_ = 0;
  }

  std::vector<T> slots_;
  size_t head_ = 0, count_ = 0;
};

struct Queue {
  Ring<MSG> posted;
  Ring<QueuedInput> input;
  // Backend events a nested loop (the menu) gave back to be handled in the ordinary way.
  Ring<BackendEvent> returnedEvents;
  bool quitPosted = false;
  int quitCode = 0;
  bool inputEnded = false;
};

// At namespace scope, not made on first use: the pump reaches it several times a message, and a
// function's static would be checked for being made each time.
Queue queue;
inline Queue& theQueue() { return queue; }

constexpr LPARAM kKeyRepeatOnce = 1;
constexpr LPARAM kKeyAltHeld = LPARAM(1) << 29;
constexpr LPARAM kKeyReleased = LPARAM(3u << 30);   // previous state down, transition up

bool matches(const MSG& msg, HWND filter, UINT filterMin, UINT filterMax) {
  if (filter && !(msg.hwnd == filter)) return false;
  if (filterMin == 0 && filterMax == 0) return true;
  return msg.message >= filterMin && msg.message <= filterMax;
}

bool takePosted(HWND filter, UINT filterMin, UINT filterMax, MSG* msg) {
  auto& posted = theQueue().posted;
  for (size_t i = 0; i < posted.size(); ++i) {
    if (!matches(posted[i], filter, filterMin, filterMax)) continue;
    *msg = posted[i];
    posted.erase(i);
    // A posted key message has no character: only input from the backend does.
    keyState().lastKey = MSG{};
    return true;
  }
  return false;
}

bool takeInput(HWND filter, UINT filterMin, UINT filterMax, MSG* msg) {
  auto& input = theQueue().input;
  for (size_t i = 0; i < input.size(); ++i) {
    const QueuedInput& queued = input[i];
    if (!matches(queued.msg, filter, filterMin, filterMax)) continue;
    *msg = queued.msg;
    // Key state follows the message retrieved last, as the program's accelerators expect.
    KeyState& keys = keyState();
    keys.keyModifiers = queued.modifiers;
    keys.lastKey = queued.msg;
    keys.lastKeyCharacter = queued.character;
    input.erase(i);
    return true;
  }
  return false;
}

void queueInput(const Window& w, UINT message, WPARAM wParam, LPARAM lParam, uint16_t modifiers,
                char32_t character = 0) {
  MSG msg{};
  msg.hwnd = w.handle;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  theQueue().input.push_back(QueuedInput{msg, modifiers, character});
}

// The byte WM_CHAR carries for a key press: the control characters of the keys that have one, else the
// character the backend says the key types. Ctrl and Alt make a key a command, never a character.
bool characterByte(WPARAM key, char32_t character, uint16_t modifiers, unsigned char* byte) {
  if (modifiers & (BackendCtrl | BackendAlt)) return false;
  switch (key) {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
      *byte = static_cast<unsigned char>(key);
      return true;
    default:
      // Control characters are the four keys above or nothing: a backend's other ones are not typing.
      return character >= 0x20 && character != 0x7F && codepage::UnicodeToWindows1252(character, byte);
  }
}

void handleMouse(const BackendEvent& event) {
  Window* w = findByNative(event.window);
  // A window under a modal one (or disabled by the program) takes no mouse input at all.
  if (!w || !w->visible || !w->enabled) return;
  if (event.type == BackendEvent::MouseDown) keyState().altAlone = false;
  if (event.y < w->clientY) {
    if (event.type == BackendEvent::MouseDown && event.button == 1) {
      // The one call up from the queue: the menu mode runs its own loop on the pump below.
      trackMenuFromMouse(w->handle, event.x, event.y);
    } else if (event.type == BackendEvent::MouseMove) {
      SetCursor(arrowCursor());
    }
    return;
  }
  LPARAM point = MAKELONG(int16_t(event.x - w->clientX), int16_t(event.y - w->clientY));
  UINT message;
  switch (event.type) {
    case BackendEvent::MouseMove:
      // The class cursor, as the window manager would set it before the program sees the move.
      if (w->cursor) SetCursor(w->cursor);
      message = WM_MOUSEMOVE;
      break;
    case BackendEvent::MouseDown:
      if (event.button == 2) return;
      message = event.button == 3 ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
      break;
    default:
      if (event.button == 2) return;
      message = event.button == 3 ? WM_RBUTTONUP : WM_LBUTTONUP;
      break;
  }
  queueInput(*w, message, 0, point, event.modifiers);
}

void handleKey(const BackendEvent& event) {
  Window* w = event.window ? findByNative(event.window) : activeWindow();
  if (!w || !w->visible || !w->enabled) return;
  bool down = event.type == BackendEvent::KeyDown;
  bool alt = event.modifiers & BackendAlt;
  KeyState& s = keyState();
  if (event.key == 0) {
    // Text without a key press of its own: only its character arrives.
    s.altAlone = false;
    unsigned char byte;
    if (down && characterByte(0, event.character, event.modifiers, &byte)) {
      queueInput(*w, WM_CHAR, byte, kKeyRepeatOnce, event.modifiers);
    }
    return;
  }
  if (down) s.altAlone = event.key == VK_MENU;
  bool system = alt || event.key == VK_MENU || event.key == VK_F10;
  UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  LPARAM flags = kKeyRepeatOnce | (alt ? kKeyAltHeld : 0) | (down ? 0 : kKeyReleased);
  queueInput(*w, message, event.key, flags, event.modifiers, down ? event.character : 0);
}

void handleBackendEvent(const BackendEvent& event) {
  switch (event.type) {
    case BackendEvent::MouseMove:
    case BackendEvent::MouseDown:
    case BackendEvent::MouseUp:
      handleMouse(event);
      break;
    case BackendEvent::KeyDown:
    case BackendEvent::KeyUp:
      handleKey(event);
      break;
    case BackendEvent::Close:
      if (Window* w = findByNative(event.window); w && w->enabled) closeAsButton(w->handle);
      break;
    case BackendEvent::Expose:
      if (Window* w = findByNative(event.window)) {
        // What was uncovered is shown again and, as on any desktop, drawn again by the program: it
        // erases with the class brush and paints (WM_PAINT), so the picture never outlives the objects it
        // was drawn with.
        if (event.w > 0 && event.h > 0) {
          w->surface.markDirty(event.x, event.y, event.x + event.w, event.y + event.h);
          RECT area{int16_t(event.x - w->clientX), int16_t(event.y - w->clientY),
                    int16_t(event.x + event.w - w->clientX), int16_t(event.y + event.h - w->clientY)};
          invalidateClient(*w, &area, true);
        } else {
          w->surface.markDirty(0, 0, w->surface.width, w->surface.height);
          invalidateClient(*w, nullptr, true);
        }
      }
      break;
    case BackendEvent::Quit:
      theQueue().inputEnded = true;
      break;
    case BackendEvent::FocusIn:
    case BackendEvent::FocusOut:
      // An Alt pressed before the focus moved (Alt+Tab) is no Alt alone: its release, if it ever comes,
      // must not open the menu bar.
      keyState().altAlone = false;
      // Sent, as the focus change happens now: a key held down then will not come up in this window.
      if (Window* w = findByNative(event.window)) {
        SendMessage(w->handle, event.type == BackendEvent::FocusIn ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0);
      }
      break;
    case BackendEvent::Readable:   // served inside waitBackendEvent, never seen here
      break;
  }
}

// Once no input will ever come, the windows are closed one by one, topmost first, as the close button
// would. Returns false when every window has been asked already.
bool closeNextWindow() {
  const auto order = windowRegistry().zOrder;
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Window* w = findWindowRecord(*it);
    if (!w || w->closeRequested) continue;
    w->closeRequested = true;
    closeAsButton(w->handle);
    return true;
  }
  return false;
}

}  // namespace

bool waitBackendEvent(BackendEvent* event) {
  Queue& s = theQueue();
  Backend* backend = currentBackend();
  if (!s.returnedEvents.empty()) {
    *event = s.returnedEvents.front();
    s.returnedEvents.pop_front();
    return true;
  }
  if (s.inputEnded) return false;
  for (;;) {
    presentAll();
    if (!backend->waitEvent(backend->self, event) || event->type == BackendEvent::Quit) {
      s.inputEnded = true;
      return false;
    }
    if (event->type != BackendEvent::Readable) return true;
    // Requests of other instances are served wherever the program waits: its own loop, a modal box or
    // a menu. They change nothing the program sees.
    KernelFdReadable(event->fd);
  }
}

void returnBackendEvent(const BackendEvent& event) { theQueue().returnedEvents.push_front(event); }

bool nextMessage(MSG* msg, HWND filter, UINT filterMin, UINT filterMax) {
  Queue& s = theQueue();
  for (;;) {
    if (takePosted(filter, filterMin, filterMax, msg)) return msg->message != WM_QUIT;
    if (s.quitPosted) {
      s.quitPosted = false;
      *msg = MSG{};
      msg->message = WM_QUIT;
      msg->wParam = WPARAM(s.quitCode);
      return false;
    }
    if (takeInput(filter, filterMin, filterMax, msg)) return true;
    MSG paint{};
    paint.message = WM_PAINT;
    if (matches(paint, HWND(), filterMin, filterMax)) {
      if (Window* w = windowNeedingPaint(filter)) {
        paint.hwnd = w->handle;
        *msg = paint;
        return true;
      }
    }
    BackendEvent event;
    if (waitBackendEvent(&event)) {
      handleBackendEvent(event);
      continue;
    }
    if (!closeNextWindow()) {
      // Every window was asked to close and the program still runs: end it the ordinary way.
      *msg = MSG{};
      msg->message = WM_QUIT;
      return false;
    }
  }
}

// Posted, not sent: the close arrives as a message of the queue, so that a modal loop sees its window end
// (EndDialog) as soon as the message is handled instead of waiting inside for the next input.
void closeAsButton(HWND hwnd) { PostMessage(hwnd, WM_CLOSE, 0, 0); }

void resetQueue() {
  theQueue() = Queue{};
  resetKeys();
}

}  // namespace user

using namespace user;

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (!msg) return FALSE;
  if (!started()) {
    *msg = MSG{};
    msg->message = WM_QUIT;
    return FALSE;
  }
  // Nothing can hold a destroyed window's record any more: a modal window's ends here, not at exit.
  freeDestroyedRecords();
  return nextMessage(msg, hwnd, filterMin, filterMax) ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || msg->message != WM_KEYDOWN || !started()) return FALSE;
  const KeyState& s = keyState();
  // Only the key message retrieved last is known to the queue with its character.
  const MSG& last = s.lastKey;
  if (last.message != msg->message || !(last.hwnd == msg->hwnd) || last.wParam != msg->wParam ||
      last.lParam != msg->lParam) {
    return FALSE;
  }
  unsigned char byte;
  if (!characterByte(msg->wParam, s.lastKeyCharacter, s.keyModifiers, &byte)) return FALSE;
  return PostMessage(msg->hwnd, WM_CHAR, byte, msg->lParam);
}

LONG DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  Window* w = findWindowRecord(msg->hwnd);
  if (!w || !w->proc) return 0;
  return callWindowProcedure(w->proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!started() || (hwnd && !IsWindow(hwnd))) return FALSE;
  MSG msg{};
  msg.hwnd = hwnd;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  theQueue().posted.push_back(msg);
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  if (!started()) return;
  theQueue().quitPosted = true;
  theQueue().quitCode = exitCode;
}
