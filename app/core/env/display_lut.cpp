// The six display look-up-table sets built from the parameter store's
// display records.
#include <cstring>

#include "mvenv/env.h"
#include "mvparams/lutset.h"

// Selects the fill by record.MethodSelect: 0 builds from record.Lines, 1 from record.BitSelect, 2
// allocates the set and then copies the record's own tables. Any nonzero library result becomes
// -3. An unknown method returns -2 before anything is built.
int clsEnv::BuildDisplayLut(int set, const tag_DEPTHPRM& record) {
  if (set < 0 || set >= kDisplaySets) return -1;
  void** tables = DispLut[set].Lut;
  int rc = 0;
  switch (record.MethodSelect) {
    case 0:
      rc = FnLutFromLines(record.Channels, record.OutBits, record.LutBytes, tables, record.Lines);
      break;
    case 1:
      rc = FnLutFromBits(record.Channels, record.OutBits, record.LutBytes, tables, record.BitSelect);
      break;
    case 2:
      rc = FnAllocLutSet(record.Channels, record.LutBytes, tables);
      if (rc == 0) {
        // All four slots are visited whatever record.Channels says. A channel is copied only where
        // both the allocated table and the record's table exist, LutBytes bytes each.
        for (int c = 0; c < 4; ++c)
          if (tables[c] != nullptr && record.Lut[c] != nullptr)
            std::memcpy(tables[c], record.Lut[c], static_cast<size_t>(record.LutBytes));
      }
      break;
    default:
      return -2;
  }
  return rc == 0 ? 0 : -3;
}

int clsEnv::FreeDisplayLut(int set) {
  if (set < 0 || set >= kDisplaySets) return -1;
  return FnFreeLutSet(DispLut[set].Lut) == 0 ? 0 : -3;
}

// DispTable holds addresses of the Lut fields, not the tables, so each call reads the pointers as
// they stand after the latest Build or Free. Index 9 (set 4) is not read here: ucr comes from
// index 8 (set 3) and inverseBg from index 10 (set 5).
tag_DISPLAYLUT clsEnv::DisplayTables() const {
  auto table = [this](int i) { return static_cast<const uint8_t*>(*DispTable[i]); };
  tag_DISPLAYLUT out{};
  out.gray16To8 = table(0);
  for (int c = 0; c < 3; ++c) out.rgb48To24[c] = table(1 + c);
  for (int c = 0; c < 4; ++c) out.cmyk64To32[c] = table(4 + c);
  out.ucr = table(8);
  out.inverseBg = table(10);
  out.cmykMethod = CMYKToRGB;
  return out;
}
