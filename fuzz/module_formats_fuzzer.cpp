// Fuzz target: what another process of the user may write for an instance to read. The input as the
// module's table text must give a table within every limit, which writes out as text that reads back to
// the same table (else a record would be lost at the next read). The input as a request or an answer
// message is taken only when it is exactly one, and then encodes back to the same bytes.
#include <strings.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "kernel/module_formats.h"

namespace {

using kernel::ModuleTable;

void CheckLimits(const ModuleTable& table) {
  FUZZ_CHECK(table.instances.size() <= kernel::kMaxInstances, "%zu instances", table.instances.size());
  FUZZ_CHECK(table.objects.size() <= kernel::kMaxObjects, "%zu objects", table.objects.size());
  FUZZ_CHECK(table.classes.size() <= kernel::kMaxClasses, "%zu classes", table.classes.size());
  FUZZ_CHECK(table.nextObject >= kernel::kFirstSharedHandle, "next object %u", table.nextObject);
  for (size_t i = 0; i < table.instances.size(); ++i) {
    uint16_t handle = table.instances[i].handle;
    FUZZ_CHECK(handle != 0 && handle < kernel::kFirstSharedHandle, "instance handle %u", handle);
    for (size_t j = 0; j < i; ++j) FUZZ_CHECK(table.instances[j].handle != handle, "instance %u twice", handle);
  }
  for (size_t i = 0; i < table.objects.size(); ++i) {
    const kernel::SharedObject& object = table.objects[i];
    FUZZ_CHECK(object.handle >= kernel::kFirstSharedHandle, "object handle %u", object.handle);
    FUZZ_CHECK(object.data.size() <= kernel::kMaxRecordBytes, "object of %zu bytes", object.data.size());
    for (size_t j = 0; j < i; ++j)
      FUZZ_CHECK(table.objects[j].handle != object.handle, "object %u twice", object.handle);
  }
  for (size_t i = 0; i < table.classes.size(); ++i) {
    const std::string& name = table.classes[i].first;
    FUZZ_CHECK(!name.empty() && name.size() <= kernel::kMaxClassName && name.find('\0') == std::string::npos,
               "class name of %zu bytes", name.size());
    FUZZ_CHECK(table.classes[i].second.size() <= kernel::kMaxRecordBytes, "class record too long");
    for (size_t j = 0; j < i; ++j)
      FUZZ_CHECK(strcasecmp(table.classes[j].first.c_str(), name.c_str()) != 0, "class %s twice", name.c_str());
  }
}

void CheckTable(const std::string& text) {
  ModuleTable table = ModuleTable::parse(text);
  CheckLimits(table);
  // A text without a valid first line is no table: it is never written back.
  if (table.key.empty()) {
    FUZZ_CHECK(table == ModuleTable(), "records read from a text with no valid first line");
    return;
  }
  FUZZ_CHECK(ModuleTable::parse(table.text()) == table, "the table does not read back as written");

  // Whatever an instance may add reads back too: a record taken but written as a line the next read
  // drops would be lost without a word. The input's last byte tells how many bytes before it are the
  // record (none at all, too), and those before the record are the class name.
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  size_t end = text.size() - 1;
  uint8_t kind = bytes[end];
  size_t recordSize = std::min(end, size_t(kind) * 2 % (kernel::kMaxRecordBytes + 8));
  std::vector<uint8_t> record(bytes + end - recordSize, bytes + end);
  size_t nameSize = std::min(end - recordSize, kernel::kMaxClassName + 1);
  std::string name = text.substr(end - recordSize - nameSize, nameSize);
  ModuleTable grown = table;
  uint16_t handle = grown.addObject(kind, record);
  bool added = grown.addClass(name, record);
  CheckLimits(grown);
  FUZZ_CHECK(ModuleTable::parse(grown.text()) == grown, "object %u (%zu bytes) or class %d (%zu bytes) lost", handle,
             record.size(), added, name.size());
}

void CheckMessages(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  if (std::optional<kernel::InstanceRequest> request = kernel::DecodeRequest(data, size))
    FUZZ_CHECK(kernel::EncodeRequest(*request) == bytes, "a request that does not encode back");
  if (size > kernel::kAnswerHeadBytes) {
    size_t expected = size - kernel::kAnswerHeadBytes;
    std::vector<uint8_t> into(expected);
    if (kernel::DecodeAnswer(data, size, expected, into.data()))
      FUZZ_CHECK(kernel::EncodeAnswer(into.data(), uint32_t(expected)) == bytes, "an answer that does not encode back");
    // Any other length is refused, whatever the bytes say.
    FUZZ_CHECK(!kernel::DecodeAnswer(data, size, expected + 1, into.data()), "an answer one byte short taken");
    FUZZ_CHECK(!kernel::DecodeAnswer(data, size, expected - 1, into.data()), "an answer one byte long taken");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckTable(std::string(reinterpret_cast<const char*>(data), size));
  CheckMessages(data, size);
  return 0;
}
