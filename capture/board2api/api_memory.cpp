// Board memory by DMA, where the banks and windows are mapped, and the
// registers. Offsets handed in are used only inside the mapped blocks.
#include "board.h"
#include "qel9700api.h"

using namespace qel9700;

namespace {
// An open board and an out-pointer to write through.
template <typename T>
int32_t OpenBoardFor(int32_t board, T* out, BoardState** state) {
  // The board is checked before the pointer, so a closed or unknown board reports its own code
  // even when out is null; a null out on an open board gives -1.
  if (int32_t rc = OpenBoard(board, state)) return rc;
  return out == nullptr ? -1 : 0;
}

// Where something of an open board is mapped; -2 when the mapping does not reach it.
int32_t Address(int32_t board, void** address, uint32_t capability, void* (*of)(const BoardState&)) {
  // A capability of 0 asks for none; on every failure *address is left as it was.
  BoardState* s = nullptr;
  if (int32_t rc = OpenBoardFor(board, address, &s)) return rc;
  if (capability != 0 && !HasCapability(*s, capability)) return -17;
  void* at = of(*s);
  if (at == nullptr) return -2;
  *address = at;
  return 0;
}

int32_t ReadAt(int32_t board, size_t offset, uint32_t* value) {
  BoardState* s = nullptr;
  if (int32_t rc = OpenBoardFor(board, value, &s)) return rc;
  // An offset the mapping refuses gives -1, as for writes.
  return s->registers.Read32(offset, value) ? 0 : -1;
}

int32_t WriteAt(int32_t board, size_t offset, uint32_t value) {
  BoardState* s = nullptr;
  // Writing has no out-pointer to check, so the plain open suffices.
  if (int32_t rc = OpenBoard(board, &s)) return rc;
  return s->registers.Write32(offset, value) ? 0 : -1;
}

// The converter's data register, then its strobe.
int32_t ConverterWrite(int32_t board, uint32_t capability, size_t data, uint32_t strobe, int32_t high, int32_t low) {
  BoardState* s = nullptr;
  if (int32_t rc = OpenBoard(board, &s)) return rc;
  if (!HasCapability(*s, capability)) return -17;
  // High byte to bits 8..15, low byte to bits 0..7, each cut to 8 bits: high 0x12 and low 0x345
  // give 0x1245.
  s->registers.Write32(data, (uint32_t(high) & 0xFF) << 8 | (uint32_t(low) & 0xFF));
  // The strobe follows the data write, so the converter takes the value just written.
  s->registers.Write32(kRegCommand, strobe);
  return 0;
}
}  // namespace

int32_t QEL9700_DMAMemoryRead(int32_t board, uint32_t boardAddress, uint32_t byteCount, void* buffer) {
  BoardState* s = nullptr;
  if (int32_t rc = OpenBoard(board, &s)) return rc;
  // true selects reading from board memory into buffer; BoardDma's result is returned as it is.
  return BoardDma(*s, true, boardAddress, byteCount, buffer);
}

int32_t QEL9700_DMAMemoryWrite(int32_t board, uint32_t boardAddress, uint32_t byteCount, const void* buffer) {
  BoardState* s = nullptr;
  if (int32_t rc = OpenBoard(board, &s)) return rc;
  // false selects the write direction.
  return BoardDma(*s, false, boardAddress, byteCount, const_cast<void*>(buffer));
}

int32_t QEL9700_GetImageMemAddress0(int32_t board, void** address) {
  return Address(board, address, 0, [](const BoardState& s) -> void* { return s.bank0; });
}

int32_t QEL9700_GetImageMemAddress1(int32_t board, void** address) {
  // Bank 0 needs no capability; bank 1 needs kCapSecondBank, else -17, and an unmapped bank gives
  // -2 either way.
  return Address(board, address, kCapSecondBank, [](const BoardState& s) -> void* { return s.bank1; });
}

int32_t QEL9700_GetBoardTopAddress(int32_t board, void** address) {
  return Address(board, address, 0, [](const BoardState& s) -> void* { return const_cast<uint8_t*>(s.registers.base); });
}

// One function under both names.
int32_t QEL9700_GetRegisterAddress(int32_t board, void** address) __attribute__((alias("QEL9700_GetBoardTopAddress")));

int32_t QEL9700_GetPlxRegisterAddress(int32_t board, void** address) {
  return Address(board, address, 0, [](const BoardState& s) -> void* { return const_cast<uint8_t*>(s.bridge.base); });
}

int32_t QEL9700_ReadReg_DPSW(int32_t board, uint32_t* value) { return ReadAt(board, kRegDipSwitch, value); }

int32_t QEL9700_ReadReg_LED(int32_t board, uint32_t* value) { return ReadAt(board, kRegLed, value); }

int32_t QEL9700_WriteReg_LED(int32_t board, uint32_t value) { return WriteAt(board, kRegLed, value); }

int32_t QEL9700_ReadRegister(int32_t board, uint32_t offset, uint32_t* value) {
  // The offset is rounded down to a 32-bit boundary: 0x0B reads the register at 0x08.
  return ReadAt(board, offset & ~3u, value);
}

int32_t QEL9700_WriteRegister(int32_t board, uint32_t offset, uint32_t value) {
  return WriteAt(board, offset & ~3u, value);
}

// The ADC needs the capture capability and the DAC the monitor one; a board without it gets -17
// before anything is written.
int32_t QEL9700_ADC_Write(int32_t board, int32_t high, int32_t low) {
  return ConverterWrite(board, kCapCapture, kRegAdc, kCommandAdcStrobe, high, low);
}

int32_t QEL9700_DAC_Write(int32_t board, int32_t high, int32_t low) {
  return ConverterWrite(board, kCapMonitor, kRegDac, kCommandDacStrobe, high, low);
}
