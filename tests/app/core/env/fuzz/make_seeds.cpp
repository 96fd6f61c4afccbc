// Writes the seed corpus of the program INI fuzz target into <folder>: the
// INI as the program leaves it, with every section it keeps, in both line
// ends, and one a hand has been at.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

int g_seeds = 0;

void Save(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  ++g_seeds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  const std::string full =
      "[Option]\nDspAll=0\nGrid=1\nDump=0\nBeta=1\nFree=0\nCross=1\nZoom=0\nStretch=COLORONCOLOR\nCMYKToRGB=2\n"
      "[RawDesc]\nWidth=640\nHeight=480\nDepth=16\nColor=3\nPlanar=1\nEndian=1\n"
      "[System]\nWindow=10,20,633,459,0\n"
      "[DialogPath]\nImage=/home/user/画像\n[DialogFilter]\nImage=2\n"
      "[History]\nFile0-0=/home/user/a.bmp\nFile0-1=/tmp/b.tif\nFile0-2=/tmp/c.raw\n"
      "[Histgram]\nFile=/tmp/hist.csv\n[sys]\ndumpwindow=100,100,300,200\nresultwindow=-5,0,400,300\n";
  Save(dir / "full.ini", full);
  std::string crlf;
  for (char c : full) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  Save(dir / "full-crlf.ini", crlf);
  Save(dir / "defaults.ini",
       "[Option]\nDspAll=0\nGrid=0\nDump=0\nBeta=0\nFree=0\nCross=0\nZoom=0\nStretch=COLORONCOLOR\nCMYKToRGB=0\n"
       "[RawDesc]\nWidth=640\nHeight=480\nDepth=8\nColor=0\nPlanar=0\nEndian=0\n");
  Save(dir / "hand.ini",
       "; kept by hand\n  [ option ]  \n grid = -12abc ; comment\nSTRETCH=\"BLACKONWHITE\"\nCMYKToRGB=99999999999\n"
       "[RawDesc\nWidth=-1\nDepth=65537\nEndian=+3\n[Option]\nBeta=1\n[System]\nWindow=1,2,3\n"
       "[sys]\ndumpwindow=0,0,0,0\n=orphan\nnoequals\n");
  std::printf("%d seeds\n", g_seeds);
  return 0;
}
