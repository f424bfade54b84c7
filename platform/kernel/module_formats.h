// What one instance of a module reads that another process wrote: the module's table file and the
// request messages between instances. Both come from any process of the same user, so reading them is
// pure (bytes in, records out, no I/O) and drops whatever does not check out; the registry
// (module_registry.h) and the link (instance_link.h) do the I/O.
//
// The table file, text, one record a line, fields separated by single spaces; every number is decimal,
// every byte string hex in lower case ("-" for no bytes at all):
//   tallix-module 1 KEY              first line: the format (1) and, in hex, the module's key (the
//                                    executable's identity, the desktop and the user): a table naming
//                                    another key is another module's and is not used
//   next OBJECT SEQUENCE             the next shared-object handle to try and the next start's sequence
//   instance HANDLE SEQUENCE         a running instance (1 .. 0x7FFF) and its place in the order of starts
//   object HANDLE KIND DATA          a shared object (0x8000 .. 0xFFFF), its owner's tag and description
//   class NAME DATA                  a window class: its name (compared without case) and its record
// A line that does not parse, breaks a limit below or repeats a handle or class name is dropped alone;
// lines of other kinds are ignored.
//
// The messages, over a Unix sequenced-packet socket (one read is one whole message), one connection per
// request and one message each way, in the byte order of the machine (both ends are the same executable):
//   request   magic "TXRQ" (u32), SIZE (u32), OFFSET (u64): SIZE bytes at OFFSET from the executable's
//             load address, SIZE at most kMaxRequestBytes
//   answer    magic "TXRA" (u32), SIZE (u32), then SIZE bytes; SIZE 0 is a refusal (a range that is not
//             wholly inside the answering instance's data)
#ifndef TALLIX_PLATFORM_MODULE_FORMATS_H
#define TALLIX_PLATFORM_MODULE_FORMATS_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kernel {

// Shared GDI objects take handles from here up; everything below is an instance's own.
constexpr uint16_t kFirstSharedHandle = 0x8000;
// Limits on what the table holds, so that a swollen file can never make a start slow or big.
constexpr size_t kMaxRecordBytes = 256;
constexpr size_t kMaxTableBytes = 1 << 20;
constexpr size_t kMaxInstances = 256;
constexpr size_t kMaxObjects = 4096;
constexpr size_t kMaxClasses = 64;
constexpr size_t kMaxClassName = 64;
// The most one request may ask for (a 16-bit data segment's worth would be more than any program asks).
constexpr size_t kMaxRequestBytes = 0x7FFF;

struct SharedObject {
  uint16_t handle = 0;
  uint8_t kind = 0;              // the owner's tag (GDI: which kind of object)
  std::vector<uint8_t> data;     // at most kMaxRecordBytes, the owner's description
  bool operator==(const SharedObject&) const = default;
};

struct ModuleTable {
  struct Instance {
    uint16_t handle = 0;
    uint32_t sequence = 0;   // order of starting
    bool operator==(const Instance&) const = default;
  };
  std::string key;   // hex, as the first line has it; empty when the text had no valid first line
  std::vector<Instance> instances;
  std::vector<SharedObject> objects;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> classes;
  uint16_t nextObject = kFirstSharedHandle;
  uint32_t nextSequence = 1;

  bool operator==(const ModuleTable&) const = default;
  bool hasObject(uint16_t handle) const;
  bool hasInstance(uint16_t handle) const;
  const std::vector<uint8_t>* findClass(const std::string& name) const;
  // Adds a shared object under the next free handle (round-robin from nextObject, so that a handle just
  // deleted is not met again soon): the handle, 0 when the table is full or the data too long.
  uint16_t addObject(uint8_t kind, const std::vector<uint8_t>& data);
  // Adds a class; false when the name is taken, empty, too long or holds a NUL, or the record too long.
  bool addClass(const std::string& name, const std::vector<uint8_t>& data);
  // The running instances other than `self`, the one started last first.
  std::vector<uint16_t> newestFirst(uint16_t self) const;

  // Reads what checks out (see above). Whatever parse returns, text() writes so that parse reads it back
  // the same.
  static ModuleTable parse(const std::string& text);
  std::string text() const;
};

// The key's hex form as the table's first line carries it, and a record's bytes as a line does.
std::string Hex(const std::string& text);

struct InstanceRequest {
  uint64_t offset = 0;
  uint32_t size = 0;
};
constexpr size_t kRequestBytes = 16;
constexpr size_t kAnswerHeadBytes = 8;

std::vector<uint8_t> EncodeRequest(const InstanceRequest& request);
// A request as it arrived (`size` bytes); nothing for one that is not exactly a request. Its size is not
// checked against kMaxRequestBytes: an answer refuses what it cannot give.
std::optional<InstanceRequest> DecodeRequest(const uint8_t* bytes, size_t size);
// The answer carrying `size` bytes of `data`, or a refusal when data is null.
std::vector<uint8_t> EncodeAnswer(const void* data, uint32_t size);
// Copies the answer's bytes to `into` when it is exactly an answer of `expected` bytes (more than 0).
bool DecodeAnswer(const uint8_t* bytes, size_t size, size_t expected, void* into);

}  // namespace kernel

#endif  // TALLIX_PLATFORM_MODULE_FORMATS_H
