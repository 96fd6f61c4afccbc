// A device that a board's simulation serves in the test process, attached
// to the platform under a device name for its lifetime: opening that name
// reaches it instead of a driver. It keeps the memory it maps into the
// process (register windows, frame memory), records every request, answers
// each code through the handler the board's simulation gave for it, and can
// refuse opens or fail chosen requests.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "mvplatform/device.h"

namespace mvtest {

class SimulatedDevice : public DeviceEndpoint {
 public:
  // A handler: in, out, the bytes it wrote to out; 0 done, -1 refused.
  using Handler = std::function<int(const void* in, size_t inBytes, void* out, size_t outBytes, size_t* returned)>;
  struct RecordedRequest {
    uint32_t code;
    std::vector<uint8_t> in;
  };

  explicit SimulatedDevice(std::string name);
  ~SimulatedDevice() override;
  SimulatedDevice(const SimulatedDevice&) = delete;
  SimulatedDevice& operator=(const SimulatedDevice&) = delete;

  void OnRequest(uint32_t code, Handler handler) { handlers_[code] = std::move(handler); }
  // Zeroed memory that stays put while the device lives, 64-byte aligned.
  uint8_t* AddMemory(size_t bytes);

  // What the next opens answer: 0, MV_DEVICE_NOT_FOUND or MV_DEVICE_FAILED.
  int openResult = 0;
  // Requests with these codes fail without reaching their handler.
  std::set<uint32_t> failing;

  const std::vector<RecordedRequest>& requests() const { return requests_; }
  std::vector<uint32_t> codes() const;
  int openHandles() const { return openHandles_; }
  int opens() const { return opens_; }

  // Little-endian register words in the device's memory.
  static uint32_t Read32(const uint8_t* block, size_t offset) {
    uint32_t v;
    std::memcpy(&v, block + offset, 4);
    return v;
  }
  static void Write32(uint8_t* block, size_t offset, uint32_t v) { std::memcpy(block + offset, &v, 4); }

  int Open() override;
  int Request(uint32_t code, const void* in, size_t inBytes, void* out, size_t outBytes, size_t* returned) override;
  void Close() override { --openHandles_; }

 private:
  struct FreeAligned {
    void operator()(uint8_t* p) const;
  };
  std::string name_;
  std::map<uint32_t, Handler> handlers_;
  std::vector<std::unique_ptr<uint8_t, FreeAligned>> memory_;
  std::vector<RecordedRequest> requests_;
  int openHandles_ = 0;
  int opens_ = 0;
};

}  // namespace mvtest
