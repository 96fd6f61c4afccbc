/*
 * Checks the device layer. DeviceOpen works both on a system path and on a name that a
 * mvtest::SimulatedDevice has attached. The simulated device's OnRequest handlers answer
 * DeviceRequest calls, and its counters and request log show what reached it. A closed handle, or
 * one whose endpoint is gone, has its requests refused, but closing it once still succeeds.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "mvplatform/device.h"
#include "simulated_device.h"

namespace {

TEST(Device, SystemDevicesOpenByPath) {
  HDEVICE device = nullptr;
  EXPECT_EQ(DeviceOpen("/dev/no-such-capture-board", &device), MV_DEVICE_NOT_FOUND);
  EXPECT_EQ(device, nullptr);
  EXPECT_EQ(DeviceOpen(nullptr, &device), MV_DEVICE_NOT_FOUND);
  // A device node that knows no requests: it opens, and refuses them.
  ASSERT_EQ(DeviceOpen("/dev/null", &device), 0);
  uint32_t out = 7;
  size_t returned = 99;
  // /dev/null opens but knows no request code. The call fails, and the returned count, set to 99
  // beforehand, is put back to 0.
  EXPECT_EQ(DeviceRequest(device, 0x222040, nullptr, 0, &out, sizeof out, &returned), -1);
  EXPECT_EQ(returned, 0u);
  EXPECT_EQ(DeviceClose(device), 0);
  EXPECT_EQ(DeviceClose(device), -1);  // stale
  EXPECT_EQ(DeviceRequest(device, 1, nullptr, 0, nullptr, 0, nullptr), -1);
}

TEST(Device, AnAttachedEndpointServesItsName) {
  mvtest::SimulatedDevice sim("/dev/simulated0");
  sim.OnRequest(0x10, [](const void* in, size_t inBytes, void* out, size_t outBytes, size_t* returned) {
    // Echo the input doubled, whatever the output can hold and no more.
    const auto* src = static_cast<const uint8_t*>(in);
    auto* dst = static_cast<uint8_t*>(out);
    for (size_t i = 0; i < inBytes && i < outBytes; ++i) dst[i] = static_cast<uint8_t>(src[i] * 2);
    *returned = 64;  // more than the output holds: clamped by the platform
    return 0;
  });
  HDEVICE device = nullptr;
  ASSERT_EQ(DeviceOpen("/dev/simulated0", &device), 0);
  EXPECT_EQ(sim.openHandles(), 1);
  const uint8_t in[4] = {1, 2, 3, 4};
  uint8_t out[4] = {};
  size_t returned = 0;
  ASSERT_EQ(DeviceRequest(device, 0x10, in, sizeof in, out, sizeof out, &returned), 0);
  // The handler claimed 64 bytes, but returned reads 4, the size of out.
  EXPECT_EQ(returned, 4u);
  // Each byte is doubled, so the last input, 4, gives 8.
  EXPECT_EQ(out[3], 8);
  // One block as input and output.
  uint8_t both[2] = {5, 6};
  ASSERT_EQ(DeviceRequest(device, 0x10, both, 2, both, 2, nullptr), 0);
  EXPECT_EQ(both[1], 12);
  // Unknown and failing codes, and blocks without memory, are refused.
  EXPECT_EQ(DeviceRequest(device, 0x11, nullptr, 0, nullptr, 0, nullptr), -1);
  sim.failing.insert(0x10);
  EXPECT_EQ(DeviceRequest(device, 0x10, in, sizeof in, out, sizeof out, nullptr), -1);
  EXPECT_EQ(DeviceRequest(device, 0x10, nullptr, 4, out, sizeof out, nullptr), -1);
  // Five requests were made but only four were logged. The one with no input block but a size of 4
  // was refused before it reached the endpoint. The failing code did reach it.
  EXPECT_EQ((sim.codes() == std::vector<uint32_t>{0x10, 0x10, 0x11, 0x10}), true);
  ASSERT_EQ(sim.requests()[0].in, std::vector<uint8_t>(in, in + 4));
  EXPECT_EQ(DeviceClose(device), 0);
  EXPECT_EQ(sim.openHandles(), 0);

  sim.openResult = MV_DEVICE_FAILED;
  EXPECT_EQ(DeviceOpen("/dev/simulated0", &device), MV_DEVICE_FAILED);
  sim.openResult = MV_DEVICE_NOT_FOUND;
  EXPECT_EQ(DeviceOpen("/dev/simulated0", &device), MV_DEVICE_NOT_FOUND);
  // Only the first open is counted; the opens the endpoint made fail are not.
  EXPECT_EQ(sim.opens(), 1);
}

TEST(Device, HandlesOutliveTheirEndpointHarmlessly) {
  HDEVICE device = nullptr;
  {
    mvtest::SimulatedDevice sim("/dev/simulated1");
    sim.OnRequest(1, [](const void*, size_t, void*, size_t, size_t*) { return 0; });
    ASSERT_EQ(DeviceOpen("/dev/simulated1", &device), 0);
    EXPECT_EQ(DeviceRequest(device, 1, nullptr, 0, nullptr, 0, nullptr), 0);
  }
  // The endpoint is gone, so the handle that is still open has its requests refused, yet it can
  // still be closed.
  EXPECT_EQ(DeviceRequest(device, 1, nullptr, 0, nullptr, 0, nullptr), -1);
  EXPECT_EQ(DeviceClose(device), 0);
  // The name is the system's again.
  EXPECT_EQ(DeviceOpen("/dev/simulated1", &device), MV_DEVICE_NOT_FOUND);
}

TEST(Device, SimulatedMemoryIsZeroedAlignedAndStable) {
  mvtest::SimulatedDevice sim("/dev/simulated2");
  uint8_t* a = sim.AddMemory(0xAC);
  uint8_t* b = sim.AddMemory(1228800);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 64, 0u);
  EXPECT_EQ(b[1228799], 0);
  mvtest::SimulatedDevice::Write32(a, 0xA8, 0x01020304);
  // Write32 stores the low byte first, so 0x01020304 puts 0x04 at offset 0xA8.
  EXPECT_EQ(a[0xA8], 4);
  EXPECT_EQ(mvtest::SimulatedDevice::Read32(a, 0xA8), 0x01020304u);
}

}  // namespace
