// The module registry, the link between instances and the executable's image for a build whose program
// is always the only instance of its module: the web page, where each page runs a program of its own
// and there is no file system, socket or loader to find another through. Joining the registry always
// fails, so KernelStartInstance makes this process a lone instance and nothing below is asked for more.
// It follows module_registry.h, instance_link.h and executable_image.h declaration for declaration.
#include "kernel/executable_image.h"
#include "kernel/instance_link.h"
#include "kernel/module_registry.h"

namespace kernel {

std::optional<uint64_t> DataOffset(const void*, size_t) { return std::nullopt; }
const void* DataAt(uint64_t, size_t) { return nullptr; }
std::optional<uint64_t> CodeOffset(const void*) { return std::nullopt; }
const void* CodeAt(uint64_t) { return nullptr; }
std::string ExecutableIdentity() { return {}; }

bool RequestInstanceData(const std::string&, uint64_t, size_t, void*, std::chrono::milliseconds) { return false; }
int ListeningSocket(const std::string&) { return -1; }
void InstanceServer::start(int, Watch) {}
void InstanceServer::stop() {}
bool InstanceServer::readable(int) { return false; }

std::string RegistryBase() { return {}; }
ModuleRegistry::~ModuleRegistry() = default;
bool ModuleRegistry::join(const std::string&, uint16_t*, uint16_t*) { return false; }
void ModuleRegistry::leave() {}
std::string ModuleRegistry::socketPath(uint16_t) const { return {}; }
bool ModuleRegistry::isLive(uint16_t) { return false; }
int ModuleRegistry::liveCount() { return 0; }
std::vector<uint16_t> ModuleRegistry::othersNewestFirst() { return {}; }
uint16_t ModuleRegistry::addObject(uint8_t, const std::vector<uint8_t>&) { return 0; }
std::optional<SharedObject> ModuleRegistry::findObject(uint16_t) { return std::nullopt; }
bool ModuleRegistry::removeObject(uint16_t) { return false; }
std::optional<std::vector<uint16_t>> ModuleRegistry::objectHandles() { return std::vector<uint16_t>(); }
uint64_t ModuleRegistry::version() const { return 0; }
bool ModuleRegistry::addClass(const std::string&, const std::vector<uint8_t>&) { return false; }
std::optional<std::vector<uint8_t>> ModuleRegistry::findClass(const std::string&) { return std::nullopt; }
bool ModuleRegistry::forgetClasses() { return false; }
std::vector<std::pair<std::string, std::vector<uint8_t>>> ModuleRegistry::classes() { return {}; }

}  // namespace kernel
