// Device handles: system device nodes through open and ioctl, or endpoints
// attached in the process.
#include "mvplatform/device.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {
// Registered with either a descriptor or an endpoint, never both; a detached endpoint leaves
// neither, and requests on the handle then fail with -1.
struct Device {
  int fd = -1;                          // a system device
  DeviceEndpoint* endpoint = nullptr;  // or an attached one (null once detached)
};

std::mutex g_mutex;
std::map<std::string, DeviceEndpoint*> g_endpoints;
// Handles are these ids, counted up from 1 and cast to HDEVICE, so no handle issued is null.
std::unordered_map<uintptr_t, Device> g_devices;
uintptr_t g_nextId = 1;

HDEVICE Register(const Device& device) {
  std::lock_guard lock(g_mutex);
  const uintptr_t id = g_nextId++;
  g_devices.emplace(id, device);
  return reinterpret_cast<HDEVICE>(id);
}

// Copies the entry out under the lock, so the caller goes on without holding it.
bool Lookup(HDEVICE handle, Device* device) {
  std::lock_guard lock(g_mutex);
  auto it = g_devices.find(reinterpret_cast<uintptr_t>(handle));
  if (it == g_devices.end()) return false;
  *device = it->second;
  return true;
}

DeviceEndpoint* EndpointOf(const char* name) {
  std::lock_guard lock(g_mutex);
  auto it = g_endpoints.find(name);
  return it == g_endpoints.end() ? nullptr : it->second;
}

int OpenSystemDevice(const char* name, HDEVICE* device) {
  const int fd = ::open(name, O_RDWR | O_CLOEXEC);
  // Errors saying the node is absent map to MV_DEVICE_NOT_FOUND; any other failure of open is
  // MV_DEVICE_FAILED.
  if (fd < 0) return errno == ENOENT || errno == ENODEV || errno == ENXIO ? MV_DEVICE_NOT_FOUND : MV_DEVICE_FAILED;
  *device = Register(Device{fd, nullptr});
  return 0;
}
}  // namespace

int DeviceOpen(const char* name, HDEVICE* device) {
  if (name == nullptr || device == nullptr) return MV_DEVICE_NOT_FOUND;
  DeviceEndpoint* endpoint = EndpointOf(name);
  // A name with an attached endpoint is served by it; any other name is opened as a device node.
  if (endpoint == nullptr) return OpenSystemDevice(name, device);
  if (int rc = endpoint->Open()) return rc == MV_DEVICE_NOT_FOUND ? MV_DEVICE_NOT_FOUND : MV_DEVICE_FAILED;
  *device = Register(Device{-1, endpoint});
  return 0;
}

int DeviceClose(HDEVICE handle) {
  Device device;
  {
    std::lock_guard lock(g_mutex);
    auto it = g_devices.find(reinterpret_cast<uintptr_t>(handle));
    if (it == g_devices.end()) return -1;
    device = it->second;
    // The entry leaves the table under the lock, and the endpoint's Close runs after the lock is
    // released, so Close may call back into these functions without deadlocking.
    g_devices.erase(it);
  }
  if (device.endpoint != nullptr) device.endpoint->Close();
  if (device.fd >= 0) ::close(device.fd);
  return 0;
}

int DeviceRequest(HDEVICE handle, uint32_t code, const void* in, size_t inBytes, void* out, size_t outBytes,
                  size_t* returned) {
  if (returned != nullptr) *returned = 0;
  Device device;
  if (!Lookup(handle, &device)) return -1;
  if ((in == nullptr && inBytes != 0) || (out == nullptr && outBytes != 0)) return -1;
  size_t written = 0;
  int rc = -1;
  if (device.endpoint != nullptr) {
    rc = device.endpoint->Request(code, in, inBytes, out, outBytes, &written) == 0 ? 0 : -1;
  } else if (device.fd >= 0) {
    // The driver gets the buffers' addresses and sizes in one block, and the count it leaves in
    // its returned field is read back.
    MvDeviceRequestBlock block{reinterpret_cast<uintptr_t>(in), inBytes, reinterpret_cast<uintptr_t>(out), outBytes, 0};
    rc = ::ioctl(device.fd, static_cast<unsigned long>(code), &block) < 0 ? -1 : 0;
    written = static_cast<size_t>(block.returned);
  }
  // The reported count is capped at outBytes, e.g. 100 bytes written against a 64-byte buffer
  // reports 64.
  if (rc == 0 && returned != nullptr) *returned = written < outBytes ? written : outBytes;
  return rc;
}

void DeviceAttachEndpoint(const char* name, DeviceEndpoint* endpoint) {
  if (name == nullptr) return;
  std::lock_guard lock(g_mutex);
  auto it = g_endpoints.find(name);
  if (it != g_endpoints.end()) {
    // Replacing or removing a name cuts every open handle loose from the old endpoint, so later
    // requests on those handles fail with -1 and closing them calls no Close.
    for (auto& [id, device] : g_devices)
      if (device.endpoint == it->second) device.endpoint = nullptr;
    g_endpoints.erase(it);
  }
  // A null endpoint only detaches the name.
  if (endpoint != nullptr) g_endpoints.emplace(name, endpoint);
}
