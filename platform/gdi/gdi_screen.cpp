// The screen's settings, as the host sets them at start, and what GetDeviceCaps reports of them.
#include "gdi/gdi_internal.h"
#include "gdi/gdi_state.h"

namespace gdi {
namespace {

struct Screen {
  int numColours = 16;
  int width = 1024, height = 768;
};
Screen screen;

}  // namespace

bool monoScreen() { return screen.numColours <= 2; }

}  // namespace gdi

using namespace gdi;

void gdi::setScreen(int numColours, int width, int height) {
  screen.numColours = numColours;
  screen.width = width, screen.height = height;
}

// Every picture here is 32-bit RGB, so BITSPIXEL is 32 on either kind of screen; NUMCOLORS is what the
// host asked for.
int GetDeviceCaps(HDC hdc, int index) {
  if (!findDC(hdc)) return 0;
  switch (index) {
    case NUMCOLORS: return screen.numColours;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case HORZRES: return screen.width;
    case VERTRES: return screen.height;
    default: return 0;
  }
}
