// The post-processing frame: what its read step takes, falls back to and
// refuses; what it shows; how its groups follow the boxes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include "decimal_comma_locale.h"
#include "message_recorder.h"
#include "mvdialogs/postprocframe.h"
#include "qt_test_app.h"

namespace {

// Flag bits follow the order of the fields: bit 0 ABS before, bit 1 ABS after, bit 2 linear, bit 3
// clip, bit 4 normalize, so 0b00010 sets only DoABSPost; clipMax is passed before clipMin.
tag_POSTPROC Record(double gain, double offset, double clipMax, double clipMin, int flags = 0) {
  tag_POSTPROC r{};
  r.DoABSPrep = flags & 1;
  r.DoABSPost = (flags >> 1) & 1;
  r.DoLinear = (flags >> 2) & 1;
  r.DoClip = (flags >> 3) & 1;
  r.DoNormal = (flags >> 4) & 1;
  r.Gain = gain;
  r.Offset = offset;
  r.ClipMax = clipMax;
  r.ClipMin = clipMin;
  return r;
}

// One read: the texts typed into the four edits, whether all four boxes are ticked, and what the
// record and the edits hold afterwards.
struct ReadCase {
  const char* name;
  const char* gain;
  const char* offset;
  const char* clipMin;
  const char* clipMax;
  bool tickAll;           // every box ticked before the read
  tag_POSTPROC expected;  // from a frame that started with Record(2, 3, 100, 10, 0b00010)
  const char* shownGain;  // what the edit shows afterwards
  const char* shownOffset;
  const char* shownClipMax;
  const char* message;    // "" for none
};

// Makes test output show the case name instead of a byte dump of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class FrameRead : public ::testing::TestWithParam<ReadCase> {};

// Every case starts from the same shown record, and all four boxes are set alike; DoABSPost has no
// box, so its bit comes only from the record.
void ReadWith(const ReadCase& c, TPostProcFrame& frame) {
  frame.SetRecord(Record(2, 3, 100, 10, 0b00010));
  frame.ShowValues();
  frame.GainEdit->setText(QString::fromUtf8(c.gain));
  frame.OffsetEdit->setText(QString::fromUtf8(c.offset));
  frame.ClipMinEdit->setText(QString::fromUtf8(c.clipMin));
  frame.ClipMaxEdit->setText(QString::fromUtf8(c.clipMax));
  for (QCheckBox* b : {frame.ABSCheckBox, frame.LinearCheckBox, frame.ClipCheckBox, frame.NormalizeCheckBox})
    b->setChecked(c.tickAll);
  // Only this call moves the edit texts and box states into the record.
  frame.ReadControls();
}

void ExpectRead(const ReadCase& c) {
  // The recorder exists before the frame, so any message raised during the read is captured rather
  // than shown.
  mvtest::MessageRecorder boxes;
  TPostProcFrame frame;
  ReadWith(c, frame);
  tag_POSTPROC got{};
  frame.GetRecord(&got);
  EXPECT_EQ(got.Gain, c.expected.Gain);
  EXPECT_EQ(got.Offset, c.expected.Offset);
  EXPECT_EQ(got.ClipMin, c.expected.ClipMin);
  EXPECT_EQ(got.ClipMax, c.expected.ClipMax);
  EXPECT_EQ(got.DoABSPrep, c.expected.DoABSPrep);
  EXPECT_EQ(got.DoABSPost, c.expected.DoABSPost) << "no control: passed through";
  EXPECT_EQ(got.DoLinear, c.expected.DoLinear);
  EXPECT_EQ(got.DoClip, c.expected.DoClip);
  EXPECT_EQ(got.DoNormal, c.expected.DoNormal);
  EXPECT_EQ(frame.GainEdit->text().toStdString(), c.shownGain);
  EXPECT_EQ(frame.OffsetEdit->text().toStdString(), c.shownOffset);
  EXPECT_EQ(frame.ClipMaxEdit->text().toStdString(), c.shownClipMax);
  if (*c.message) {
    ASSERT_EQ(boxes.messages().size(), 1u) << "one message per read";
    EXPECT_EQ(boxes.messages()[0].text, c.message);
    EXPECT_EQ(boxes.messages()[0].icon, MV_ICON_INFORMATION);
    EXPECT_EQ(boxes.messages()[0].caption, "(null)") << "the application title";
  } else {
    EXPECT_TRUE(boxes.messages().empty());
  }
}

TEST_P(FrameRead, TakesFallsBackOrStops) {
  mvtest::TestApp();
  ExpectRead(GetParam());
}

// The same table must hold under a decimal comma: edits are read with a point whatever the locale,
// and 1,5 is still refused.
TEST_P(FrameRead, SameUnderADecimalCommaLocale) {
  mvtest::TestApp();
  mvtest::DecimalCommaLocale comma;
  if (!comma.active()) GTEST_SKIP() << "no decimal-comma locale";
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  ExpectRead(GetParam());
  QLocale::setDefault(QLocale::c());
}

// The read goes gain, offset, clip minimum, clip maximum and stops at the first bad text. Values
// before it are kept, while later ones and every box keep the record's values:
// BadOffsetStopsTheRead ends with gain 4, offset 3 and flags 0b00010 despite ticked boxes. Empty
// text, a lone sign or a lone point falls back to 1, 0, 0 and 255 and shows that fallback, while
// accepted text stays as typed, such as 1e3.
const ReadCase kReadCases[] = {
    {"AllNumbers", "1.5", "-0.25", "-7", "300", true, Record(1.5, -0.25, 300, -7, 0b11111), "1.5", "-0.25", "300", ""},
    {"EmptyGainIsOne", "", "0", "0", "255", false, Record(1, 0, 255, 0, 0b00010), "1", "0", "255", ""},
    {"LoneSignsAndPoints", "-.", "-", ".", "", false, Record(1, 0, 255, 0, 0b00010), "1", "0", "255", ""},
    {"Exponent", "1e3", "+2", "0", "255", false, Record(1000, 2, 255, 0, 0b00010), "1e3", "+2", "255", ""},
    {"BadOffsetStopsTheRead", "4", "1.2.3", "5", "6", true, Record(4, 3, 100, 10, 0b00010), "4", "1.2.3", "6",
     "オフセットは浮動小数点数ではありません。"},
    {"BadGain", "1e999", "9", "9", "9", true, Record(2, 3, 100, 10, 0b00010), "1e999", "9", "9",
     "ゲインは浮動小数点数ではありません。"},
    {"BadClipMin", "4", "5", "nan", "6", true, Record(4, 5, 100, 10, 0b00010), "4", "5", "6",
     "下限は浮動小数点数ではありません。"},
    {"BadClipMax", "4", "5", "6", "1,5", true, Record(4, 5, 100, 6, 0b00010), "4", "5", "1,5",
     "上限は浮動小数点数ではありません。"},
};
INSTANTIATE_TEST_SUITE_P(Cases, FrameRead, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each value is shown as the shortest text that reads back to it, 1.0 as 1 and -1e-7 as -1e-07;
// flags 0b10100 tick only the linear and normalize boxes.
TEST(PostProcFrame, ShowsTheShortestTextThatReadsBack) {
  mvtest::TestApp();
  TPostProcFrame frame;
  frame.SetRecord(Record(1.0, 0.1, 255.0, -1e-7, 0b10100));
  frame.ShowValues();
  EXPECT_EQ(frame.GainEdit->text(), QStringLiteral("1"));
  EXPECT_EQ(frame.OffsetEdit->text(), QStringLiteral("0.1"));
  EXPECT_EQ(frame.ClipMaxEdit->text(), QStringLiteral("255"));
  EXPECT_EQ(frame.ClipMinEdit->text(), QStringLiteral("-1e-07"));
  EXPECT_FALSE(frame.ABSCheckBox->isChecked());
  EXPECT_TRUE(frame.LinearCheckBox->isChecked());
  EXPECT_FALSE(frame.ClipCheckBox->isChecked());
  EXPECT_TRUE(frame.NormalizeCheckBox->isChecked());
}

// Flags 0b01100 start with linear and clip on; clicking the linear box disables its group at once,
// but the record changes only at ReadControls.
TEST(PostProcFrame, GroupsFollowTheirBoxesButTheRecordWaitsForARead) {
  mvtest::TestApp();
  TPostProcFrame frame;
  frame.SetRecord(Record(1, 0, 255, 0, 0b01100));
  frame.ShowValues();
  frame.UpdateEnables();
  frame.show();
  EXPECT_TRUE(frame.GainEdit->isEnabled());
  frame.LinearCheckBox->click();
  EXPECT_FALSE(frame.LinearGroupBox->isEnabled());
  EXPECT_FALSE(frame.GainEdit->isEnabled());
  EXPECT_FALSE(frame.OffsetEdit->isEnabled());
  EXPECT_NE(frame.GainEdit->palette().color(QPalette::Base), frame.ClipMaxEdit->palette().color(QPalette::Base))
      << "greyed like a button face";
  EXPECT_TRUE(frame.ClipMaxEdit->isEnabled());
  tag_POSTPROC r{};
  frame.GetRecord(&r);
  EXPECT_EQ(r.DoLinear, 1) << "a box click reads nothing";
  frame.ReadControls();
  frame.GetRecord(&r);
  EXPECT_EQ(r.DoLinear, 0);
  EXPECT_EQ(r.DoClip, 1);
}

// Of the typed -1a.5,e.2, only -, 1, ., 5 and 2 are kept: the letters, the comma, the exponent
// sign and a second point are dropped, leaving -1.52.
TEST(PostProcFrame, EditsTakeSignedDecimalsOnly) {
  mvtest::TestApp();
  TPostProcFrame frame;
  frame.InitFilters();
  frame.GainEdit->clear();
  QTest::keyClicks(frame.GainEdit, QStringLiteral("-1a.5,e.2"));
  EXPECT_EQ(frame.GainEdit->text(), QStringLiteral("-1.52"));
}

}  // namespace
