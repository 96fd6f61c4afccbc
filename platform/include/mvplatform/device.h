// Devices of the capture boards' drivers: opened by name, driven by
// requests, each a code with an input block and an output block (which may
// be the same block). Handles are numbers looked up in a registry, so a
// stale handle is refused, never followed.
//
// A name is served by the system (a device node such as /dev/...) unless a
// device endpoint is attached under it: that is how the tests put a
// simulated board in place of a driver.
#pragma once
#include <cstddef>
#include <cstdint>

#include "mv/export.h"

typedef struct MvDeviceTag* HDEVICE;

enum {
  MV_DEVICE_NOT_FOUND = -1,  // no device of that name
  MV_DEVICE_FAILED = -2,     // the device exists but refused the open
};

// Opens the device for reading and writing. 0 with *device set, or one of
// the codes above (also for a null argument).
MV_EXPORT int DeviceOpen(const char* name, HDEVICE* device);
// 0, or -1 for an unknown handle.
MV_EXPORT int DeviceClose(HDEVICE device);
// Sends one request. 0 when the driver carried it out, else -1. `returned`
// (may be null) gets the bytes the driver wrote to `out`.
MV_EXPORT int DeviceRequest(HDEVICE device, uint32_t code, const void* in, size_t inBytes, void* out,
                            size_t outBytes, size_t* returned);

// What a system driver receives: the argument of an ioctl with the request's
// code is the address of this record. Addresses and sizes are full width.
struct MvDeviceRequestBlock {
  uint64_t in;
  uint64_t inBytes;
  uint64_t out;
  uint64_t outBytes;
  uint64_t returned;  // written by the driver
};
static_assert(sizeof(MvDeviceRequestBlock) == 40);

#ifdef __cplusplus
// A device served in the process (a simulated board in the tests).
class MV_CLASS_EXPORT DeviceEndpoint {
 public:
  virtual ~DeviceEndpoint() = default;
  // A handle is being opened: 0, or MV_DEVICE_NOT_FOUND / MV_DEVICE_FAILED.
  virtual int Open() { return 0; }
  // One request on an open handle: 0 done, -1 refused.
  virtual int Request(uint32_t code, const void* in, size_t inBytes, void* out, size_t outBytes,
                      size_t* returned) = 0;
  // A handle was closed.
  virtual void Close() {}
};
// Opening `name` reaches `endpoint` from now on; a null endpoint gives the
// name back to the system, and handles still open on the old endpoint then
// refuse every request. The endpoint must outlive its attachment.
MV_CLASS_EXPORT void DeviceAttachEndpoint(const char* name, DeviceEndpoint* endpoint);
#endif
