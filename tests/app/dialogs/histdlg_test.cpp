// The histogram window: its labels, plot, pointer read-out and CSV, on
// count tables made by hand and by the colour library from real images.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "message_recorder.h"
#include "movra_image_builder.h"
#include "mvdialogs/histdlg.h"
#include "mvplatform/ini.h"
#include "mvplatform/memblock.h"
#include "mvplatform/sjis.h"
#include "mvwrappers/wrappers.h"
#include "qt_test_app.h"
#include "reference_tools.h"

namespace {

// Count tables of one to four channels, owned by the test.
struct Tables {
  // data.table points into these vectors, so a copied Tables would still point at the original's
  // counts.
  std::vector<std::vector<uint32_t>> counts;
  tag_HISTDATA data{};
  Tables(int channels, int levels) : counts(channels, std::vector<uint32_t>(levels)) {
    for (int c = 0; c < channels; ++c) data.table[c] = counts[c].data();
    data.levels = levels;
  }
  // distinct[c] is the number of levels with a nonzero count; for example, 256 levels all holding
  // 1 give 256.
  void CountDistinct() {
    for (size_t c = 0; c < counts.size(); ++c) {
      data.distinct[c] = 0;
      for (uint32_t n : counts[c]) data.distinct[c] += n != 0;
    }
  }
};

// The histogram of an image as the document makes it, freed with the test.
struct ImageHistogram {
  // The tables are allocated by FnHistogram; each non-null one is freed through the memory-block
  // handle it belongs to.
  tag_HISTDATA data{};
  int type;
  explicit ImageHistogram(const CMovraImg& img) : type(img.GetType()) {
    EXPECT_EQ(FnHistogram(&img, nullptr, &data), 0);
  }
  ~ImageHistogram() {
    // Channels the image lacks keep a null table and are skipped.
    for (auto* t : data.table)
      if (t) {
        HMEMBLOCK b = MemHandle(t);
        MemUnlock(b);
        MemFree(b);
      }
  }
};

class Hist : public ::testing::Test {
 protected:
  Hist() { mvtest::TestApp(); }
  // The ini file lives in the test's temporary folder, so a saved CSV path cannot carry over to
  // another test.
  std::string Ini() const { return dir.file("movra32.ini"); }
  // Converting to RGB32 makes pixel() return values comparable with qRgb black and white.
  QImage Plot(TDlgHist& d) const { return d.PaintBox1->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  mvtest::TempDir dir;
  mvtest::MessageRecorder boxes;
};

std::string Text(const QLabel* label) { return label->text().toStdString(); }

// When several levels share the extreme count, the first one is shown followed by ", ...". In the
// two-level case, level 1 is the first level with count 0.
TEST_F(Hist, MostAndLeastFrequentLevelsWithTheirSuffixes) {
  struct Case {
    const char* name;
    int type;
    std::vector<std::pair<int, uint32_t>> counts;  // level, count; others 1 (8) or 0 (1)
    uint32_t others;
    const char* most;
    const char* least;
    const char* distinct;
  };
  const Case cases[] = {
      {"level 7 twice", 8, {{7, 2}}, 1, "最頻出色(画素数)：　 7( 2 )", "最小頻出色(画素数)： 0, ...( 1 )",
       "画像中の色の数： 256"},
      {"two-level", 1, {{0, 30}, {255, 12}}, 0, "最頻出色(画素数)：　 0( 30 )", "最小頻出色(画素数)： 1, ...( 0 )",
       "画像中の色の数： 2"},
      {"a tie for the most", 8, {{3, 9}, {200, 9}}, 1, "最頻出色(画素数)：　 3, ...( 9 )",
       "最小頻出色(画素数)： 0, ...( 1 )", "画像中の色の数： 256"},
      {"counts above 2^31 stay unsigned", 8, {{9, 3000000000u}}, 0, "最頻出色(画素数)：　 9( 3000000000 )",
       "最小頻出色(画素数)： 0, ...( 0 )", "画像中の色の数： 1"},
  };
  for (const Case& c : cases) {
    Tables t(1, 256);
    // Every level is first given the case's default count, then the listed levels are overwritten.
    for (auto& n : t.counts[0]) n = c.others;
    for (auto [level, n] : c.counts) t.counts[0][level] = n;
    t.CountDistinct();
    TDlgHist d(nullptr, Ini());
    ASSERT_EQ(d.SetHistogram(c.type, t.data), 0) << c.name;
    EXPECT_EQ(Text(d.Label1), c.most) << c.name;
    EXPECT_EQ(Text(d.Label2), c.least) << c.name;
    EXPECT_EQ(Text(d.Label3), c.distinct) << c.name;
    EXPECT_TRUE(d.GroupBox1->isHidden());
    // With 256 levels the axis shows 128 and 255.
    EXPECT_EQ(Text(d.Label6), " 128");
    EXPECT_EQ(Text(d.Label5), " 255");
  }
}

TEST_F(Hist, ColourImagesNameTheirChannelsInLabelsPointerAndCsv) {
  Tables rgb(3, 256);
  // Channel c has one level, 10(c+1), with count 5+c: R 10 (5), G 20 (6), B 30 (7).
  for (int c = 0; c < 3; ++c) rgb.counts[c][10 * (c + 1)] = 5 + c;
  rgb.CountDistinct();
  TDlgHist d(nullptr, Ini());
  ASSERT_EQ(d.SetHistogram(24, rgb.data), 0);
  EXPECT_EQ(Text(d.Label1), "最頻出色(画素数)：　 R=10( 5 ),  G=20( 6 ),  B=30( 7 )");
  EXPECT_EQ(Text(d.Label2), "最小頻出色(画素数)： R=0, ...( 0 ),  G=0, ...( 0 ),  B=0, ...( 0 )");
  EXPECT_EQ(Text(d.Label3), "画像中の色の数： R=1, G=1, B=1");
  EXPECT_TRUE(d.CheckBox4->isHidden());
  EXPECT_FALSE(d.CheckBox4->isChecked());
  // Each level spans two pixels, so x = 2 × 20 + 1 reads level 20.
  d.PaintBox1MouseMove(2 * 20 + 1);
  EXPECT_EQ(Text(d.Label8), "レベル：20, 画素数：R=0, G=6, B=0");
  d.PaintBox1MouseMove(-40);  // a drag past the left edge reads level 0
  EXPECT_EQ(Text(d.Label8), "レベル：0, 画素数：R=0, G=0, B=0");
  const std::string csv = d.CsvText();
  EXPECT_EQ(csv.substr(0, csv.find('\n')), "\"画素値\",\"画素数(R)\",\"画素数(G)\",\"画素数(B)\",");
  // Each CSV row is the level, then one count per channel, each followed by a comma.
  EXPECT_NE(csv.find("\n20,0,6,0,\n"), std::string::npos);

  Tables cmyk(4, 256);
  cmyk.counts[3][0] = 4;
  TDlgHist k(nullptr, Ini());
  ASSERT_EQ(k.SetHistogram(32, cmyk.data), 0);
  EXPECT_EQ((std::vector<std::string>{k.CheckBox1->text().toStdString(), k.CheckBox2->text().toStdString(),
                                      k.CheckBox3->text().toStdString(), k.CheckBox4->text().toStdString()}),
            (std::vector<std::string>{"C", "M", "Y", "K"}));
  // With M unticked, its column is left out of the CSV.
  k.CheckBox2->setChecked(false);
  const std::string kcsv = k.CsvText();
  EXPECT_EQ(kcsv.substr(0, kcsv.find('\n')), "\"画素値\",\"画素数(C)\",\"画素数(Y)\",\"画素数(K)\",");
  EXPECT_NE(kcsv.find("\n0,0,0,4,\n"), std::string::npos);
}

TEST_F(Hist, SixteenBitImagesShowMinMaxColumnsAndSaveLevelsUpTo255) {
  Tables t(1, 65536);
  // Column 10 (levels 1280..1407) runs from 0 to the top; column 20 holds
  // one count throughout; level 100 lies in column 0.
  t.counts[0][1280 + 5] = 800;
  // Column 20 holds 400 throughout, half of the top count 800, so its min and max meet at row 64.
  for (int i = 0; i < 128; ++i) t.counts[0][20 * 128 + i] = 400;
  t.counts[0][100] = 3;
  t.CountDistinct();
  TDlgHist d(nullptr, Ini());
  ASSERT_EQ(d.SetHistogram(16, t.data), 0);
  EXPECT_TRUE(d.Label8->isHidden());
  EXPECT_EQ(Text(d.Label6), "32768");
  EXPECT_EQ(Text(d.Label5), "65535");
  // 16-bit images give no pointer read-out.
  d.PaintBox1MouseMove(30);
  EXPECT_TRUE(d.Label8->text().isEmpty());
  const QImage plot = Plot(d);
  const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
  // The min-max line of column 10 covers every row; column 20 only y(400) = 64.
  for (int y : {0, 40, 126}) EXPECT_EQ(plot.pixel(10, y), black) << y;
  EXPECT_EQ(plot.pixel(20, 64), black);
  for (int y : {0, 60, 68, 126}) EXPECT_EQ(plot.pixel(20, y), white) << y;
  EXPECT_EQ(plot.pixel(300, 60), white);
  // The base row 127 is black across the whole plot.
  for (int x : {0, 300, 513}) EXPECT_EQ(plot.pixel(x, 127), black) << x;
  std::istringstream csv(d.CsvText());
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(csv, line)) lines.push_back(line);
  // One header row plus levels 0..255 only, although the image has 65536 levels.
  ASSERT_EQ(lines.size(), 257u);
  EXPECT_EQ(lines[0], "\"画素値\",\"画素数\",");
  // Row 101 is level 100, because the header is row 0.
  EXPECT_EQ(lines[101], "100,3,");
  EXPECT_EQ(lines[256], "255,0,");
}

TEST_F(Hist, PlotOfAGrayImageStepsPerLevelAndUntickingLeavesTheBaseLine) {
  Tables t(1, 256);
  // Levels 0..127 twice as frequent as 128..255: heights 0 and 127 - 63.
  for (int i = 0; i < 256; ++i) t.counts[0][i] = i < 128 ? 20 : 10;
  t.CountDistinct();
  TDlgHist d(nullptr, Ini());
  ASSERT_EQ(d.SetHistogram(8, t.data), 0);
  EXPECT_EQ(d.MaxCount(), 20u);
  // Half of the top count, 10 of 20, lands at row 64 of 0..127.
  EXPECT_EQ(TDlgHist::PlotY(10, 20, 127), 64);
  const QImage plot = Plot(d);
  const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
  for (int level : {1, 50, 126}) {
    const int x = 2 * level + 1;
    // Only each level's own point is drawn: the rows below it stay white.
    EXPECT_EQ(plot.pixel(x, 0), black) << level;
    for (int y : {3, 64, 120}) EXPECT_EQ(plot.pixel(x, y), white) << level << "," << y;
  }
  for (int level : {129, 200, 254}) {
    const int x = 2 * level + 1;
    EXPECT_EQ(plot.pixel(x, 64), black) << level;
    for (int y : {0, 60, 68, 120}) EXPECT_EQ(plot.pixel(x, y), white) << level << "," << y;
  }
  // A change in height draws the vertical step between neighbouring levels.
  EXPECT_EQ(plot.pixel(256, 30), black);  // the rise between the two halves
  // With the only channel unticked, just the base line is drawn and the CSV rows carry levels
  // without counts.
  d.CheckBox1->setChecked(false);
  const QImage bare = Plot(d);
  for (int x : {1, 101, 301, 509}) {
    for (int y : {0, 64, 126}) EXPECT_EQ(bare.pixel(x, y), white) << x << "," << y;
    EXPECT_EQ(bare.pixel(x, 127), black) << x;
  }
  const std::string head = "\"画素値\",\n0,\n1,\n";
  EXPECT_EQ(d.CsvText().substr(0, head.size()), head);
}

TEST_F(Hist, ColoursOfTheChannels) {
  Tables t(3, 256);
  t.counts[0][10] = t.counts[1][60] = t.counts[2][110] = 9;
  TDlgHist d(nullptr, Ini());
  ASSERT_EQ(d.SetHistogram(24, t.data), 0);
  const QImage plot = Plot(d);
  // The x positions are 2 × level + 1 for levels 10, 60 and 110: R is red, G dark green, B blue.
  EXPECT_EQ(plot.pixel(21, 0), qRgb(255, 0, 0));
  EXPECT_EQ(plot.pixel(121, 0), qRgb(0, 128, 0));
  EXPECT_EQ(plot.pixel(221, 0), qRgb(0, 0, 255));
}

TEST_F(Hist, AOneLevelImageOfSixThousandSquaredReachesTheTop) {
  CMovraImg img;
  mvtest::MakeMovraImage(img, 6000, 6000, 8, 1);
  // The fill by stride × rows sets every sample of the image to 77.
  std::memset(img.RowPtr(0), 77, static_cast<size_t>(img.GetDesc().stride) * 6000);
  img.SetType(8);
  ImageHistogram h(img);
  TDlgHist d(nullptr, Ini());
  ASSERT_EQ(d.SetHistogram(8, h.data), 0);
  // 6000 × 6000 = 36,000,000 pixels, all of one level.
  EXPECT_EQ(d.MaxCount(), 36000000u);
  EXPECT_EQ(Text(d.Label1), "最頻出色(画素数)：　 77( 36000000 )");
  EXPECT_EQ(TDlgHist::PlotY(36000000, 36000000, 127), 0);
  // Even the largest 32-bit count maps to row 0 when it is the maximum, and a maximum of 0 maps to
  // the base row 127.
  EXPECT_EQ(TDlgHist::PlotY(4294967295u, 4294967295u, 127), 0);
  EXPECT_EQ(TDlgHist::PlotY(0, 0, 127), 127);
  const QImage plot = Plot(d);
  // Level 77 covers x = 154 .. 156 at the top; its neighbours lie on the base.
  EXPECT_EQ(plot.pixel(155, 0), qRgb(0, 0, 0));
  EXPECT_EQ(plot.pixel(150, 0), qRgb(255, 255, 255));
  EXPECT_EQ(plot.pixel(150, 126), qRgb(0, 0, 0));
  EXPECT_EQ(plot.pixel(160, 60), qRgb(255, 255, 255));
}

// The window's CSV must equal numpy bincount of the same raw samples, channel by channel.
TEST_F(Hist, CountsMatchNumpyBincount) {
  struct Case {
    int type;
    int channels;
  };
  for (const Case& c : {Case{8, 1}, Case{24, 3}, Case{32, 4}}) {
    // Seeding by type makes each case's samples repeatable.
    std::mt19937 rng(c.type);
    const int w = 97, h = 61;
    auto samples = mvtest::RandomSamples(rng, static_cast<size_t>(w) * h * c.channels, 256);
    // Every seventh sample is forced to 200.
    for (size_t i = 0; i < samples.size(); i += 7) samples[i] = 200;  // some levels much more frequent
    CMovraImg img;
    mvtest::MakeMovraImage(img, w, h, 8, c.channels, samples);
    img.SetType(c.type);
    ImageHistogram hist(img);
    TDlgHist d(nullptr, Ini());
    ASSERT_EQ(d.SetHistogram(c.type, hist.data), 0);
    const std::string raw = dir.file("samples.raw"), csv = dir.file("ours.csv");
    std::vector<uint8_t> bytes(samples.begin(), samples.end());
    mvtest::WriteBytes(raw, bytes);
    const std::string text = d.CsvText();
    mvtest::WriteBytes(csv, std::vector<uint8_t>(text.begin(), text.end()));
    std::string out;
    // Channel k of the window is memory sample 2, 1, 0, 3 of a pixel.
    const int rc = mvtest::RunPython(R"(
import sys
import numpy as np
raw, csv, channels = sys.argv[1], sys.argv[2], int(sys.argv[3])
px = np.fromfile(raw, dtype=np.uint8).reshape(-1, channels)
order = [0] if channels == 1 else [2, 1, 0, 3][:channels]
counts = [np.bincount(px[:, s], minlength=256) for s in order]
lines = open(csv, encoding='cp932').read().split('\n')
assert lines[-1] == '', 'ends with a line break'
for i in range(256):
    want = ','.join([str(i)] + [str(c[i]) for c in counts]) + ','
    assert lines[i + 1] == want, (i, lines[i + 1], want)
print('ok')
)",
                                     {raw, csv, std::to_string(c.channels)}, &out);
    // The script fails with a nonzero code on any assert, and its output is shown with the
    // failure.
    EXPECT_EQ(rc, 0) << out;
  }
}

// A 200-character folder plus an 80-character name makes the path longer than 259 characters. The
// file is written in Shift-JIS, and once converted back it must equal CsvText. A second window
// must propose the same path again.
TEST_F(Hist, CsvPathIsProposedAgainAndKeptWhole) {
  Tables t(1, 256);
  t.counts[0][3] = 1;
  mvtest::FileDialogRecorder dialogs;
  const std::string folder = dir.file(std::string(200, 'd'));
  std::filesystem::create_directory(folder);
  const std::string path = folder + "/" + std::string(80, 'n') + ".csv";  // longer than 259
  ASSERT_GT(path.size(), 259u);
  {
    TDlgHist d(nullptr, Ini());
    ASSERT_EQ(d.SetHistogram(8, t.data), 0);
    dialogs.QueueAnswer(path);
    d.SaveButtonClick();
    EXPECT_TRUE(boxes.texts().empty());
    EXPECT_EQ(SjisToUtf8(reinterpret_cast<const char*>(mvtest::ReadBytes(path).data()), mvtest::ReadBytes(path).size()),
              d.CsvText());
  }
  TDlgHist again(nullptr, Ini());
  ASSERT_EQ(again.SetHistogram(8, t.data), 0);
  // No answer is queued, so the file dialog returns cancelled.
  again.SaveButtonClick();  // cancelled
  ASSERT_EQ(dialogs.requests().size(), 2u);
  EXPECT_EQ(dialogs.requests()[1].fileName, path);
  EXPECT_EQ(dialogs.requests()[1].filter, "*.csv|*.csv");
  EXPECT_EQ(dialogs.requests()[1].defaultExt, "csv");
  EXPECT_TRUE(dialogs.requests()[1].overwritePrompt);
  IniDiscard(Ini().c_str());
}

// The folder does not exist, so the save fails with one information box, and the ini's File key
// keeps its default.
TEST_F(Hist, AFailedSaveSaysSoAndStoresNoPath) {
  Tables t(1, 256);
  mvtest::FileDialogRecorder dialogs;
  TDlgHist d(nullptr, Ini());
  ASSERT_EQ(d.SetHistogram(8, t.data), 0);
  const std::string bad = dir.file("missing/h.csv");
  dialogs.QueueAnswer(bad);
  d.SaveButtonClick();
  ASSERT_EQ(boxes.messages().size(), 1u);
  EXPECT_EQ(boxes.messages()[0].text, "保存できませんでした。\n[" + bad + "]");
  EXPECT_EQ(boxes.messages()[0].caption, "ヒストグラム");
  EXPECT_EQ(boxes.messages()[0].icon, MV_ICON_INFORMATION);
  EXPECT_EQ(IniGetString(Ini().c_str(), "Histgram", "File", "none"), "none");
}

TEST_F(Hist, WithoutCopiesNothingIsDrawnPointedOrSaved) {
  Tables t(1, 256);
  t.counts[0][5] = 10;
  TDlgHist d(nullptr, Ini());
  // The hook fails every allocation, whatever its size, and is removed before any further call.
  MemSetFailHook([](size_t) { return 1; });
  const int rc = d.SetHistogram(8, t.data);
  MemSetFailHook(nullptr);
  EXPECT_EQ(rc, -201);
  const QImage plot = Plot(d);
  // Pixel (11, 0) would be level 5's point at the top, but nothing is drawn.
  EXPECT_EQ(plot.pixel(11, 0), qRgb(255, 255, 255));
  d.PaintBox1MouseMove(11);
  EXPECT_TRUE(d.Label8->text().isEmpty());
  mvtest::FileDialogRecorder dialogs;
  d.SaveButtonClick();
  EXPECT_TRUE(dialogs.requests().empty());
  EXPECT_TRUE(d.CsvText().empty());
  // A record without the tables its type needs is refused the same way.
  tag_HISTDATA empty{};
  empty.levels = 256;
  // Type 24 needs three tables; a record with none is refused with -1.
  EXPECT_EQ(d.SetHistogram(24, empty), -1);
}

TEST_F(Hist, PointerReadsTheLevelUnderIt) {
  Tables t(1, 256);
  t.counts[0][0] = 4;
  t.counts[0][255] = 6;
  TDlgHist d(nullptr, Ini());
  ASSERT_EQ(d.SetHistogram(1, t.data), 0);
  struct Case {
    int x;
    const char* text;
  };
  // x 0 and 1 both read level 0, x 3 reads level 1, and x 515 lies past the last level, which
  // still reads 255.
  for (const Case& c : {Case{0, "レベル：0, 画素数：4"}, Case{1, "レベル：0, 画素数：4"}, Case{3, "レベル：1, 画素数：0"},
                        Case{511, "レベル：255, 画素数：6"}, Case{515, "レベル：255, 画素数：6"}}) {
    d.PaintBox1MouseMove(c.x);
    EXPECT_EQ(Text(d.Label8), c.text) << c.x;
  }
}

}  // namespace
