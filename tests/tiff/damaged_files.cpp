/*
 * Builds the damaged files from one valid palette base. Each damage edits a single directory entry
 * of a TiffBuilder so that the entry's count, type or value offset disagrees with the bytes the
 * file holds. The helpers measure the built file with Build().size(), so a damage can end exactly
 * at the file's end or one value past it.
 */
#include "damaged_files.h"

#include <numeric>

#include "tiff_test_util.h"

namespace tifftest {
uint32_t EntriesToEnd(const TiffBuilder& b, uint16_t tag, uint32_t bytes) {
  // Counts the values that fit between the entry's value offset and the end of the file. For
  // example, a 1000-byte file with the value field at 900 holds 25 LONGs; a count of 26 is then
  // the first that runs past the end.
  return static_cast<uint32_t>((b.Build().size() - b.ValueField(tag)) / bytes);
}

TiffBuilder PaletteBaseFile(bool bigEndian) {
  TiffBuilder b = TiffBuilder::Image(bigEndian, 5, 4, {8}, 3, RandomBytes(20, 20), 2);
  std::vector<uint32_t> map(768);
  // Entry i holds i * 85, so all 768 SHORTs stay within 16 bits; the largest is 767 * 85 = 65195.
  for (size_t i = 0; i < map.size(); ++i) map[i] = static_cast<uint32_t>(i * 85);
  b.Set(320, kShort, map);
  return b;
}

void PointNearEnd(TiffBuilder& b, uint16_t tag, uint16_t type, uint32_t count, uint32_t bytesLeft) {
  // The entry is first given its final type and count with offset 0, so that Build() measures the
  // file with the entry in its final shape. The second call changes only the offset.
  b.SetRaw(tag, type, count, 0);
  b.SetRaw(tag, type, count, static_cast<uint32_t>(b.Build().size() - bytesLeft));
}

const std::vector<Damage>& ArrayDamages() {
  // A count of 2^30 overruns any file. The one-too-many damages leave a single value hanging past
  // the end. PointNearEnd leaves 5 bytes for 3 SHORTs (6 bytes), 8 bytes for 2 RATIONALs (16
  // bytes) and 7 bytes for 1 RATIONAL (8 bytes).
  static const std::vector<Damage> damages = {
      {"OffsetArrayClaimsTooMany", [](TiffBuilder& b) { b.SetCount(273, 1u << 30); }},
      {"OffsetArrayOneEntryTooMany", [](TiffBuilder& b) { b.SetCount(273, EntriesToEnd(b, 273, 4) + 1); }},
      {"OffsetShortsClaimTooMany",
       [](TiffBuilder& b) {
         std::vector<uint32_t> offsets = b.Values(273);
         offsets.push_back(0);  // three SHORTs lie behind the directory
         // The offsets are stored as SHORTs and only then is the count inflated, so the values a
         // reader needs first are still correct.
         b.Set(273, kShort, offsets);
         b.SetCount(273, 1u << 30);
       }},
      {"ByteCountArrayClaimsTooMany", [](TiffBuilder& b) { b.SetCount(279, 1u << 30); }},
      {"ByteCountArrayOneEntryTooMany", [](TiffBuilder& b) { b.SetCount(279, EntriesToEnd(b, 279, 4) + 1); }},
      {"BitsPerSampleOneBytePastEnd", [](TiffBuilder& b) { PointNearEnd(b, 258, kShort, 3, 5); }},
      {"XResolutionPairPastEnd", [](TiffBuilder& b) { PointNearEnd(b, 282, kRational, 2, 8); }},
      {"YResolutionOneBytePastEnd", [](TiffBuilder& b) { PointNearEnd(b, 283, kRational, 1, 7); }},
      {"ColorMapOneValueTooMany", [](TiffBuilder& b) { b.SetCount(320, 769); }},
      {"ColorMapOfLongsPastEnd",
       [](TiffBuilder& b) {
         // 768 values fit as SHORTs, not as the LONGs the type says.
         b.SetRaw(320, kLong, 768, b.Append(std::vector<uint8_t>(1536, 0x80)));
       }},
  };
  return damages;
}

const std::vector<Damage>& HeaderStripDamages() {
  static const std::vector<Damage> damages = {
      {"OneStripOnHeader", [](TiffBuilder& b) { b.Remove(278), b.SetRaw(273, kLong, 1, 0); }},
      {"OneStripInsideHeader", [](TiffBuilder& b) { b.Remove(278), b.SetRaw(273, kLong, 1, 7); }},
      {"SecondStripOnHeader",
       [](TiffBuilder& b) {
         std::vector<uint32_t> offsets = b.Values(273);
         // Only the second of the two strips points at the header; the first stays valid.
         offsets[1] = 0;
         b.Set(273, kLong, offsets);
       }},
  };
  return damages;
}

TiffBuilder StripArraysOverZeros(bool bigEndian) {
  constexpr uint32_t kFileBytes = 1300, kClaimed = 1u << 30;
  std::vector<uint8_t> rows(16 * 16);
  std::iota(rows.begin(), rows.end(), uint8_t{0});
  TiffBuilder b = TiffBuilder::Image(bigEndian, 16, 16, {8}, 1, rows, 16);
  b.SetRaw(273, kLong, kClaimed, 0);
  b.SetRaw(279, kLong, kClaimed, 0);
  // Pads the file with zeros to exactly 1300 bytes and points both arrays at the start of the
  // padding. Read as 2^30 LONGs, each array would need 4 GiB.
  const uint32_t zeros = b.Append(std::vector<uint8_t>(kFileBytes - b.Build().size(), 0));
  b.SetRaw(273, kLong, kClaimed, zeros);
  b.SetRaw(279, kLong, kClaimed, zeros);
  return b;
}

}  // namespace tifftest
