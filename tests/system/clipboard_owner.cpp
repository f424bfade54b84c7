// A clipboard owner under the system tests' control. It takes CLIPBOARD with a text and serves it as
// UTF8_STRING, STRING and TEXT (and TARGETS), in one piece or, above 64 KiB, in increments, one transfer
// at a time as simple owners do: while a transfer is under way, other requests wait for it, so a
// requestor that leaves a transfer half done jams the clipboard for everybody. It prints one line to
// stdout for each request ("request TARGET") and for each transfer in increments that ends ("done").
//
//   system_clipboard_owner --text TEXT       serve TEXT
//   system_clipboard_owner --digits N        serve N digits, "1234567890" over and over
//   ... --stall                              take the clipboard and never answer
//   ... --latin1                             offer STRING (Latin-1) only, as old programs do
//   ... --late MS                            write each answer, then wait MS milliseconds before saying so
//
// It prints "ready" once it owns the clipboard, and ends when another program takes it over.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

namespace {

constexpr size_t kIncrement = 64 * 1024;

struct Transfer {
  bool active = false;
  Window requestor = 0;
  Atom property = None, type = None;
  size_t sent = 0;
};

Display* x;
Window window;
Atom clipboard, targets, utf8String, textAtom, incr;
std::string text;
bool latin1Only = false;
int lateMs = 0;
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
    Atom type = request.target == textAtom ? XA_STRING : request.target;
    if (text.size() <= kIncrement) {
      XChangeProperty(x, request.requestor, property, type, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    } else {
      XSelectInput(x, request.requestor, PropertyChangeMask);
      long size = long(text.size());
      XChangeProperty(x, request.requestor, property, incr, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(&size), 1);
      transfer = Transfer{true, request.requestor, property, type, 0};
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

// The requestor took the last part away: the next one, or the empty part that ends the transfer.
void Continue() {
  size_t n = std::min(kIncrement, text.size() - transfer.sent);
  XChangeProperty(x, transfer.requestor, transfer.property, transfer.type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.data() + transfer.sent), int(n));
  XFlush(x);
  transfer.sent += n;
  if (n > 0) return;
  XSelectInput(x, transfer.requestor, NoEventMask);
  transfer.active = false;
  Say("done");
  while (!transfer.active && !waiting.empty()) {
    XSelectionRequestEvent next = waiting.front();
    waiting.pop_front();
    Answer(next);
  }
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
  bool stall = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--text") == 0 && i + 1 < argc) {
      text = argv[++i];
    } else if (std::strcmp(argv[i], "--digits") == 0 && i + 1 < argc) {
      size_t n = std::strtoul(argv[++i], nullptr, 10);
      for (size_t k = 0; k < n; ++k) text += char('0' + (k + 1) % 10);
    } else if (std::strcmp(argv[i], "--stall") == 0) {
      stall = true;
    } else if (std::strcmp(argv[i], "--latin1") == 0) {
      latin1Only = true;
    } else if (std::strcmp(argv[i], "--late") == 0 && i + 1 < argc) {
      lateMs = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: %s (--text TEXT | --digits N) [--stall] [--latin1] [--late MS]\n", argv[0]);
      return 2;
    }
  }
  x = XOpenDisplay(nullptr);
  if (x == nullptr) return 1;
  XSetErrorHandler(IgnoreErrors);
  window = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
  clipboard = XInternAtom(x, "CLIPBOARD", False);
  targets = XInternAtom(x, "TARGETS", False);
  utf8String = XInternAtom(x, "UTF8_STRING", False);
  textAtom = XInternAtom(x, "TEXT", False);
  incr = XInternAtom(x, "INCR", False);
  XSetSelectionOwner(x, clipboard, window, CurrentTime);
  if (XGetSelectionOwner(x, clipboard) != window) return 1;
  Say("ready");
  if (stall) {
    for (;;) pause();
  }
  for (;;) {
    XEvent e;
    XNextEvent(x, &e);
    if (e.type == SelectionClear) return 0;
    if (e.type == SelectionRequest) {
      if (transfer.active) waiting.push_back(e.xselectionrequest);
      else Answer(e.xselectionrequest);
    } else if (e.type == PropertyNotify && transfer.active && e.xproperty.state == PropertyDelete &&
               e.xproperty.window == transfer.requestor && e.xproperty.atom == transfer.property) {
      Continue();
    }
  }
}
