// Reading and writing the module's table text and the request messages (formats in module_formats.h).
#include "kernel/module_formats.h"

#include <strings.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace kernel {

namespace {

// The table's first line holds this word, the format number and the module's key. parse gives back
// an empty table, without a key, when either of the first two differs, so a change of kFormat
// makes tables of the former layout read as empty.
constexpr const char* kMagic = "tallix-module";
constexpr int kFormat = 1;
// No bytes at all: a field may not be empty, or the line would lose it.
constexpr const char* kNoBytes = "-";

constexpr uint32_t kRequestMagic = 0x54585251;   // "TXRQ"
constexpr uint32_t kAnswerMagic = 0x54585241;    // "TXRA"

// Sent as raw memory in the machine's own byte order, which works because both ends of a Unix
// socket are on one host. The two 32-bit fields fill the space ahead of the 64-bit one, so the 16
// bytes hold no padding.
struct RequestMessage {
  uint32_t magic;
  uint32_t size;
  uint64_t offset;
};
static_assert(sizeof(RequestMessage) == kRequestBytes);

struct AnswerHead {
  uint32_t magic;
  uint32_t size;   // 0: refused
};
static_assert(sizeof(AnswerHead) == kAnswerHeadBytes);

// Two lower-case digits a byte, high half first: the bytes 0x0A 0xFF become "0aff".
std::string Hex(const uint8_t* bytes, size_t size) {
  if (size == 0) return kNoBytes;
  static const char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    text.push_back(digits[bytes[i] >> 4]);
    text.push_back(digits[bytes[i] & 15]);
  }
  return text;
}
std::string Hex(const std::vector<uint8_t>& data) { return Hex(data.data(), data.size()); }

// Undoes Hex, and takes only the lower-case digits Hex writes. An empty vector means a field of no
// bytes, while nullopt means malformed or longer than maxBytes. For "3f" the digits 3 and 15 give
// 3 << 4 | 15 = 63.
std::optional<std::vector<uint8_t>> FromHex(const std::string& text, size_t maxBytes) {
  if (text == kNoBytes) return std::vector<uint8_t>();
  if (text.size() % 2 != 0 || text.size() / 2 > maxBytes) return std::nullopt;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < text.size(); i += 2) {
    int high = digit(text[i]), low = digit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(uint8_t(high << 4 | low));
  }
  return bytes;
}

// The digit check comes first because strtoul itself would accept leading spaces and a sign, or
// stop quietly at a stray letter. Ten digits are enough for 4294967295, the largest limit passed
// here.
std::optional<unsigned long> Number(const std::string& text, unsigned long max) {
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
  if (value > max) return std::nullopt;
  return value;
}

// The line's words, split at runs of white space. No string stream: its first use sets up the whole
// locale, a few hundred kB of the program's code touched at every start for a table of a few lines.
std::vector<std::string> Fields(std::string_view line) {
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  std::vector<std::string> fields;
  for (size_t start = line.find_first_not_of(kSpace); start != std::string_view::npos;) {
    // The last word may have no space after it; find_first_of then returns npos, which min turns
    // into the line's end. For " a  b" the words span 1 to 2 and 4 to 5, and the next search finds
    // nothing and ends the loop.
    size_t end = std::min(line.find_first_of(kSpace, start), line.size());
    fields.emplace_back(line.substr(start, end - start));
    start = line.find_first_not_of(kSpace, end);
  }
  return fields;
}

}  // namespace

std::string Hex(const std::string& text) { return Hex(reinterpret_cast<const uint8_t*>(text.data()), text.size()); }

bool ModuleTable::hasObject(uint16_t handle) const {
  return std::any_of(objects.begin(), objects.end(), [&](const SharedObject& o) { return o.handle == handle; });
}

bool ModuleTable::hasInstance(uint16_t handle) const {
  return std::any_of(instances.begin(), instances.end(), [&](const Instance& i) { return i.handle == handle; });
}

// Names match without regard to case. strcasecmp stops at a NUL, which is why addClass and parse
// refuse names that contain one. The pointer leads into `classes`, so it must not be kept across a
// change of that vector.
const std::vector<uint8_t>* ModuleTable::findClass(const std::string& name) const {
  for (const auto& [className, data] : classes)
    if (strcasecmp(className.c_str(), name.c_str()) == 0) return &data;
  return nullptr;
}

// Returns the new handle, or 0 when the table is full, the data is too big or no free handle was
// found. The search starts at nextObject and moves it past the handle given out, so a removed
// object's handle is not taken again at once.
uint16_t ModuleTable::addObject(uint8_t kind, const std::vector<uint8_t>& data) {
  if (objects.size() >= kMaxObjects || data.size() > kMaxRecordBytes) return 0;
  uint16_t candidate = nextObject;
  for (int tried = 0; tried < 0x8000; ++tried) {
    // After 0xFFFF the search goes back to kFirstSharedHandle, since adding 1 would wrap to 0, the
    // value that means failure.
    uint16_t next = candidate == 0xFFFF ? kFirstSharedHandle : uint16_t(candidate + 1);
    if (!hasObject(candidate)) {
      nextObject = next;
      objects.push_back({candidate, kind, data});
      return candidate;
    }
    candidate = next;
  }
  return 0;
}

// A name already present, in whatever case, is refused and its record stays as it was.
bool ModuleTable::addClass(const std::string& name, const std::vector<uint8_t>& data) {
  if (name.empty() || name.size() > kMaxClassName || name.find('\0') != std::string::npos ||
      data.size() > kMaxRecordBytes || classes.size() >= kMaxClasses || findClass(name))
    return false;
  classes.emplace_back(name, data);
  return true;
}

// Example, as handle:sequence in table order: 1:5, 2:7, 3:5. The reversed copy is 3:5, 2:7, 1:5,
// and the sort gives 2, 3, 1. It has to be stable, or 3 and 1 could change places.
std::vector<uint16_t> ModuleTable::newestFirst(uint16_t self) const {
  std::vector<Instance> others;
  // Of two with the same sequence the later in the table counts as started later.
  for (auto i = instances.rbegin(); i != instances.rend(); ++i)
    if (i->handle != self) others.push_back(*i);
  std::stable_sort(others.begin(), others.end(),
                   [](const Instance& a, const Instance& b) { return a.sequence > b.sequence; });
  std::vector<uint16_t> handles;
  for (const Instance& i : others) handles.push_back(i.handle);
  return handles;
}

// A bad line is skipped by itself and the rest still count, as are records beyond a list's limit.
// Of two records with the same handle or class name, the first is kept.
ModuleTable ModuleTable::parse(const std::string& text) {
  ModuleTable table;
  std::string_view rest = text;
  // Each line in turn, as getline gives them: the text after the last newline is a line if not empty.
  auto nextLine = [&rest](std::string_view* line) {
    if (rest.empty()) return false;
    size_t end = std::min(rest.find('\n'), rest.size());
    *line = rest.substr(0, end);
    // The newline goes with its line, but a last line may have none, and remove_prefix must not
    // pass the end. For "a\nb" the first call removes 2 characters, the second only 1.
    rest.remove_prefix(std::min(end + 1, rest.size()));
    return true;
  };
  std::string_view line;
  if (!nextLine(&line)) return table;
  std::vector<std::string> head = Fields(line);
  if (head.size() != 3 || head[0] != kMagic || head[1] != std::to_string(kFormat)) return table;
  table.key = head[2];
  while (nextLine(&line)) {
    std::vector<std::string> f = Fields(line);
    if (f.empty()) continue;
    if (f[0] == "next" && f.size() == 3) {
      auto object = Number(f[1], 0xFFFF);
      auto sequence = Number(f[2], 0xFFFFFFFF);
      // Both counters are taken or neither, so one bad number leaves both at their defaults.
      if (object && sequence && *object >= kFirstSharedHandle) {
        table.nextObject = uint16_t(*object);
        table.nextSequence = uint32_t(*sequence);
      }
    } else if (f[0] == "instance" && f.size() == 3 && table.instances.size() < kMaxInstances) {
      // Instance handles stay below kFirstSharedHandle and object handles start at it, so the two
      // kinds cannot be confused.
      auto handle = Number(f[1], kFirstSharedHandle - 1);
      auto sequence = Number(f[2], 0xFFFFFFFF);
      if (!handle || *handle == 0 || !sequence || table.hasInstance(uint16_t(*handle))) continue;
      table.instances.push_back({uint16_t(*handle), uint32_t(*sequence)});
    } else if (f[0] == "object" && f.size() == 4 && table.objects.size() < kMaxObjects) {
      auto handle = Number(f[1], 0xFFFF);
      auto kind = Number(f[2], 0xFF);
      auto data = FromHex(f[3], kMaxRecordBytes);
      if (!handle || *handle < kFirstSharedHandle || !kind || !data || table.hasObject(uint16_t(*handle))) continue;
      table.objects.push_back({uint16_t(*handle), uint8_t(*kind), std::move(*data)});
    } else if (f[0] == "class" && f.size() == 3 && table.classes.size() < kMaxClasses) {
      // Names are stored in hex so that a space or newline in one cannot break up the line.
      auto name = FromHex(f[1], kMaxClassName);
      auto data = FromHex(f[2], kMaxRecordBytes);
      if (!name || name->empty() || !data) continue;
      std::string text(name->begin(), name->end());
      if (text.find('\0') != std::string::npos || table.findClass(text)) continue;
      table.classes.emplace_back(std::move(text), std::move(*data));
    }
  }
  return table;
}

std::string ModuleTable::text() const {
  // Whatever breaks these would be written as a line the next parse drops, and so lost without a word.
  assert(!key.empty() && key.find_first_of(" \t\n") == std::string::npos);
  assert(nextObject >= kFirstSharedHandle);
  assert(instances.size() <= kMaxInstances && objects.size() <= kMaxObjects && classes.size() <= kMaxClasses);
  std::string out = std::string(kMagic) + " " + std::to_string(kFormat) + " " + key + "\n";
  out += "next " + std::to_string(nextObject) + " " + std::to_string(nextSequence) + "\n";
  for (const Instance& i : instances) {
    assert(i.handle != 0 && i.handle < kFirstSharedHandle);
    out += "instance " + std::to_string(i.handle) + " " + std::to_string(i.sequence) + "\n";
  }
  for (const SharedObject& o : objects) {
    assert(o.handle >= kFirstSharedHandle && o.data.size() <= kMaxRecordBytes);
    out += "object " + std::to_string(o.handle) + " " + std::to_string(o.kind) + " " + Hex(o.data) + "\n";
  }
  for (const auto& [name, data] : classes) {
    assert(!name.empty() && name.size() <= kMaxClassName && name.find('\0') == std::string::npos);
    assert(data.size() <= kMaxRecordBytes);
    // A class "Ab" without data is written as "class 4162 -".
    out += "class " + Hex(name) + " " + Hex(data) + "\n";
  }
  return out;
}

std::vector<uint8_t> EncodeRequest(const InstanceRequest& request) {
  RequestMessage message{kRequestMagic, request.size, request.offset};
  std::vector<uint8_t> bytes(sizeof message);
  std::memcpy(bytes.data(), &message, sizeof message);
  return bytes;
}

// Checks only the length and the magic. The offset and size are still the asker's claims, and
// InstanceServer::answer tests them before it reads from the data segment.
std::optional<InstanceRequest> DecodeRequest(const uint8_t* bytes, size_t size) {
  RequestMessage message;
  if (size != sizeof message) return std::nullopt;
  std::memcpy(&message, bytes, sizeof message);
  if (message.magic != kRequestMagic) return std::nullopt;
  // The order changes here: the message has size before offset, InstanceRequest has offset first.
  return InstanceRequest{message.offset, message.size};
}

// Null data makes a refusal: the 8-byte head alone, with size 0. Otherwise the data follows the
// head directly in the same message.
std::vector<uint8_t> EncodeAnswer(const void* data, uint32_t size) {
  AnswerHead head{kAnswerMagic, data ? size : 0};
  std::vector<uint8_t> bytes(sizeof head + head.size);
  std::memcpy(bytes.data(), &head, sizeof head);
  if (head.size) std::memcpy(bytes.data() + sizeof head, data, head.size);
  return bytes;
}

// Nothing is written to `into` until every check has passed, so a failure leaves the caller's
// buffer untouched. With 100 bytes expected the message must be 108 long, which a refusal of 8
// bytes fails. An expected size of 0 is turned down, as a refusal would otherwise match it.
bool DecodeAnswer(const uint8_t* bytes, size_t size, size_t expected, void* into) {
  AnswerHead head;
  if (expected == 0 || size != sizeof head + expected) return false;
  std::memcpy(&head, bytes, sizeof head);
  if (head.magic != kAnswerMagic || head.size != expected) return false;
  std::memcpy(into, bytes + sizeof head, expected);
  return true;
}

}  // namespace kernel
