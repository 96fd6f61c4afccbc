// Depth and tone conversion through per-channel look-up tables.
#include "mvparams/lutset.h"
#include "mvraster.h"
#include "mvwrappers/wrappers.h"

namespace {

// The tables of a run: built from rules or bit selectors into an own set, or
// the record's own tables. The own set is freed when the run ends.
class RunTables {
 public:
  explicit RunTables(const tag_DEPTHPRM* r) : record_(r) {}
  ~RunTables() { FnFreeLutSet(own_); }
  RunTables(const RunTables&) = delete;
  RunTables& operator=(const RunTables&) = delete;

  int Build() {
    const tag_DEPTHPRM& r = *record_;
    switch (r.MethodSelect) {
      case 0: return FnLutFromLines(r.Channels, r.OutBits, r.LutBytes, own_, r.Lines);
      case 1: return FnLutFromBits(r.Channels, r.OutBits, r.LutBytes, own_, r.BitSelect);
      default: return 0;
    }
  }
  void* const* Tables() const { return record_->MethodSelect == 0 || record_->MethodSelect == 1 ? own_ : record_->Lut; }

 private:
  const tag_DEPTHPRM* record_;
  void* own_[4]{};
};

}  // namespace

int FnDepth(CMovraImg* dst, const CMovraImg* src, const tag_OPTCOMMON* common, const tag_DEPTHPRM* record) {
  RunTables tables(record);
  if (int rc = tables.Build()) return rc;
  void* const* t = tables.Tables();
  const int rc = RASTER_Depth(&dst->GetDesc(), dst->GetBits(), &src->GetDesc(), src->GetBits(), t[0], t[1], t[2],
                              t[3], &common->PostProc);
  if (rc == 0) dst->SetType(dst->GetDesc().bitsPerSample * dst->GetDesc().channels);
  return rc;
}

int FnDepthPalette(CMovraImg* dst, const CMovraImg* src, const tag_DEPTHPRM* record) {
  RunTables tables(record);
  if (int rc = tables.Build()) return rc;
  const auto* t0 = static_cast<const uint8_t*>(tables.Tables()[0]);
  if (t0 == nullptr) return -1;
  for (int i = 0; i < 256; ++i) {
    RGBQUAD in{}, out{};
    if (src->GetPaletteEntry(i, &in) != 0) return -1;
    dst->GetPaletteEntry(i, &out);
    out.rgbBlue = out.rgbGreen = out.rgbRed = t0[in.rgbBlue];
    dst->SetPaletteEntry(i, out);
  }
  return 0;
}
