// Wayland specifics of the SDL backend, on libwayland-client's core protocol.
#include "sdl_wayland.h"

#include <SDL_syswm.h>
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

struct WaylandClipboard::State {
  wl_display* display = nullptr;
  wl_event_queue* queue = nullptr;
  wl_registry* registry = nullptr;
  wl_seat* seat = nullptr;
  wl_data_device_manager* manager = nullptr;
  wl_data_device* device = nullptr;
  // Offers come first with their types, then the selection says which of them is the clipboard.
  struct Offer {
    wl_data_offer* offer = nullptr;
    int type = -1;   // index into kTextTypes of the best text type offered; -1: no text
  };
  std::vector<Offer> offers;
  Offer selection;
  // Our own text, while the clipboard is ours: its selection event is the first after the copy.
  std::string ownText;
  bool ownPending = false, own = false;

  ~State() {
    for (Offer& o : offers) wl_data_offer_destroy(o.offer);
    if (selection.offer != nullptr) wl_data_offer_destroy(selection.offer);
    if (device != nullptr) wl_data_device_destroy(device);
    if (manager != nullptr) wl_data_device_manager_destroy(manager);
    if (seat != nullptr) wl_seat_destroy(seat);
    if (registry != nullptr) wl_registry_destroy(registry);
    if (queue != nullptr) wl_event_queue_destroy(queue);
  }

  Offer* find(wl_data_offer* offer) {
    for (Offer& o : offers)
      if (o.offer == offer) return &o;
    return nullptr;
  }

  static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto& s = *static_cast<State*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && s.seat == nullptr)
      s.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, wl_data_device_manager_interface.name) == 0 && s.manager == nullptr)
      s.manager = static_cast<wl_data_device_manager*>(
          wl_registry_bind(registry, name, &wl_data_device_manager_interface, version < 3 ? version : 3));
  }
  static void GlobalRemove(void*, wl_registry*, uint32_t) {}

  static void OfferType(void* data, wl_data_offer* offer, const char* type) {
    auto& s = *static_cast<State*>(data);
    Offer* o = s.find(offer);
    if (o == nullptr) return;
    for (int i = 0; i < int(std::size(kTextTypes)); ++i)
      if (std::strcmp(type, kTextTypes[i]) == 0 && (o->type < 0 || i < o->type)) o->type = i;
  }
  static void OfferSourceActions(void*, wl_data_offer*, uint32_t) {}
  static void OfferAction(void*, wl_data_offer*, uint32_t) {}

  static void DataOffer(void* data, wl_data_device*, wl_data_offer* offer) {
    static const wl_data_offer_listener listener = {OfferType, OfferSourceActions, OfferAction};
    auto& s = *static_cast<State*>(data);
    s.offers.push_back({offer, -1});
    wl_data_offer_add_listener(offer, &listener, data);
  }
  static void Enter(void*, wl_data_device*, uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t, wl_data_offer*) {}
  static void Leave(void*, wl_data_device*) {}
  static void Motion(void*, wl_data_device*, uint32_t, wl_fixed_t, wl_fixed_t) {}
  static void Drop(void*, wl_data_device*) {}
  // The clipboard changed: the offer named is it (null: empty); every other offer made so far is done
  // with (drag-and-drop offers included, which this program never takes).
  static void Selection(void* data, wl_data_device*, wl_data_offer* offer) {
    auto& s = *static_cast<State*>(data);
    s.own = s.ownPending;
    s.ownPending = false;
    if (s.selection.offer != nullptr) wl_data_offer_destroy(s.selection.offer);
    s.selection = {};
    for (Offer& o : s.offers) {
      if (o.offer == offer) s.selection = o;
      else wl_data_offer_destroy(o.offer);
    }
    s.offers.clear();
  }
};

std::unique_ptr<WaylandClipboard> WaylandClipboard::open(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return nullptr;
  auto state = std::make_unique<State>();
  State& s = *state;
  s.display = info.info.wl.display;
  // A queue of our own: SDL dispatches its default queue, and never calls our listeners in between.
  s.queue = wl_display_create_queue(s.display);
  auto* display = static_cast<wl_display*>(wl_proxy_create_wrapper(s.display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(display), s.queue);
  s.registry = wl_display_get_registry(display);
  wl_proxy_wrapper_destroy(display);
  static const wl_registry_listener registryListener = {State::Global, State::GlobalRemove};
  wl_registry_add_listener(s.registry, &registryListener, &s);
  if (wl_display_roundtrip_queue(s.display, s.queue) < 0 || s.seat == nullptr || s.manager == nullptr)
    return nullptr;
  s.device = wl_data_device_manager_get_data_device(s.manager, s.seat);
  static const wl_data_device_listener deviceListener = {State::DataOffer, State::Enter,  State::Leave,
                                                         State::Motion,    State::Drop,   State::Selection};
  wl_data_device_add_listener(s.device, &deviceListener, &s);
  wl_display_roundtrip_queue(s.display, s.queue);
  return std::unique_ptr<WaylandClipboard>(new WaylandClipboard(std::move(state)));
}

WaylandClipboard::Result WaylandClipboard::read(std::string* utf8, size_t limit) {
  State& s = *state_;
  // What has arrived about the clipboard since, and the answer to a question of our own, so that a
  // change the compositor has sent is heard of.
  if (wl_display_roundtrip_queue(s.display, s.queue) < 0) return Result::Empty;
  if (s.own || s.ownPending) {
    utf8->assign(s.ownText, 0, Utf8Prefix(s.ownText, limit));
    return utf8->empty() ? Result::Empty : Result::Text;
  }
  if (s.selection.offer == nullptr || s.selection.type < 0) return Result::Empty;
  int pipe[2];
  if (pipe2(pipe, O_CLOEXEC | O_NONBLOCK) != 0) return Result::Empty;
  wl_data_offer_receive(s.selection.offer, kTextTypes[s.selection.type], pipe[1]);
  wl_display_flush(s.display);
  close(pipe[1]);
  // The owner writes the text into the pipe; we take what fits the limit, within the time, and close
  // our end on the rest.
  // A text the owner had not finished within the time is no text: its beginning may be another number.
  std::string bytes;
  bool whole = false;
  const auto start = std::chrono::steady_clock::now(), end = start + std::chrono::milliseconds(250);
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
  // Nothing at all, at once: the compositor closed the pipe instead of passing it on, as weston does
  // for any but the newest offer it made of a text, and that one went to SDL's own data device.
  if (whole && bytes.empty() && std::chrono::steady_clock::now() < start + std::chrono::milliseconds(50))
    return Result::Refused;
  if (!whole && bytes.size() <= limit) return Result::Empty;
  bytes.resize(Utf8Prefix(bytes, limit));
  *utf8 = std::move(bytes);
  return utf8->empty() ? Result::Empty : Result::Text;
}

void WaylandClipboard::copied(const std::string& text) {
  state_->ownText = text;
  state_->ownPending = true;
}

#else
void KeepWithOwner(SDL_Window*, SDL_Window*) {}
struct WaylandClipboard::State {};
void WaylandClipboard::copied(const std::string&) {}
bool WaylandHasSeat(const char*) { return true; }
std::unique_ptr<WaylandClipboard> WaylandClipboard::open(SDL_Window*) { return nullptr; }
WaylandClipboard::Result WaylandClipboard::read(std::string*, size_t) { return Result::Empty; }
#endif

WaylandClipboard::WaylandClipboard(std::unique_ptr<State> state) : state_(std::move(state)) {}
WaylandClipboard::~WaylandClipboard() = default;
