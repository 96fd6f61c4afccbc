// Depth records for the depth-dialog tests: a conversion's default data
// with channel tables of its own (freed with the record).
#pragma once
#include <cstdint>

#include "mvdialogs/depthconv.h"
#include "mvdialogs/tablefiles.h"
#include "mvparams/depthdefaults.h"
#include "mvparams/lutset.h"

namespace mvtest {

// Owns a tag_DEPTHPRM filled with a conversion's defaults. Its channel tables, when made, are
// freed by the destructor, so the record must outlive any dialog given its Lut pointers.
class DepthRecord {
 public:
  // `withTables` false leaves the table pointers empty.
  explicit DepthRecord(int code, bool withTables = true) {
    // The conversion must exist for this code; its channel count and depths fill the shape fields.
    const TDepthConversion& conv = *FindDepthConversion(code);
    r.Code = static_cast<int16_t>(code);
    r.Channels = conv.channels;
    r.InBits = conv.inBits;
    r.OutBits = conv.outBits;
    r.LutBytes = conv.TableBytes();
    // All four rule sets get the defaults, even those beyond the conversion's channels.
    for (auto& lines : r.Lines) lines = FnDefaultLineRules(conv.inBits, conv.outBits);
    // The editor starts at the first default rule.
    r.Editor = r.Lines[0].Rule[0];
    for (auto& codes : r.BitSelect) FnDefaultBitSelect(conv.inBits, conv.outBits, codes);
    r.LUT_Gain = FnDefaultLutGain(conv.inBits, conv.outBits);
    r.LUT_Name = "/nowhere/Table";
    if (withTables) {
      FnAllocLutSet(conv.channels, conv.TableBytes(), r.Lut);
      // The null check skips channels that FnAllocLutSet left without a table. Each entry is the
      // linear default at the record's gain, capped at the conversion's top output.
      for (int c = 0; c < 4; ++c)
        for (int i = 0; r.Lut[c] && i < conv.Entries(); ++i) Set(c, i, mvtables::LinearEntry(i, r.LUT_Gain, 0.0, conv.OutMax()));
    }
  }
  ~DepthRecord() { FnFreeLutSet(r.Lut); }
  // Copying is barred, because a copy would share the table pointers and free them a second time.
  DepthRecord(const DepthRecord&) = delete;
  DepthRecord& operator=(const DepthRecord&) = delete;

  // Returns entry i of channel c, read at 16 or 8 bits by the output depth. Set writes at the same
  // width and truncates v to it.
  uint32_t Get(int c, int i) const {
    return r.OutBits == 16 ? static_cast<const uint16_t*>(r.Lut[c])[i] : static_cast<const uint8_t*>(r.Lut[c])[i];
  }
  void Set(int c, int i, uint32_t v) {
    if (r.OutBits == 16)
      static_cast<uint16_t*>(r.Lut[c])[i] = static_cast<uint16_t>(v);
    else
      static_cast<uint8_t*>(r.Lut[c])[i] = static_cast<uint8_t>(v);
  }

  tag_DEPTHPRM r;
};

}  // namespace mvtest
