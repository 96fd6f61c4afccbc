// Opening the driver, finding the board and checking the driver's version.
#include <string>

#include "bridge.h"

namespace qel9700 {

// The board number is truncated to one byte; board 2 gives 0x02 at kKeyBoard.
BridgeDeviceKey SearchKey(int board) {
  BridgeDeviceKey key;
  std::memset(key.bytes, 0xFF, sizeof key.bytes);
  key.bytes[kKeyBoard] = static_cast<uint8_t>(board);
  return key;
}

// The name is prefix, table entry, "-" and the board in decimal, so board 3 ends in "-3". An index
// outside the table gives false without trying to open anything.
bool BridgeOpenDriver(HDEVICE* handle, int nameIndex, int board) {
  if (handle == nullptr || nameIndex < 0 || nameIndex >= kDriverNameCount) return false;
  const std::string name = std::string(kDevicePrefix) + kDriverNames[nameIndex] + "-" + std::to_string(board);
  return DeviceOpen(name.c_str(), handle) == 0;
}

bool BridgeIoctl(HDEVICE device, uint32_t code, IoctlBlock& block) {
  // The same block is the input and the output, so the driver's answer overwrites the request.
  return DeviceRequest(device, code, block.data(), IoctlBlock::kBytes, block.data(), IoctlBlock::kBytes, nullptr) == 0;
}

bool BridgeUsable(const BridgeDevice* device) { return device != nullptr && device->tag == kTagOpen; }

// The key and the argument are written over those fields on every call; any other fields must be
// filled by the caller beforehand.
uint32_t BridgeSend(BridgeDevice* device, uint32_t code, uint64_t argument, IoctlBlock& block) {
  block.PutBytes(kBlockKey, device->key.bytes, kKeyBytes);
  block.Put64(kBlockArg, argument);
  if (!BridgeIoctl(device->handle, code, block)) return kFailed;
  return block.Status();
}

// Opens the driver at name index 0 only for this request and closes that handle whatever the
// answer. The driver fills the key, and the code then sets its name index to 0, zeroes the four
// found bytes and stores kTagOpen little-endian at its start.
uint32_t BridgeDeviceFind(BridgeDeviceKey* key, int board) {
  if (key == nullptr) return kNullPointer;
  HDEVICE temporary = nullptr;
  if (!BridgeOpenDriver(&temporary, 0, key->bytes[kKeyBoard])) return kNoDriver;
  IoctlBlock block;
  block.PutBytes(kBlockKey, key->bytes, kKeyBytes);
  block.Put64(kBlockArg, static_cast<uint64_t>(board));
  const bool sent = BridgeIoctl(temporary, kRequestFind, block);
  DeviceClose(temporary);
  if (!sent || block.Status() != kOk) return kBadOpenState;
  block.GetBytes(kBlockKey, key->bytes, kKeyBytes);
  key->bytes[kKeyNameIndex] = 0;
  std::memset(key->bytes + kKeyFound, 0, 4);
  StoreLE(key->bytes, kTagOpen);
  return kOk;
}

// The version comes packed in the argument field as major << 16 | minor << 8 | revision, so
// 0x010203 gives 1, 2 and 3.
uint32_t BridgeGetDriverVersion(BridgeDevice* device, uint8_t* major, uint8_t* minor, uint8_t* revision) {
  if (device == nullptr || major == nullptr || minor == nullptr || revision == nullptr) return kNullPointer;
  if (device->tag != kTagOpen) return kBadOpenState;
  IoctlBlock block;
  block.PutBytes(kBlockKey, device->key.bytes, kKeyBytes);
  BridgeIoctl(device->handle, kRequestVersion, block);  // its status is not checked: the version word tells
  const uint32_t version = block.Get32(kBlockArg);
  *major = static_cast<uint8_t>(version >> 16);
  *minor = static_cast<uint8_t>(version >> 8);
  *revision = static_cast<uint8_t>(version);
  return kOk;
}

// The whole struct is reset, clearing the mappings and their counts. The tag is set to open before
// the version is read, because BridgeGetDriverVersion refuses any other tag; a version mismatch
// closes the handle again.
uint32_t BridgeDeviceOpen(const BridgeDeviceKey* key, BridgeDevice* device) {
  if (key == nullptr || device == nullptr) return kNullPointer;
  if (device->tag == kTagOpen) return kBadOpenState;
  *device = BridgeDevice{};
  device->tag = kTagClosed;
  device->key = *key;
  if (uint32_t status = BridgeDeviceFind(&device->key, device->key.bytes[kKeyBoard]); status != kOk) return status;
  if (!BridgeOpenDriver(&device->handle, device->key.bytes[kKeyNameIndex], device->key.bytes[kKeyBoard])) {
    device->handle = nullptr;
    return kBadOpenState;
  }
  device->tag = kTagOpen;
  uint8_t major = 0, minor = 0, revision = 0;
  // Its result is not checked; the comparison with kDriverVersion decides.
  BridgeGetDriverVersion(device, &major, &minor, &revision);
  if ((uint32_t{major} << 16 | uint32_t{minor} << 8 | revision) != kDriverVersion) {
    DeviceClose(device->handle);
    device->handle = nullptr;
    device->tag = kTagClosed;
    return kBadVersion;
  }
  return kOk;
}

// Only the handle and the tag change; bars and mapCounts stay until the next BridgeDeviceOpen
// clears them.
uint32_t BridgeDeviceClose(BridgeDevice* device) {
  if (device == nullptr) return kNullPointer;
  if (device->tag != kTagOpen) return kBadOpenState;
  DeviceClose(device->handle);
  device->handle = nullptr;
  device->tag = kTagClosed;
  return kOk;
}

}  // namespace qel9700
