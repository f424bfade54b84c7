// The X selection protocol for the clipboard, as a requestor (Paste) and as an owner (Copy).
#include "x11_clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "sdl_input.h"

namespace {

using Clock = std::chrono::steady_clock;

// Texts longer than this are served in increments of at most this size.
constexpr size_t kIncrement = 64 * 1024;
// A requestor that takes no increment for this long has gone away without saying so.
constexpr auto kRequestorPatience = std::chrono::seconds(5);
// What is left of a transfer given up is taken away (so that its owner can finish and serve others)
// for this long after the paste began, and no longer: an owner that has not ended it by then is left
// alone, and the window it writes to is gone, so that nothing it does reaches us any more.
constexpr auto kDrainPatience = std::chrono::seconds(2);
// At most this many transfers given up are drained at once; the oldest goes when one more comes.
constexpr size_t kMaxDrains = 4;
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

// The outcome of one request. Refused: the owner said it has no text in the form asked for, or answered
// with what is no text. Silent: no whole answer before the deadline. Broken: a transfer in increments
// that turned into something else (an increment of another type, or one that is no text).
enum class Answer { Text, Refused, Silent, Broken };

struct Fetched {
  Answer answer = Answer::Silent;
  bool latin1 = false;        // the text is STRING, not UTF-8
  bool ongoing = false;       // the owner may still be writing to our window
  bool incremental = false;   // what it writes is the rest of a transfer in increments
};

// A requestor window of a read given up, whose owner may still write to it.
struct Drain {
  Window window;
  bool incremental;   // in the middle of a transfer in increments, or else waiting for a late answer
  Clock::time_point until;
};

}  // namespace

struct X11Clipboard::Impl {
  Display* x = nullptr;
  Window window = 0;   // the owner's window, for Copy
  Atom clipboard, targets, multiple, timestamp, utf8String, text, incr, atomPair, timeProperty, readProperty;
  // Each read asks on a window of its own, which goes when the read is over or its drain has ended: late
  // answers then never land where the next read looks, and an owner that goes on and on after we have
  // given up writes to a window that is no more.
  std::vector<Drain> drains;
  size_t increment = kIncrement;

  // What we offer, and since when; index 0 is CLIPBOARD, 1 PRIMARY.
  std::string offered;
  bool owns[2] = {false, false};
  Time ownedSince[2] = {CurrentTime, CurrentTime};
  std::vector<Outgoing> outgoing;

  ~Impl() {
    if (x == nullptr) return;
    finishTransfers();
    for (const Drain& d : drains) XDestroyWindow(x, d.window);
    XDestroyWindow(x, window);
    XCloseDisplay(x);
  }

  // Until they end, their drains give up, or the other side has been silent for PatienceMs (it may be
  // stopped, or gone).
  void finishTransfers() {
    const auto deadline = Clock::now() + kClosingPatience;
    auto lastHeard = Clock::now();
    for (;;) {
      endExpiredDrains();
      if (drains.empty() && outgoing.empty()) break;
      const auto now = Clock::now();
      if (now >= deadline || now - lastHeard > std::chrono::milliseconds(PatienceMs)) break;
      while (XPending(x) > 0) {
        XEvent e;
        XNextEvent(x, &e);
        handle(e);
        lastHeard = Clock::now();
      }
      pollfd fd{ConnectionNumber(x), POLLIN, 0};
      poll(&fd, 1, 50);
    }
  }

  int selectionIndex(Atom selection) const {
    return selection == clipboard ? 0 : selection == XA_PRIMARY ? 1 : -1;
  }

  // Handles events until one satisfies `wanted` (then in *found) or the deadline has passed.
  bool await(const std::function<bool(const XEvent&)>& wanted, XEvent* found, Clock::time_point deadline) {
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
      auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      pollfd fd{ConnectionNumber(x), POLLIN, 0};
      poll(&fd, 1, int(left));
    }
  }

  // The server's time now, from a change to a window of ours that reports its property changes:
  // selections are taken and asked for with a real time, so that late answers and stale requests can be
  // told from current ones. CurrentTime when the server has not said by the deadline.
  Time serverTime(Window on, Clock::time_point deadline) {
    unsigned char none = 0;
    XChangeProperty(x, on, timeProperty, XA_INTEGER, 8, PropModeAppend, &none, 0);
    XEvent e;
    bool seen = await(
        [&](const XEvent& ev) {
          return ev.type == PropertyNotify && ev.xproperty.window == on && ev.xproperty.atom == timeProperty;
        },
        &e, deadline);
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
        if (isDrain(e.xproperty.window)) {
          if (e.xproperty.state == PropertyNewValue && e.xproperty.atom == readProperty) drain(e.xproperty.window);
        } else if (e.xproperty.window != window && e.xproperty.state == PropertyDelete) {
          sendNext(e.xproperty.window, e.xproperty.atom);
        }
        break;
      case SelectionNotify:
        // The late answer to a read given up.
        if (e.xselection.property != None && isDrain(e.xselection.requestor)) drain(e.xselection.requestor);
        break;
      case DestroyNotify:
        std::erase_if(outgoing, [&](const Outgoing& o) { return o.requestor == e.xdestroywindow.window; });
        break;
      default:
        break;
    }
  }

  // --- Drains ---

  bool isDrain(Window w) const {
    return std::any_of(drains.begin(), drains.end(), [&](const Drain& d) { return d.window == w; });
  }

  void startDrain(Window w, bool incremental, Clock::time_point until) {
    if (drains.size() >= kMaxDrains) endDrain(drains.begin());
    drains.push_back(Drain{w, incremental, until});
    // The owner may have written its answer (or the next increment) just now, and waits for it to be
    // taken away before it does anything else.
    drain(w);
  }

  void endDrain(std::vector<Drain>::iterator it) {
    XDestroyWindow(x, it->window);
    drains.erase(it);
  }

  void endExpiredDrains() {
    const auto now = Clock::now();
    std::erase_if(drains, [&](const Drain& d) {
      if (now < d.until) return false;
      XDestroyWindow(x, d.window);
      return true;
    });
  }

  // Takes away what the owner put on a drain's window; the drain ends with the answer in one piece, with
  // the empty increment that ends a transfer, and when its time is up.
  void drain(Window w) {
    auto it = std::find_if(drains.begin(), drains.end(), [&](const Drain& d) { return d.window == w; });
    if (it == drains.end()) return;
    if (Clock::now() >= it->until) {
      endDrain(it);
      return;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    int status = XGetWindowProperty(x, w, readProperty, 0, 0, False, AnyPropertyType, &type, &format, &count, &after,
                                    &data);
    if (data != nullptr) XFree(data);
    if (status != Success || type == None) return;
    XDeleteProperty(x, w, readProperty);
    if (type == incr) it->incremental = true;   // a late answer, in increments
    else if (!it->incremental || after == 0) endDrain(it);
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

  // The forms of text we take, and how they are encoded; anything else an owner answers with (a picture,
  // say) is no text.
  bool isText(Atom type) const { return type == utf8String || type == XA_STRING; }

  // Asks the owner for the selection as `target` onto window `on` and reads the answer by the deadline,
  // keeping at most limit + 1 bytes (enough to know that the text is longer than the limit).
  Fetched fetch(Window on, Atom target, Time time, Clock::time_point deadline, size_t limit, std::string* bytes) {
    Fetched f;
    XConvertSelection(x, clipboard, target, readProperty, on, time);
    XEvent e;
    bool answered = await(
        [&](const XEvent& ev) {
          // Some owners answer with no time of their own (CurrentTime) instead of the request's.
          return ev.type == SelectionNotify && ev.xselection.requestor == on &&
                 ev.xselection.selection == clipboard &&
                 (ev.xselection.time == time || ev.xselection.time == CurrentTime);
        },
        &e, deadline);
    if (!answered) {
      f.ongoing = true;   // its answer may come yet
      return f;
    }
    f.answer = Answer::Refused;
    if (e.xselection.property == None) return f;
    Piece piece = take(on, limit, bytes);
    if (piece.type == incr) {
      readIncrements(on, deadline, limit, bytes, &f);
    } else if (piece.ok && isText(piece.type) && piece.format == 8) {
      f.answer = Answer::Text;
      f.latin1 = piece.type == XA_STRING;
    } else {
      bytes->clear();
    }
    return f;
  }

  // The increments that follow an INCR header: deleting the property (which take() did) asks for each.
  // They must all be text of one type.
  void readIncrements(Window on, Clock::time_point deadline, size_t limit, std::string* bytes, Fetched* f) {
    f->ongoing = f->incremental = true;
    f->answer = Answer::Silent;
    Atom type = None;
    while (bytes->size() <= limit) {
      XEvent e;
      bool arrived = await(
          [&](const XEvent& ev) {
            return ev.type == PropertyNotify && ev.xproperty.window == on && ev.xproperty.atom == readProperty &&
                   ev.xproperty.state == PropertyNewValue;
          },
          &e, deadline);
      if (!arrived) return;
      Piece piece = take(on, limit, bytes);
      if (piece.ok && piece.last) {
        f->answer = Answer::Text;
        f->ongoing = false;
        f->latin1 = type == XA_STRING;
        return;
      }
      if (!piece.ok || !isText(piece.type) || piece.format != 8 || (type != None && piece.type != type)) {
        f->answer = Answer::Broken;
        return;
      }
      type = piece.type;
    }
    // Enough to know the text is too long; the remaining increments are drained as they come.
    f->answer = Answer::Text;
    f->latin1 = type == XA_STRING;
  }

  struct Piece {
    bool ok = false;
    Atom type = None;
    int format = 0;
    bool last = false;   // the property was empty: the end of a transfer in increments
  };

  // Reads what the property holds, up to limit + 1 bytes in all (text only: 8-bit items of a text type),
  // and deletes it (which tells the owner it was read).
  Piece take(Window on, size_t limit, std::string* bytes) {
    Piece piece;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const size_t wanted = limit + 1 - std::min(limit + 1, bytes->size());
    // In 32-bit units, as the protocol counts.
    long length = long((wanted + 3) / 4);
    int status = XGetWindowProperty(x, on, readProperty, 0, length, False, AnyPropertyType, &piece.type,
                                    &piece.format, &count, &after, &data);
    XDeleteProperty(x, on, readProperty);
    piece.ok = status == Success && piece.type != None;
    piece.last = piece.ok && count == 0 && after == 0;
    if (piece.ok && isText(piece.type) && piece.format == 8 && data != nullptr)
      bytes->append(reinterpret_cast<char*>(data), std::min<size_t>(count, wanted));
    if (data != nullptr) XFree(data);
    return piece;
  }
};

std::unique_ptr<X11Clipboard> X11Clipboard::open() {
  Display* x = XOpenDisplay(nullptr);
  if (x == nullptr) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->x = x;
  // It hears of nothing but what is sent to an owner: only write() asks for its property changes, and
  // for as long as it takes to learn the time.
  impl->window = XCreateWindow(x, DefaultRootWindow(x), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                               CopyFromParent, 0, nullptr);
  const char* names[] = {"CLIPBOARD", "TARGETS", "MULTIPLE", "TIMESTAMP", "UTF8_STRING", "TEXT", "INCR",
                         "ATOM_PAIR", "TALLIX_TIME", "TALLIX_CLIPBOARD"};
  Atom atoms[std::size(names)];
  XInternAtoms(x, const_cast<char**>(names), int(std::size(names)), False, atoms);
  Impl& s = *impl;
  s.clipboard = atoms[0], s.targets = atoms[1], s.multiple = atoms[2], s.timestamp = atoms[3];
  s.utf8String = atoms[4], s.text = atoms[5], s.incr = atoms[6], s.atomPair = atoms[7], s.timeProperty = atoms[8];
  s.readProperty = atoms[9];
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
  s.endExpiredDrains();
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
  // One deadline for the whole read, whatever the owner does.
  const auto start = Clock::now();
  const auto deadline = start + std::chrono::milliseconds(PatienceMs);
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
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  const Window on = XCreateWindow(s.x, DefaultRootWindow(s.x), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                                  CopyFromParent, CWEventMask, &attributes);
  const Time time = s.serverTime(on, deadline);
  // One question in the usual case: UTF-8, and Latin-1 only from an owner that has no UTF-8 text.
  std::string bytes;
  Fetched f;
  if (time != CurrentTime) {
    f = s.fetch(on, s.utf8String, time, deadline, limit, &bytes);
    if (f.answer == Answer::Refused) f = s.fetch(on, XA_STRING, time, deadline, limit, &bytes);
  }
  if (f.ongoing) s.startDrain(on, f.incremental, start + kDrainPatience);
  else XDestroyWindow(s.x, on);
  serve();
  if (f.answer != Answer::Text) return false;
  std::string text =
      f.latin1 ? Latin1ToUtf8(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) : std::move(bytes);
  text.resize(Utf8Prefix(text, limit));
  *utf8 = std::move(text);
  return !utf8->empty();
}

void X11Clipboard::write(const std::string& utf8) {
  Impl& s = *impl_;
  XSelectInput(s.x, s.window, PropertyChangeMask);
  const Time time = s.serverTime(s.window, Clock::now() + std::chrono::seconds(1));
  XSelectInput(s.x, s.window, NoEventMask);
  s.offered = utf8;
  for (Atom selection : {s.clipboard, Atom(XA_PRIMARY)}) {
    int index = s.selectionIndex(selection);
    XSetSelectionOwner(s.x, selection, s.window, time);
    s.owns[index] = XGetSelectionOwner(s.x, selection) == s.window;
    s.ownedSince[index] = time;
  }
  serve();
}
