// A clipboard owner under the system tests' control. It takes CLIPBOARD with a text and serves it as
// UTF8_STRING, STRING and TEXT (and TARGETS), in one piece or, above 64 KiB, in increments, one transfer
// at a time as simple owners do: while a transfer is under way, other requests wait for it, so a
// requestor that leaves a transfer half done jams the clipboard for everybody. It prints one line to
// stdout for each request ("request TARGET") and for each transfer in increments that ends ("done").
// The other options make it misbehave as owners out there do.
//
//   system_clipboard_owner --text TEXT       serve TEXT
//   system_clipboard_owner --digits N        serve N digits, "1234567890" over and over
//   ... --stall                              take the clipboard and never answer
//   ... --latin1                             offer STRING (Latin-1) only, as old programs do
//   ... --late MS                            write each answer, then wait MS milliseconds before saying so
//   ... --increment N                        send texts of any size in increments of N bytes
//   ... --pause MS                           wait MS milliseconds before each increment (a trickle)
//   ... --type TYPE                          answer with the type TYPE (image/png, say), whatever was asked
//   ... --change-type TYPE                   the increments after the first have the type TYPE
//   ... --nested                             every increment is itself the header of a transfer in
//                                            increments, with no bytes
//   ... --endless                            the increments never end: the text comes over and over
//   ... --empty                              every increment is empty, and they never end
//   ... --insist MS                          when the requestor has not taken an increment for MS
//                                            milliseconds, write the next one all the same
//   ... --pass-on                            after the first increment, stop and let another client of
//                                            ours take the clipboard over
//
// It prints "ready" once it owns the clipboard, and ends when another program takes it over (except
// with --pass-on, where the new owner is its own).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kIncrement = 64 * 1024;

struct Transfer {
  bool active = false;
  Window requestor = 0;
  Atom property = None, type = None;
  size_t sent = 0;
  int increments = 0;
  Clock::time_point lastWrite;
};

Display* x;
Window window;
Atom clipboard, targets, utf8String, textAtom, incr;
std::string text;
bool latin1Only = false, nested = false, endless = false, empty = false, passOn = false, passedOn = false;
int lateMs = 0, pauseMs = 0, insistMs = 0;
size_t increment = kIncrement;
bool forceIncrements = false;
Atom answerType = None, laterType = None;
Transfer transfer;
std::deque<XSelectionRequestEvent> waiting;

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void Notify(const XSelectionRequestEvent& request, Atom property) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.property = property;
  reply.xselection.time = request.time;
  XSendEvent(x, request.requestor, False, NoEventMask, &reply);
  XFlush(x);
}

void Answer(const XSelectionRequestEvent& request) {
  char* name = XGetAtomName(x, request.target);
  Say(std::string("request ") + (name ? name : "?"));
  if (name) XFree(name);
  Atom property = request.property != None ? request.property : request.target;
  if (request.target == targets) {
    Atom list[] = {targets, XA_STRING, utf8String, textAtom};
    XChangeProperty(x, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(list), latin1Only ? 2 : 4);
  } else if (request.target == XA_STRING ||
             (!latin1Only && (request.target == utf8String || request.target == textAtom))) {
    Atom type = answerType != None ? answerType : request.target == textAtom ? XA_STRING : request.target;
    if (text.size() <= increment && !forceIncrements) {
      XChangeProperty(x, request.requestor, property, type, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    } else {
      XSelectInput(x, request.requestor, PropertyChangeMask);
      long size = long(text.size());
      XChangeProperty(x, request.requestor, property, incr, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(&size), 1);
      transfer = Transfer{true, request.requestor, property, type, 0, 0, Clock::now()};
    }
  } else {
    property = None;
  }
  if (lateMs > 0) {
    XFlush(x);
    usleep(useconds_t(lateMs) * 1000);
  }
  Notify(request, property);
}

void AnswerWaiting() {
  while (!transfer.active && !waiting.empty()) {
    XSelectionRequestEvent next = waiting.front();
    waiting.pop_front();
    Answer(next);
  }
}

// Another client, on a connection of its own, takes the clipboard; this one says no more.
void PassOn() {
  static Display* other = XOpenDisplay(nullptr);
  if (other == nullptr) return;
  Window its = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(other, XInternAtom(other, "CLIPBOARD", False), its, CurrentTime);
  XSync(other, False);
  passedOn = true;
  transfer.active = false;
  Say("passed on");
}

// The requestor took the last part away (or, with --insist, did not): the next one, or the empty part
// that ends the transfer.
void Continue() {
  if (pauseMs > 0) usleep(useconds_t(pauseMs) * 1000);
  Atom type = transfer.increments > 0 && laterType != None ? laterType : transfer.type;
  size_t n = 0;
  if (nested) {
    long size = long(text.size());
    XChangeProperty(x, transfer.requestor, transfer.property, incr, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&size), 1);
    n = 1;
  } else if (empty) {
    XChangeProperty(x, transfer.requestor, transfer.property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(""), 0);
    n = 1;
  } else {
    if (endless) transfer.sent %= text.size();
    n = std::min(increment, text.size() - transfer.sent);
    XChangeProperty(x, transfer.requestor, transfer.property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data() + transfer.sent), int(n));
    transfer.sent += n;
  }
  XFlush(x);
  ++transfer.increments;
  transfer.lastWrite = Clock::now();
  if (passOn && !passedOn) {
    PassOn();
    return;
  }
  if (n > 0) return;
  XSelectInput(x, transfer.requestor, NoEventMask);
  transfer.active = false;
  Say("done");
  AnswerWaiting();
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
  bool stall = false;
  auto atom = [](const char* name) { return XInternAtom(x, name, False); };
  const char* answerTypeName = nullptr;
  const char* laterTypeName = nullptr;
  for (int i = 1; i < argc; ++i) {
    const bool more = i + 1 < argc;
    if (std::strcmp(argv[i], "--text") == 0 && more) {
      text = argv[++i];
    } else if (std::strcmp(argv[i], "--digits") == 0 && more) {
      size_t n = std::strtoul(argv[++i], nullptr, 10);
      for (size_t k = 0; k < n; ++k) text += char('0' + (k + 1) % 10);
    } else if (std::strcmp(argv[i], "--stall") == 0) {
      stall = true;
    } else if (std::strcmp(argv[i], "--latin1") == 0) {
      latin1Only = true;
    } else if (std::strcmp(argv[i], "--late") == 0 && more) {
      lateMs = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--increment") == 0 && more) {
      increment = std::max(1ul, std::strtoul(argv[++i], nullptr, 10));
      forceIncrements = true;
    } else if (std::strcmp(argv[i], "--pause") == 0 && more) {
      pauseMs = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--type") == 0 && more) {
      answerTypeName = argv[++i];
    } else if (std::strcmp(argv[i], "--change-type") == 0 && more) {
      laterTypeName = argv[++i];
    } else if (std::strcmp(argv[i], "--nested") == 0) {
      nested = true;
    } else if (std::strcmp(argv[i], "--endless") == 0) {
      endless = true;
    } else if (std::strcmp(argv[i], "--empty") == 0) {
      empty = true;
    } else if (std::strcmp(argv[i], "--insist") == 0 && more) {
      insistMs = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--pass-on") == 0) {
      passOn = true;
    } else {
      std::fprintf(stderr,
                   "usage: %s (--text TEXT | --digits N) [--stall] [--latin1] [--late MS] [--increment N] "
                   "[--pause MS] [--type TYPE] [--change-type TYPE] [--nested] [--endless] [--empty] "
                   "[--insist MS] [--pass-on]\n",
                   argv[0]);
      return 2;
    }
  }
  if (endless && text.empty()) text = "1";
  // Those are ways of sending increments, whatever the size.
  forceIncrements = forceIncrements || nested || empty || endless;
  x = XOpenDisplay(nullptr);
  if (x == nullptr) return 1;
  XSetErrorHandler(IgnoreErrors);
  window = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
  clipboard = atom("CLIPBOARD");
  targets = atom("TARGETS");
  utf8String = atom("UTF8_STRING");
  textAtom = atom("TEXT");
  incr = atom("INCR");
  if (answerTypeName != nullptr) answerType = atom(answerTypeName);
  if (laterTypeName != nullptr) laterType = atom(laterTypeName);
  XSetSelectionOwner(x, clipboard, window, CurrentTime);
  if (XGetSelectionOwner(x, clipboard) != window) return 1;
  Say("ready");
  if (stall) {
    for (;;) pause();
  }
  for (;;) {
    if (XPending(x) == 0) {
      // With --insist, a transfer under way goes on whether or not its requestor takes part.
      int timeout = -1;
      if (transfer.active && insistMs > 0) {
        auto since = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - transfer.lastWrite);
        timeout = std::max(0, insistMs - int(since.count()));
      }
      pollfd fd{ConnectionNumber(x), POLLIN, 0};
      if (poll(&fd, 1, timeout) == 0) {
        Continue();
        continue;
      }
      if (XPending(x) == 0) continue;
    }
    XEvent e;
    XNextEvent(x, &e);
    if (e.type == SelectionClear) {
      if (passedOn) continue;
      return 0;
    }
    if (e.type == SelectionRequest) {
      if (transfer.active) waiting.push_back(e.xselectionrequest);
      else Answer(e.xselectionrequest);
    } else if (e.type == PropertyNotify && transfer.active && e.xproperty.state == PropertyDelete &&
               e.xproperty.window == transfer.requestor && e.xproperty.atom == transfer.property) {
      Continue();
    }
  }
}
