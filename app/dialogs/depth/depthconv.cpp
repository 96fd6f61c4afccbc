// The twelve conversions of the depth and tone dialog.
#include "mvdialogs/depthconv.h"

namespace {
// The last three numbers of each entry agree with its caption: channel count, input bits, output
// bits. SetParams, TDepthFrame and TFrameDBit read them as channels, inBits and outBits.
constexpr TDepthConversion kConversions[] = {
    {2056, "色調補正 オプション (  8bit,1CH ⇒  8bit,1CH )", 1, 8, 8},
    {2064, "階調変換 オプション ( 16bit,1CH ⇒  8bit,1CH )", 1, 16, 8},
    {4104, "階調変換 オプション (  8bit,1CH ⇒ 16bit,1CH )", 1, 8, 16},
    {4112, "色調補正 オプション ( 16bit,1CH ⇒ 16bit,1CH )", 1, 16, 16},
    {6168, "色調補正 オプション (  8bit,3CH ⇒  8bit,3CH )", 3, 8, 8},
    {6192, "階調変換 オプション ( 16bit,3CH ⇒  8bit,3CH )", 3, 16, 8},
    {12312, "階調変換 オプション (  8bit,3CH ⇒ 16bit,3CH )", 3, 8, 16},
    {12336, "色調補正 オプション ( 16bit,3CH ⇒ 16bit,3CH )", 3, 16, 16},
    {8224, "色調補正 オプション (  8bit,4CH ⇒  8bit,4CH )", 4, 8, 8},
    {8256, "階調変換 オプション ( 16bit,4CH ⇒  8bit,4CH )", 4, 16, 8},
    {16416, "階調変換 オプション (  8bit,4CH ⇒ 16bit,4CH )", 4, 8, 16},
    {16448, "色調補正 オプション ( 16bit,4CH ⇒ 16bit,4CH )", 4, 16, 16},
};
}  // namespace

// This is a linear search over the table. An unknown code gives nullptr, which SetParams reports
// to the user and TDepthFrame::SetConversion turns into -101.
const TDepthConversion* FindDepthConversion(int code) {
  for (const TDepthConversion& c : kConversions)
    if (c.code == code) return &c;
  return nullptr;
}

// This is the conversion a frame holds from its construction until SetConversion succeeds.
const TDepthConversion& DefaultDepthConversion() { return kConversions[0]; }
