// Measuring the system font and reading menu texts: the layout of menus, dialogs and message boxes
// rests on these.
#include <cctype>

#include "gdi/gdi_internal.h"
#include "user/text.h"

namespace user {

namespace {

// A DC that draws nothing, for measuring only.
class MeasuringDC {
 public:
  MeasuringDC() : hdc_(gdi::createSurfaceDC(nullptr, 0, 0, RECT{0, 0, 0, 0}, 0, 0)) {}
  ~MeasuringDC() {
    if (hdc_) gdi::deleteSurfaceDC(hdc_);
  }
  MeasuringDC(const MeasuringDC&) = delete;
  MeasuringDC& operator=(const MeasuringDC&) = delete;
  HDC get() const { return hdc_; }

 private:
  HDC hdc_;
};

}  // namespace

const TEXTMETRIC& systemFontMetrics() {
  static TEXTMETRIC metrics{};
  if (metrics.tmHeight <= 0) {
    MeasuringDC dc;
    TEXTMETRIC measured{};
    // Kept only once GDI could answer, so a failed first attempt is asked again.
    if (dc.get() && GetTextMetrics(dc.get(), &measured) && measured.tmHeight > 0) metrics = measured;
  }
  return metrics;
}

int systemTextWidth(const std::string& text) {
  if (text.empty()) return 0;
  MeasuringDC dc;
  if (!dc.get()) return 0;
  RECT rect{0, 0, 0, 0};
  DrawText(dc.get(), text.c_str(), int(text.size()), &rect,
           DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_LEFT);
  return rect.right - rect.left;
}

std::string stripMnemonic(const std::string& text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    plain += text[i];
  }
  return plain;
}

char mnemonicOf(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return char(std::toupper(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

}  // namespace user
