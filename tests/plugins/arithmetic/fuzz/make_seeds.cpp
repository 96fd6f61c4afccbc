// Writes the seed corpus of the plug-in INI fuzz target into <folder>: the
// INI as Term writes it, for every operation, and one a hand has been at.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "mvplatform/ini.h"
#include "settings.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  int n = 0;
  for (int type = 0; type <= arith::kLastType; ++type) {
    const std::string path = (dir / ("written-" + std::to_string(type) + ".ini")).string();
    arith::ArithmeticSettings settings;
    settings.FileName = "/home/user/operand " + std::to_string(type) + ".bmp";
    settings.Type = type;
    tag_OPTCOMMON block{};
    block.WinSize = 1, block.BorderMethod = 1, block.AutoPreView = 1, block.SkipNextDlg = type % 2;
    block.PostProc = tag_POSTPROC{type % 2, 0, (type / 2) % 2, (type / 4) % 2, (type / 8) % 2, 0, 1.0 + type * 0.25,
                                  -3.0 * type, 255.0 - type, 0.5 * type};
    arith::WriteSettings(path, "Gray8", settings, block);
    arith::WriteSettings(path, "Rgb8", settings, block);
    ++n;
  }
  std::ofstream(dir / "hand.ini", std::ios::binary)
      << "[gray8]\nFileName=\"/tmp/with space.bmp\"\nType=-4\nPost.DoNormal=1\nPost.Gain=1e308\nPost.Offset=abc\n"
         "Post.ClipMin=300\nPost.ClipMax=-300\n[RGB8]\nType=99\nPost.DoLinear=1\nPost.Gain=-1e-320\nPost.DoClip=7\n";
  ++n;
  std::printf("%d seeds\n", n);
  return 0;
}
