/*
 * Attaches the simulated device to the platform under its name on construction and detaches it on
 * destruction, so it must outlive every open of that name. Memory it hands out belongs to the
 * device and is freed with it. Each request is recorded first; then the failing set and the
 * handler table decide the answer.
 */
#include "simulated_device.h"

#include <cstdlib>

namespace mvtest {

SimulatedDevice::SimulatedDevice(std::string name) : name_(std::move(name)) {
  DeviceAttachEndpoint(name_.c_str(), this);
}

SimulatedDevice::~SimulatedDevice() { DeviceAttachEndpoint(name_.c_str(), nullptr); }

void SimulatedDevice::FreeAligned::operator()(uint8_t* p) const { std::free(p); }

uint8_t* SimulatedDevice::AddMemory(size_t bytes) {
  // aligned_alloc needs a size that is a whole multiple of the alignment, so the size is rounded
  // up to 64-byte blocks (100 bytes become 128). A request of 0 still gets one block.
  const size_t rounded = (bytes + 63) / 64 * 64;
  auto* p = static_cast<uint8_t*>(std::aligned_alloc(64, rounded == 0 ? 64 : rounded));
  if (p == nullptr) return nullptr;
  std::memset(p, 0, rounded == 0 ? 64 : rounded);
  memory_.emplace_back(p);
  return p;
}

std::vector<uint32_t> SimulatedDevice::codes() const {
  std::vector<uint32_t> out;
  for (const auto& r : requests_) out.push_back(r.code);
  return out;
}

int SimulatedDevice::Open() {
  // A refused open changes neither counter, so opens() counts only successes.
  if (openResult != 0) return openResult;
  ++opens_;
  ++openHandles_;
  return 0;
}

int SimulatedDevice::Request(uint32_t code, const void* in, size_t inBytes, void* out, size_t outBytes,
                             size_t* returned) {
  const auto* bytes = static_cast<const uint8_t*>(in);
  // The input is recorded even for failing or unhandled codes, so a test sees every attempt. A
  // null `in` records no bytes, whatever inBytes says.
  requests_.push_back({code, std::vector<uint8_t>(bytes, bytes + (bytes ? inBytes : 0))});
  if (failing.count(code) != 0) return -1;
  auto it = handlers_.find(code);
  if (it == handlers_.end()) return -1;
  return it->second(in, inBytes, out, outBytes, returned);
}

}  // namespace mvtest
