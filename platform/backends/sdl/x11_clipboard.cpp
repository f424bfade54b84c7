// The X selection protocol for the clipboard, as a requestor (Paste) and as an owner (Copy).
#include "x11_clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "sdl_input.h"

namespace {

using Clock = std::chrono::steady_clock;

// Texts longer than this are served in increments of at most this size.
constexpr size_t kIncrement = 64 * 1024;
// A requestor that takes no increment for this long has gone away without saying so.
constexpr auto kRequestorPatience = std::chrono::seconds(5);
// Reads take turns over these properties of our window, so that the late answer to a read given up
// never lands where the next read looks.
constexpr int kReadSlots = 4;
// How long closing waits for transfers under way to end, so that no other program is left waiting in
// the middle of one for a window that has gone.
constexpr auto kClosingPatience = std::chrono::seconds(2);

std::string Latin1ToUtf8(const unsigned char* bytes, size_t count) {
  std::string utf8;
  utf8.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    unsigned char c = bytes[i];
    if (c < 0x80) {
      utf8 += char(c);
    } else {
      utf8 += char(0xC0 | (c >> 6));
      utf8 += char(0x80 | (c & 0x3F));
    }
  }
  return utf8;
}

// STRING is Latin-1: characters beyond it, and bytes that are no UTF-8, become '?'.
std::string Utf8ToLatin1(const std::string& utf8) {
  std::string latin1;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = uint8_t(utf8[i]);
    if (c < 0x80) {
      latin1 += char(c);
      ++i;
      continue;
    }
    size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    uint32_t code = length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
    size_t n = 1;
    while (n < length && i + n < utf8.size() && (uint8_t(utf8[i + n]) & 0xC0) == 0x80)
      code = code << 6 | (uint8_t(utf8[i + n++]) & 0x3F);
    latin1 += n == length && length == 2 && code >= 0x80 && code <= 0xFF ? char(code) : '?';
    i += n;
  }
  return latin1;
}

// One of our texts on its way to a requestor in increments.
struct Outgoing {
  Window requestor;
  Atom property;
  Atom type;
  std::string data;
  size_t sent = 0;
  Clock::time_point lastStep;
};

enum class Answer { Text, Refused, Silent };

}  // namespace

struct X11Clipboard::Impl {
  Display* x = nullptr;
  Window window = 0;
  Atom clipboard, targets, multiple, timestamp, utf8String, text, incr, atomPair, timeProperty;
  Atom slots[kReadSlots];
  int nextSlot = 0;
  Atom reading = None;   // the slot a read is waiting on
  std::set<Atom> draining;   // slots where an owner still sends increments nobody reads
  size_t increment = kIncrement;

  // What we offer, and since when; index 0 is CLIPBOARD, 1 PRIMARY.
  std::string offered;
  bool owns[2] = {false, false};
  Time ownedSince[2] = {CurrentTime, CurrentTime};
  std::vector<Outgoing> outgoing;

  ~Impl() {
    if (x == nullptr) return;
    finishTransfers();
    XDestroyWindow(x, window);
    XCloseDisplay(x);
  }

  // Until they end, or the other side has been silent for PatienceMs (it may be stopped, or gone).
  void finishTransfers() {
    const auto deadline = Clock::now() + kClosingPatience;
    auto lastHeard = Clock::now();
    while (!draining.empty() || !outgoing.empty()) {
      const auto now = Clock::now();
      if (now >= deadline || now - lastHeard > std::chrono::milliseconds(PatienceMs)) break;
      while (XPending(x) > 0) {
        XEvent e;
        XNextEvent(x, &e);
        handle(e);
        lastHeard = Clock::now();
      }
      if (draining.empty() && outgoing.empty()) break;
      pollfd fd{ConnectionNumber(x), POLLIN, 0};
      poll(&fd, 1, 50);
    }
  }

  int selectionIndex(Atom selection) const {
    return selection == clipboard ? 0 : selection == XA_PRIMARY ? 1 : -1;
  }
  bool isSlot(Atom property) const { return std::find(slots, slots + kReadSlots, property) != slots + kReadSlots; }

  // Handles events until one satisfies `wanted` (then in *found) or `patience` has passed.
  bool await(const std::function<bool(const XEvent&)>& wanted, XEvent* found, std::chrono::milliseconds patience) {
    const auto deadline = Clock::now() + patience;
    for (;;) {
      while (XPending(x) > 0) {
        XEvent e;
        XNextEvent(x, &e);
        if (wanted(e)) {
          *found = e;
          return true;
        }
        handle(e);
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      pollfd fd{ConnectionNumber(x), POLLIN, 0};
      poll(&fd, 1, int(left) + 1);
    }
  }

  // The server's time now, from a change to our own window: selections are taken and asked for with a
  // real time, so that late answers and stale requests can be told from current ones.
  Time serverTime() {
    unsigned char none = 0;
    XChangeProperty(x, window, timeProperty, XA_INTEGER, 8, PropModeAppend, &none, 0);
    XEvent e;
    bool seen = await(
        [this](const XEvent& ev) {
          return ev.type == PropertyNotify && ev.xproperty.window == window && ev.xproperty.atom == timeProperty;
        },
        &e, std::chrono::seconds(1));
    return seen ? e.xproperty.time : CurrentTime;
  }

  void handle(const XEvent& e) {
    switch (e.type) {
      case SelectionRequest:
        answer(e.xselectionrequest);
        break;
      case SelectionClear: {
        int index = selectionIndex(e.xselectionclear.selection);
        if (index >= 0 && e.xselectionclear.window == window) owns[index] = false;
        if (!owns[0] && !owns[1]) offered.clear();
        break;
      }
      case PropertyNotify:
        if (e.xproperty.window == window) {
          // An answer nobody waits for any more, or the next increment of one: taking it away lets its
          // owner go on and finish.
          if (e.xproperty.state == PropertyNewValue && isSlot(e.xproperty.atom) && e.xproperty.atom != reading)
            drain(e.xproperty.atom);
        } else if (e.xproperty.state == PropertyDelete) {
          sendNext(e.xproperty.window, e.xproperty.atom);
        }
        break;
      case SelectionNotify:
        // The late answer to a read given up.
        if (e.xselection.requestor == window && e.xselection.property != None &&
            e.xselection.property != reading && isSlot(e.xselection.property))
          drain(e.xselection.property);
        break;
      case DestroyNotify:
        std::erase_if(outgoing, [&](const Outgoing& o) { return o.requestor == e.xdestroywindow.window; });
        break;
      default:
        break;
    }
  }

  // Takes away what an owner put on a slot nobody reads, noting where increments are still to come.
  void drain(Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, window, property, 0, 0, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success) {
      if (data != nullptr) XFree(data);
      if (type == incr) draining.insert(property);                // a late answer, in increments
      else if (type != None && after == 0) draining.erase(property);   // the empty part that ends them
    }
    XDeleteProperty(x, window, property);
  }

  // --- Owner ---

  void answer(const XSelectionRequestEvent& request) {
    XEvent reply{};
    XSelectionEvent& r = reply.xselection;
    r.type = SelectionNotify;
    r.display = x;
    r.requestor = request.requestor;
    r.selection = request.selection;
    r.target = request.target;
    r.time = request.time;
    r.property = None;
    // Requestors of the last century name no property: the target is the property then.
    Atom property = request.property != None ? request.property : request.target;
    int index = selectionIndex(request.selection);
    bool current = index >= 0 && owns[index] && request.owner == window &&
                   (request.time == CurrentTime || ownedSince[index] == CurrentTime ||
                    request.time >= ownedSince[index]);
    if (current && convert(request.requestor, request.target, property, ownedSince[index], true))
      r.property = property;
    XSendEvent(x, request.requestor, False, NoEventMask, &reply);
  }

  // Puts our text, as `target`, into the requestor's property; false when we have no such form of it.
  bool convert(Window requestor, Atom target, Atom property, Time since, bool multipleAllowed) {
    if (target == targets) {
      std::vector<Atom> list = {targets, multiple, timestamp};
      if (!offered.empty()) list.insert(list.end(), {utf8String, text, XA_STRING});
      XChangeProperty(x, requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(list.data()), int(list.size()));
      return true;
    }
    if (target == timestamp) {
      long time = long(since);
      XChangeProperty(x, requestor, property, XA_INTEGER, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(&time), 1);
      return true;
    }
    if (target == multiple && multipleAllowed) return convertMultiple(requestor, property, since);
    if (offered.empty()) return false;
    if (target == utf8String || target == text) {
      put(requestor, property, utf8String, offered);
      return true;
    }
    if (target == XA_STRING) {
      put(requestor, property, XA_STRING, Utf8ToLatin1(offered));
      return true;
    }
    return false;
  }

  // MULTIPLE: the property holds pairs of target and property; each pair we cannot convert gets None.
  bool convertMultiple(Window requestor, Atom property, Time since) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, requestor, property, 0, 1024, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) != Success ||
        data == nullptr || format != 32) {
      if (data != nullptr) XFree(data);
      return false;
    }
    // Xlib hands 32-bit items over as longs.
    std::vector<Atom> pairs(reinterpret_cast<Atom*>(data), reinterpret_cast<Atom*>(data) + (count & ~1ul));
    XFree(data);
    for (size_t i = 0; i + 1 < pairs.size(); i += 2)
      if (pairs[i + 1] == None || !convert(requestor, pairs[i], pairs[i + 1], since, false)) pairs[i + 1] = None;
    XChangeProperty(x, requestor, property, atomPair, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(pairs.data()), int(pairs.size()));
    return true;
  }

  void put(Window requestor, Atom property, Atom type, const std::string& data) {
    if (data.size() <= increment) {
      XChangeProperty(x, requestor, property, type, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
      return;
    }
    // In increments: each time the requestor deletes the property, the next part goes there, and an
    // empty one ends the transfer. We hear of its deletions, and of its window's end, on our connection.
    XSelectInput(x, requestor, PropertyChangeMask | StructureNotifyMask);
    long size = long(data.size());
    XChangeProperty(x, requestor, property, incr, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&size),
                    1);
    outgoing.push_back(Outgoing{requestor, property, type, data, 0, Clock::now()});
  }

  void sendNext(Window requestor, Atom property) {
    auto it = std::find_if(outgoing.begin(), outgoing.end(),
                           [&](const Outgoing& o) { return o.requestor == requestor && o.property == property; });
    if (it == outgoing.end()) return;
    size_t n = std::min(increment, it->data.size() - it->sent);
    XChangeProperty(x, requestor, property, it->type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(it->data.data() + it->sent), int(n));
    it->sent += n;
    it->lastStep = Clock::now();
    if (n == 0) finish(it);
  }

  void finish(std::vector<Outgoing>::iterator it) {
    Window requestor = it->requestor;
    outgoing.erase(it);
    bool more = std::any_of(outgoing.begin(), outgoing.end(), [&](const Outgoing& o) { return o.requestor == requestor; });
    if (!more) XSelectInput(x, requestor, NoEventMask);
  }

  void dropSilentRequestors() {
    const auto now = Clock::now();
    for (auto it = outgoing.begin(); it != outgoing.end();) {
      if (now - it->lastStep < kRequestorPatience) {
        ++it;
        continue;
      }
      Window requestor = it->requestor;
      it = outgoing.erase(it);
      if (std::none_of(outgoing.begin(), outgoing.end(), [&](const Outgoing& o) { return o.requestor == requestor; }))
        XSelectInput(x, requestor, NoEventMask);
    }
  }

  // --- Requestor ---

  // Asks the owner for the selection as `target` into `property` and reads the answer, keeping at most
  // limit + 1 bytes (enough to know that the text is longer than the limit).
  Answer fetch(Atom target, Atom property, Time time, size_t limit, std::string* bytes) {
    XConvertSelection(x, clipboard, target, property, window, time);
    XEvent e;
    bool answered = await(
        [&](const XEvent& ev) {
          // Some owners answer with no time of their own (CurrentTime) instead of the request's.
          return ev.type == SelectionNotify && ev.xselection.requestor == window &&
                 ev.xselection.selection == clipboard &&
                 (ev.xselection.time == time || ev.xselection.time == CurrentTime);
        },
        &e, std::chrono::milliseconds(PatienceMs));
    if (!answered) return Answer::Silent;
    if (e.xselection.property == None) return Answer::Refused;
    Atom type = None;
    bool last = false;
    if (!take(property, limit, bytes, &type, &last)) return Answer::Refused;
    if (type != incr) return Answer::Text;
    // In increments: deleting the property (which take() did) asks for the first.
    while (bytes->size() <= limit) {
      bool arrived = await(
          [&](const XEvent& ev) {
            return ev.type == PropertyNotify && ev.xproperty.window == window && ev.xproperty.atom == property &&
                   ev.xproperty.state == PropertyNewValue;
          },
          &e, std::chrono::milliseconds(PatienceMs));
      if (!arrived || !take(property, limit, bytes, &type, &last)) {
        draining.insert(property);
        return Answer::Silent;
      }
      if (last) return Answer::Text;
    }
    // Enough to know the text is too long; the remaining increments are drained as they come.
    draining.insert(property);
    return Answer::Text;
  }

  // Reads what the property holds, up to limit + 1 bytes in all, and deletes it (which tells the owner
  // it was read). *last: the property was empty, the end of an incremental transfer.
  bool take(Atom property, size_t limit, std::string* bytes, Atom* type, bool* last) {
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const size_t wanted = limit + 1 - std::min(limit + 1, bytes->size());
    // In 32-bit units, as the protocol counts.
    long length = long((wanted + 3) / 4);
    int status = XGetWindowProperty(x, window, property, 0, length, False, AnyPropertyType, type, &format, &count,
                                    &after, &data);
    XDeleteProperty(x, window, property);
    if (status != Success) return false;
    *last = count == 0 && after == 0;
    if (*type != incr && format == 8 && data != nullptr)
      bytes->append(reinterpret_cast<char*>(data), std::min<size_t>(count, wanted));
    if (data != nullptr) XFree(data);
    return *type == incr || format == 8 || *last;
  }
};

std::unique_ptr<X11Clipboard> X11Clipboard::open() {
  Display* x = XOpenDisplay(nullptr);
  if (x == nullptr) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->x = x;
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  impl->window = XCreateWindow(x, DefaultRootWindow(x), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                               CopyFromParent, CWEventMask, &attributes);
  const char* names[] = {"CLIPBOARD", "TARGETS", "MULTIPLE", "TIMESTAMP", "UTF8_STRING", "TEXT", "INCR",
                         "ATOM_PAIR", "TALLIX_TIME", "TALLIX_CLIPBOARD_0", "TALLIX_CLIPBOARD_1",
                         "TALLIX_CLIPBOARD_2", "TALLIX_CLIPBOARD_3"};
  Atom atoms[std::size(names)];
  XInternAtoms(x, const_cast<char**>(names), int(std::size(names)), False, atoms);
  Impl& s = *impl;
  s.clipboard = atoms[0], s.targets = atoms[1], s.multiple = atoms[2], s.timestamp = atoms[3];
  s.utf8String = atoms[4], s.text = atoms[5], s.incr = atoms[6], s.atomPair = atoms[7], s.timeProperty = atoms[8];
  std::copy(atoms + 9, atoms + 9 + kReadSlots, s.slots);
  // One increment must fit into a request, with room for the request's own header.
  long maxRequest = XExtendedMaxRequestSize(x);
  if (maxRequest == 0) maxRequest = XMaxRequestSize(x);
  s.increment = std::min(kIncrement, size_t(maxRequest) * 4 - 1024);
  return std::unique_ptr<X11Clipboard>(new X11Clipboard(std::move(impl)));
}

X11Clipboard::X11Clipboard(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
X11Clipboard::~X11Clipboard() = default;

int X11Clipboard::descriptor() const { return ConnectionNumber(impl_->x); }

void X11Clipboard::serve() {
  Impl& s = *impl_;
  s.dropSilentRequestors();
  // XPending sends what we wrote and takes in what arrived, also what the library read while it wrote:
  // when it finds nothing, nothing waits unseen behind the descriptor.
  while (XPending(s.x) > 0) {
    XEvent e;
    XNextEvent(s.x, &e);
    s.handle(e);
  }
}

bool X11Clipboard::read(std::string* utf8, size_t limit) {
  Impl& s = *impl_;
  // Another program may have just taken the clipboard from us: hear of that first.
  serve();
  if (s.owns[0]) {
    utf8->assign(s.offered, 0, Utf8Prefix(s.offered, limit));
    return !utf8->empty();
  }
  // Nobody holds the clipboard: nothing to ask.
  if (XGetSelectionOwner(s.x, s.clipboard) == None) {
    serve();
    return false;
  }
  const Time time = s.serverTime();
  const Atom property = s.slots[s.nextSlot];
  s.nextSlot = (s.nextSlot + 1) % kReadSlots;
  s.reading = property;
  s.draining.erase(property);
  XDeleteProperty(s.x, s.window, property);
  // One question in the usual case: UTF-8, and Latin-1 only from an owner that refuses UTF-8.
  std::string bytes;
  bool latin1 = false;
  Answer answer = s.fetch(s.utf8String, property, time, limit, &bytes);
  if (answer == Answer::Refused) {
    bytes.clear();
    latin1 = true;
    answer = s.fetch(XA_STRING, property, time, limit, &bytes);
  }
  s.reading = None;
  // Given up: the owner may have written its answer (or the header of one in increments) just now, and
  // waits for it to be taken away before it does anything else.
  if (answer == Answer::Silent) s.drain(property);
  serve();
  if (answer != Answer::Text) return false;
  std::string text =
      latin1 ? Latin1ToUtf8(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) : std::move(bytes);
  text.resize(Utf8Prefix(text, limit));
  *utf8 = std::move(text);
  return !utf8->empty();
}

void X11Clipboard::write(const std::string& utf8) {
  Impl& s = *impl_;
  const Time time = s.serverTime();
  s.offered = utf8;
  for (Atom selection : {s.clipboard, Atom(XA_PRIMARY)}) {
    int index = s.selectionIndex(selection);
    XSetSelectionOwner(s.x, selection, s.window, time);
    s.owns[index] = XGetSelectionOwner(s.x, selection) == s.window;
    s.ownedSince[index] = time;
  }
  serve();
}
