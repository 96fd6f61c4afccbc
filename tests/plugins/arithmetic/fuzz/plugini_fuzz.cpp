// libFuzzer entry for the arithmetic plug-in's INI: both functions' sections
// are read as Init reads them, the operation they name runs on images of the
// function's type with the post-processing they hold, and what was read
// reads back the same once Term has written it.
#include <cstring>
#include <fstream>
#include <vector>

#include "fuzz_input.h"
#include "mvcomposite.h"
#include "mvimage/mvimage.h"
#include "mvplatform/ini.h"
#include "settings.h"

namespace {

using mvfuzz::Require;

// The block as the host's store holds it before Init.
tag_OPTCOMMON StoredBlock() {
  tag_OPTCOMMON block;
  std::memset(&block, 0, sizeof block);
  block.WinSize = 1, block.BorderMethod = 1, block.AutoPreView = 1;
  block.PostProc.Gain = 1.0, block.PostProc.ClipMax = 255.0;
  return block;
}

// The source, operand and destination of the function's type, 7 x 3 pixels.
void Run(int channels, int32_t type, const tag_POSTPROC& post) {
  tag_IMAGEDESC d{};
  Require(MakeImageDesc(&d, 7, 3, 8, channels == 1 ? 0 : 3, 4, 0, 0, 0, 0) == 0);
  std::vector<uint8_t> src(static_cast<size_t>(d.totalSize)), operand(src.size()), dst(src.size());
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 41), operand[i] = static_cast<uint8_t>(i * 13 + 5);
  Require(COMPOSITE_Arithmetic(&d, dst.data(), &d, src.data(), &d, operand.data(), type, &post) == 0);
}

// What a text becomes in the file: cut at a NUL, line ends as spaces.
std::string AsStored(const std::string& text) {
  std::string out = text.substr(0, text.find('\0'));
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string ini = (mvfuzz::WorkDir() / "MovraArithmeticFunc.ini").string();
  static const std::string again = (mvfuzz::WorkDir() / "written.ini").string();
  std::ofstream(ini, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
  IniDiscard(ini.c_str());
  for (const auto& [section, channels] : {std::pair{"Gray8", 1}, std::pair{"Rgb8", 3}}) {
    arith::ArithmeticSettings settings;
    tag_OPTCOMMON block = StoredBlock();
    arith::ReadSettings(ini, section, &settings, &block);
    Require(settings.Type >= 0 && settings.Type <= arith::kLastType);
    Run(channels, settings.Type, block.PostProc);

    std::remove(again.c_str());
    IniDiscard(again.c_str());
    arith::WriteSettings(again, section, settings, block);
    arith::ArithmeticSettings back;
    tag_OPTCOMMON backBlock = StoredBlock();
    IniDiscard(again.c_str());
    arith::ReadSettings(again, section, &back, &backBlock);
    Require(back.FileName == AsStored(settings.FileName) && back.Type == settings.Type);
    Require(std::memcmp(&backBlock, &block, sizeof block) == 0);
  }
  return 0;
}
