// The SDL2 backend's start-up: SDL's video opened on the right driver, the scale chosen, and the table
// filled with the parts' functions (sdl_backend_state.h).
#include "sdl_backend.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "process_guard.h"
#include "sdl_backend_state.h"
#include "sdl_desktop.h"
#include "sdl_input.h"
#include "sdl_input_method.h"
#include "sdl_wait.h"
#include "sdl_wayland.h"
#include "sdl_x11.h"

using namespace sdl_backend;

SdlBackend::State::~State() {
  waiter.reset();   // its thread may push events: it goes before SDL does
#ifdef TALLIX_SDL_WITH_XLIB
  clipboard.reset();
#endif
  waylandClipboard.reset();   // on SDL's connection, which SDL_Quit closes
  for (auto& [id, window] : windows) SDL_DestroyWindow(window.sdl);
  for (auto& [hash, cursor] : cursors) SDL_FreeCursor(cursor);
  if (arrow != nullptr) SDL_FreeCursor(arrow);
  SDL_Quit();
}

namespace {

bool OpenVideo(const char* driver) {
  // Over SDL_VIDEODRIVER too, where it names a driver that cannot start here.
  if (driver != nullptr) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

// SDL opens windows also on screens it cannot draw on (an 8-bit X screen has no framebuffer format SDL
// knows, nor a renderer): a hidden window tells, before any is shown, whether ours can show a picture,
// through SDL or else through Xlib. When not, `why` says so. The same window gives the desktop's density
// (DesktopDpi) in *dpi.
bool CanDrawWindows(std::string* why, float* dpi) {
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
  bool can = probe != nullptr && (SDL_GetWindowSurface(probe) != nullptr || X11Framebuffer::open(probe) != nullptr);
  if (!can) *why = SDL_GetError();
  if (can) *dpi = DesktopDpi(probe);
  if (probe != nullptr) SDL_DestroyWindow(probe);
  return can;
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::create(std::string* reason) {
  // A calculator is no game: let the screen saver run, keep the compositor, and do not end the program
  // behind the platform's back when its last window closes (the platform decides that).
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_APP_NAME, "Tallix");
  // SDL would turn SIGTERM and SIGINT into a quit event that nobody reads while start-up waits for the
  // display; guardProcess handles them instead.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

  SurviveXErrors();

  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  auto given = [](const char* value) { return value != nullptr && *value != '\0'; };
  const std::string compositor = given(wayland) ? wayland : "wayland-0";
  // SDL2's Wayland driver crashes on starting where the compositor has no input seat: that is asked
  // first, and X11 stands in where there is one.
  bool noSeat = false;
  auto openWayland = [&](const char* driver) {
    if (!WaylandHasSeat(wayland)) {
      noSeat = true;
      return false;
    }
    SdlComposeTableForWayland();
    return OpenVideo(driver);
  };
  bool opened = false;
  if (given(chosen) && std::strncmp(chosen, "wayland", 7) == 0) {
    opened = openWayland(nullptr);
    if (noSeat && given(display)) {
      const char* program = GuardedProgram() != nullptr ? GuardedProgram() : program_invocation_short_name;
      std::fprintf(stderr, "%s: the Wayland compositor \"%s\" has no input seat: using X11 on \"%s\"\n", program,
                   compositor.c_str(), display);
      opened = OpenVideo("x11");
    }
  } else if (given(chosen)) {
    opened = OpenVideo(nullptr);
  } else {
    // X11 first: it is the driver with a true window framebuffer. SDL's own order would also try the
    // console (KMS), where a fixed-size desktop program has no business.
    opened = OpenVideo("x11");
    if (!opened && given(wayland)) opened = openWayland("wayland");
  }
  if (!opened) {
    DisplayAnswered();
    if (noSeat)
      *reason = "the Wayland compositor \"" + compositor + "\" has no input seat";
    else if (!given(display) && !given(wayland))
      *reason = "no display found (DISPLAY is not set)";
    else
      *reason = std::string("cannot open display \"") + (display ? display : wayland ? wayland : "") +
                "\" (" + SDL_GetError() + ")";
    SDL_Quit();
    return nullptr;
  }
  // The window framebuffer without a GPU texture behind it: a few MB instead of a GL context's hundred.
  // Only drivers with a framebuffer of their own (X11) can do without; the others need the texture.
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0)
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  float dpi = 0;
  if (std::string why; !CanDrawWindows(&why, &dpi)) {
    DisplayAnswered();
    *reason = std::string("cannot draw on the display's screen (") + why + ")";
    SDL_Quit();
    return nullptr;
  }
  // Keys come as key events; no text input method stands between them and the program unless the
  // program asks for the characters keys type (enableTextInput).
  SDL_StopTextInput();

  auto state = std::make_unique<State>();
  state->waiter = std::make_unique<SdlWaiter>();
  const bool x11 = std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0;
#ifdef TALLIX_SDL_WITH_XLIB
  state->clipboardPending = x11;
#endif
  if (x11) ReportX11Events();
  state->waiter->watch(QuitSignalDescriptor(), kQuitSignalFd, true);
  const char* setting = std::getenv("TALLIX_SCALE");
  bool ignored = false;
  state->scale = ChooseSdlScale(setting, dpi, &ignored);
  if (ignored)
    std::fprintf(stderr, "TALLIX_SCALE=%s ignored: not a whole number from 1 to %d\n", setting, MaxSdlScale);
  if (setting != nullptr && *setting != '\0' && !ignored) {
    state->scaleOrigin = std::string("TALLIX_SCALE=") + setting;
  } else {
    char density[64];   // "%.0f" and not a cast to int, which a density past an int's range would make undefined
    std::snprintf(density, sizeof density, "%.0f", double(dpi));
    state->scaleOrigin = "scale " + std::to_string(state->scale) + " (for the screen's " + density + " dots per inch)";
  }

  Backend& t = state->table;
  t.name = "sdl";
  t.self = state.get();
  t.createWindow = CreateWindowImpl;
  t.destroyWindow = DestroyWindowImpl;
  t.showWindow = ShowWindowImpl;
  t.present = PresentImpl;
  t.setCursor = SetCursorImpl;
  t.setIcon = SetIconImpl;
  t.waitEvent = WaitEventImpl;
  t.getClipboardText = GetClipboardTextImpl;
  t.setClipboardText = SetClipboardTextImpl;
  t.clearClipboard = ClearClipboardImpl;
  t.windowPosition = WindowPositionImpl;
  if (state->waiter->ok()) t.watchFd = WatchFdImpl;
  DisplayAnswered();
  return std::unique_ptr<SdlBackend>(new SdlBackend(std::move(state)));
}

void SdlBackend::guardProcess(const char* program) { GuardProcess(program); }

SdlBackend::SdlBackend(std::unique_ptr<State> state) : state_(std::move(state)) {}
SdlBackend::~SdlBackend() = default;

Backend* SdlBackend::table() { return &state_->table; }

int SdlBackend::scale() const { return state_->scale; }

void SdlBackend::enableTextInput() { SDL_StartTextInput(); }

void SdlBackend::screenSize(int* width, int* height) const {
  SDL_Rect bounds{0, 0, 1024, 768};
  SDL_GetDisplayBounds(0, &bounds);
  *width = bounds.w / state_->scale;
  *height = bounds.h / state_->scale;
}

std::string SdlBackend::desktop() const {
  return DesktopName(SDL_GetCurrentVideoDriver(), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
}
