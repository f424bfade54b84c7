// The desktop's fixed metrics (GetSystemMetrics): the screen's size from the session, the caption and
// menu bar from the window registry.
#include "user/session.h"
#include "user/window_registry.h"

using namespace user;

int GetSystemMetrics(int index) {
  const PlatformOptions& o = currentSession().options;
  switch (index) {
    case SM_CXSCREEN:
      return o.screenWidth;
    case SM_CYSCREEN:
      return o.screenHeight;
    case SM_CYCAPTION:
      return kCaptionHeight;
    case SM_CYMENU:
      return kMenuBarHeight;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    default:
      return 0;
  }
}
