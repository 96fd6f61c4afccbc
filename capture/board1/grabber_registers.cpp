// Status, command and the grab bit.
#include "grabber.h"
#include "zephcap.h"
#include "zephcap_protocol.h"

using namespace zephcap;

int32_t GrabberGetStatus(uint32_t* status) {
  if (status == nullptr) return -1;
  const GrabberState& s = Grabber();
  if (!s.open) return -9;
  uint32_t value = 0;
  // An unreadable register gives -4 and leaves *status as it was; otherwise only bits 0..1 reach
  // the caller, so a raw 0x7 reads as 3.
  if (!s.registers.Read32(kRegStatus, &value)) return -4;
  *status = value & kStatusBits;
  return 0;
}

int32_t GrabberSetCommand(uint32_t command) {
  const GrabberState& s = Grabber();
  if (!s.open) return -9;
  return s.registers.Write32(kRegCommand, command) ? 0 : -4;
}

int32_t GrabberSetGrab(int32_t on) {
  if (!Grabber().open) return -9;
  // Any nonzero on sets the bit.
  return WriteGrabBit(on != 0) ? 0 : -4;
}
