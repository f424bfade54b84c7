// A window class as the module registry keeps it, so that every instance of the module can create
// windows of a class one of them registered. The window procedure travels as its offset in the
// executable's code, and comes back only as one of the window procedures this instance knows.
#include <cstring>

#include "kernel/executable_image.h"
#include "kernel/kernel_internal.h"
#include "user/window_class.h"

namespace user {

namespace {

// style 4, procedure offset 8, class and window extra bytes 2 + 2, icon, cursor and brush 2 each, then
// the menu: 0 none, 1 a number (2 bytes), 2 a name (the rest of the record).
constexpr size_t kFixedBytes = 4 + 8 + 2 + 2 + 2 + 2 + 2 + 1;
constexpr size_t kMaxMenuName = 64;

void put(std::vector<uint8_t>& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

uint64_t get(const std::vector<uint8_t>& in, size_t& at, int bytes) {
  uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= uint64_t(in[at++]) << (8 * i);
  return value;
}

}  // namespace

std::optional<std::vector<uint8_t>> describeClass(const RegisteredClass& cls) {
  std::optional<uint64_t> proc = kernel::CodeOffset(reinterpret_cast<const void*>(cls.wc.lpfnWndProc));
  if (!proc || cls.menuName.size() > kMaxMenuName) return std::nullopt;
  KernelAddWindowProcedure(*proc);
  std::vector<uint8_t> out;
  put(out, cls.wc.style, 4);
  put(out, *proc, 8);
  put(out, uint16_t(cls.wc.cbClsExtra), 2);
  put(out, uint16_t(cls.wc.cbWndExtra), 2);
  put(out, cls.wc.hIcon.value, 2);
  put(out, cls.wc.hCursor.value, 2);
  put(out, cls.wc.hbrBackground.value, 2);
  if (!cls.menuName.empty()) {
    out.push_back(2);
    out.insert(out.end(), cls.menuName.begin(), cls.menuName.end());
  } else if (cls.wc.lpszMenuName) {
    out.push_back(1);
    put(out, uint16_t(uintptr_t(cls.wc.lpszMenuName)), 2);
  } else {
    out.push_back(0);
  }
  return out;
}

std::optional<RegisteredClass> classFrom(const std::string& name, const std::vector<uint8_t>& data) {
  if (data.size() < kFixedBytes || data.size() > kFixedBytes + kMaxMenuName) return std::nullopt;
  size_t at = 0;
  RegisteredClass cls;
  cls.name = name;
  std::memset(&cls.wc, 0, sizeof cls.wc);
  cls.wc.style = UINT(get(data, at, 4));
  // Only a procedure of this executable's classes: any other offset could be the middle of a function.
  uint64_t procOffset = get(data, at, 8);
  const void* proc = KernelKnowsWindowProcedure(procOffset) ? kernel::CodeAt(procOffset) : nullptr;
  if (!proc) return std::nullopt;
  cls.wc.lpfnWndProc = reinterpret_cast<WNDPROC>(const_cast<void*>(proc));
  cls.wc.cbClsExtra = int16_t(get(data, at, 2));
  cls.wc.cbWndExtra = int16_t(get(data, at, 2));
  cls.wc.hIcon = HICON(uint16_t(get(data, at, 2)));
  cls.wc.hCursor = HCURSOR(uint16_t(get(data, at, 2)));
  cls.wc.hbrBackground = HBRUSH(uint16_t(get(data, at, 2)));
  // Resources belong to the module, so this instance loads the class menu as its own.
  cls.wc.hInstance = KernelInstance();
  uint8_t menu = data[at++];
  if (menu == 1 && data.size() == kFixedBytes + 2) {
    cls.wc.lpszMenuName = MAKEINTRESOURCE(uint16_t(get(data, at, 2)));
  } else if (menu == 2 && data.size() > kFixedBytes) {
    cls.menuName.assign(data.begin() + ptrdiff_t(at), data.end());
    if (cls.menuName.find('\0') != std::string::npos) return std::nullopt;
  } else if (menu != 0 || data.size() != kFixedBytes) {
    return std::nullopt;
  }
  return cls;
}

}  // namespace user
