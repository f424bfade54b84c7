// Wayland specifics of the SDL backend, on libwayland-client's core protocol.
#include "sdl_wayland.h"

#include <SDL_syswm.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "sdl_input.h"

#ifdef TALLIX_SDL_WITH_WAYLAND
#include <wayland-client.h>

namespace {

struct SeatProbe {
  bool seat = false;
};

void ProbeGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  if (std::strcmp(interface, wl_seat_interface.name) == 0) static_cast<SeatProbe*>(data)->seat = true;
}
void ProbeGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kProbeListener = {ProbeGlobal, ProbeGlobalRemove};

// The text types, best first, in which an owner may offer its text.
const char* const kTextTypes[] = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain", "STRING", "TEXT"};

}  // namespace

bool WaylandHasSeat(const char* display) {
  wl_display* connection = wl_display_connect(display);
  if (connection == nullptr) return true;
  SeatProbe probe;
  wl_registry* registry = wl_display_get_registry(connection);
  wl_registry_add_listener(registry, &kProbeListener, &probe);
  const bool answered = wl_display_roundtrip(connection) >= 0;
  wl_registry_destroy(registry);
  wl_display_disconnect(connection);
  return !answered || probe.seat;
}

void KeepWithOwner(SDL_Window* dialog, SDL_Window* owner) {
  SDL_SysWMinfo child, parent;
  SDL_VERSION(&child.version);
  SDL_VERSION(&parent.version);
  if (!SDL_GetWindowWMInfo(dialog, &child) || child.subsystem != SDL_SYSWM_WAYLAND ||
      !SDL_GetWindowWMInfo(owner, &parent) || parent.subsystem != SDL_SYSWM_WAYLAND ||
      child.info.wl.xdg_toplevel == nullptr || parent.info.wl.xdg_toplevel == nullptr)
    return;
  // Request 1 of xdg_toplevel, set_parent, marshalled by the proxy's own interface (SDL's): it takes the
  // parent's toplevel.
  constexpr uint32_t kSetParent = 1;
  wl_proxy_marshal(reinterpret_cast<wl_proxy*>(child.info.wl.xdg_toplevel), kSetParent, parent.info.wl.xdg_toplevel);
  wl_display_flush(child.info.wl.display);
}

// What SDL's data device hears of the clipboard. SDL2 offers no way to the offer it holds, and weston
// passes a request on only for the newest offer it made of a selection, which with two data devices in
// one client is the older device's: SDL's. So rather than a device of our own, we listen in on SDL's:
// wl_proxy_add_listener below puts a forwarder in front of the listeners SDL gives its data device and
// its offers, which notes each offer's text type and which offer is the clipboard, and passes every event
// on to SDL unchanged. Paste then asks the owner for the text through that offer and reads the pipe itself.
struct WaylandClipboard::State {
  wl_display* display = nullptr;
};

namespace {

struct Heard {
  // SDL's listeners, the first of each kind it gives (it has one of each); others are left alone.
  const wl_data_device_listener* device = nullptr;
  const wl_data_offer_listener* offer = nullptr;
  // Offers come first with their types, then the selection says which of them is the clipboard.
  struct Offer {
    wl_data_offer* offer = nullptr;
    int type = -1;   // index into kTextTypes of the best text type offered; -1: no text
  };
  std::vector<Offer> offers;   // made since the last selection (drag-and-drop ones too); never dereferenced
  Offer selection;             // alive until SDL hears of the next selection, when it destroys it
  // Our own text, while the clipboard is ours: its selection event is the first after the copy. SDL serves
  // its own offers only from its event loop, which does not run while a Paste waits.
  std::string ownText;
  bool ownPending = false, own = false;
};

Heard& Clipboard() {
  static Heard heard;
  return heard;
}

void OfferType(void* data, wl_data_offer* offer, const char* type) {
  Heard& h = Clipboard();
  auto it = std::find_if(h.offers.begin(), h.offers.end(), [&](const Heard::Offer& o) { return o.offer == offer; });
  Heard::Offer* entry = h.selection.offer == offer ? &h.selection : it != h.offers.end() ? &*it : nullptr;
  if (entry != nullptr)
    for (int i = 0; i < int(std::size(kTextTypes)); ++i)
      if (std::strcmp(type, kTextTypes[i]) == 0 && (entry->type < 0 || i < entry->type)) entry->type = i;
  if (h.offer->offer != nullptr) h.offer->offer(data, offer, type);
}
void OfferSourceActions(void* data, wl_data_offer* offer, uint32_t actions) {
  if (Clipboard().offer->source_actions != nullptr) Clipboard().offer->source_actions(data, offer, actions);
}
void OfferAction(void* data, wl_data_offer* offer, uint32_t action) {
  if (Clipboard().offer->action != nullptr) Clipboard().offer->action(data, offer, action);
}
const wl_data_offer_listener kOfferForwarder = {OfferType, OfferSourceActions, OfferAction};

void DataOffer(void* data, wl_data_device* device, wl_data_offer* offer) {
  Heard& h = Clipboard();
  // An address SDL freed may come back for a new offer.
  std::erase_if(h.offers, [&](const Heard::Offer& o) { return o.offer == offer; });
  h.offers.push_back({offer, -1});
  if (h.device->data_offer != nullptr) h.device->data_offer(data, device, offer);
}
void Enter(void* data, wl_data_device* device, uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y,
           wl_data_offer* offer) {
  if (Clipboard().device->enter != nullptr) Clipboard().device->enter(data, device, serial, surface, x, y, offer);
}
void Leave(void* data, wl_data_device* device) {
  if (Clipboard().device->leave != nullptr) Clipboard().device->leave(data, device);
}
void Motion(void* data, wl_data_device* device, uint32_t time, wl_fixed_t x, wl_fixed_t y) {
  if (Clipboard().device->motion != nullptr) Clipboard().device->motion(data, device, time, x, y);
}
void Drop(void* data, wl_data_device* device) {
  if (Clipboard().device->drop != nullptr) Clipboard().device->drop(data, device);
}
// The clipboard changed: the offer named is it (null: empty). SDL destroys the one before.
void Selection(void* data, wl_data_device* device, wl_data_offer* offer) {
  Heard& h = Clipboard();
  h.own = h.ownPending;
  h.ownPending = false;
  h.selection = {offer, -1};
  for (const Heard::Offer& o : h.offers)
    if (o.offer == offer) h.selection = o;
  h.offers.clear();
  if (h.device->selection != nullptr) h.device->selection(data, device, offer);
}
const wl_data_device_listener kDeviceForwarder = {DataOffer, Enter, Leave, Motion, Drop, Selection};

// The listener to give libwayland for `proxy` in place of `implementation`.
void (**Forwarder(wl_proxy* proxy, void (**implementation)(void)))(void) {
  Heard& h = Clipboard();
  const char* type = wl_proxy_get_class(proxy);
  if (std::strcmp(type, wl_data_device_interface.name) == 0) {
    auto* sdl = reinterpret_cast<const wl_data_device_listener*>(implementation);
    if (h.device == nullptr) h.device = sdl;
    if (h.device == sdl) return reinterpret_cast<void (**)(void)>(const_cast<wl_data_device_listener*>(&kDeviceForwarder));
  } else if (std::strcmp(type, wl_data_offer_interface.name) == 0) {
    auto* sdl = reinterpret_cast<const wl_data_offer_listener*>(implementation);
    if (h.offer == nullptr) h.offer = sdl;
    if (h.offer == sdl && h.device != nullptr)
      return reinterpret_cast<void (**)(void)>(const_cast<wl_data_offer_listener*>(&kOfferForwarder));
  }
  return implementation;
}

}  // namespace

// libwayland-client's own, with the forwarders above put in where SDL listens to the clipboard. Every
// listener anyone adds passes through here; all but those two kinds pass unchanged.
extern "C" int wl_proxy_add_listener(wl_proxy* proxy, void (**implementation)(void), void* data) {
  using AddListener = int (*)(wl_proxy*, void (**)(void), void*);
  static const auto next = reinterpret_cast<AddListener>(dlsym(RTLD_NEXT, "wl_proxy_add_listener"));
  if (next == nullptr) return -1;
  return next(proxy, Forwarder(proxy, implementation), data);
}

std::unique_ptr<WaylandClipboard> WaylandClipboard::open(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND || Clipboard().device == nullptr)
    return nullptr;
  auto state = std::make_unique<State>();
  state->display = info.info.wl.display;
  return std::unique_ptr<WaylandClipboard>(new WaylandClipboard(std::move(state)));
}

bool WaylandClipboard::read(std::string* utf8, size_t limit) {
  Heard& h = Clipboard();
  if (h.own || h.ownPending) {
    utf8->assign(h.ownText, 0, Utf8Prefix(h.ownText, limit));
    return !utf8->empty();
  }
  if (h.selection.offer == nullptr || h.selection.type < 0) return false;
  int pipe[2];
  if (pipe2(pipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  wl_data_offer_receive(h.selection.offer, kTextTypes[h.selection.type], pipe[1]);
  wl_display_flush(state_->display);
  close(pipe[1]);
  // The owner writes the text into the pipe; we take what fits the limit, within the time, and close
  // our end on the rest. A text the owner had not finished within the time is no text: its beginning
  // may be another number.
  std::string bytes;
  bool whole = false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
  char buffer[4096];
  while (bytes.size() <= limit) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd ready{pipe[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, int(left.count())) <= 0) break;
    const ssize_t n = ::read(pipe[0], buffer, std::min(sizeof buffer, limit + 1 - bytes.size()));
    if (n < 0 && errno == EAGAIN) continue;
    if (n <= 0) {
      whole = n == 0;
      break;
    }
    bytes.append(buffer, size_t(n));
  }
  close(pipe[0]);
  if (!whole && bytes.size() <= limit) return false;
  bytes.resize(Utf8Prefix(bytes, limit));
  *utf8 = std::move(bytes);
  return !utf8->empty();
}

void WaylandClipboard::copied(const std::string& text) {
  Clipboard().ownText = text;
  Clipboard().ownPending = true;
}

#else
void KeepWithOwner(SDL_Window*, SDL_Window*) {}
struct WaylandClipboard::State {};
void WaylandClipboard::copied(const std::string&) {}
bool WaylandHasSeat(const char*) { return true; }
std::unique_ptr<WaylandClipboard> WaylandClipboard::open(SDL_Window*) { return nullptr; }
bool WaylandClipboard::read(std::string*, size_t) { return false; }
#endif

WaylandClipboard::WaylandClipboard(std::unique_ptr<State> state) : state_(std::move(state)) {}
WaylandClipboard::~WaylandClipboard() = default;
