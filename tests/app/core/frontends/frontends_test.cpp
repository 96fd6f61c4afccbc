/*
 * Exercises the front ends' ways in and out of a document: opening and saving raw, BMP and TIFF
 * files, pasting and copying through the Qt clipboard, and a board capture. Each test drives
 * clsMvrFrontEnds over the FrontEndsTest fixture's document. It checks the image's rows and type,
 * the document's name, undo stacks and backup, the messages posted to the main window and the
 * texts the recorder caught. Refused or cancelled paths are held to ExpectUnchanged, which
 * compares against the state StartWith set up. Input files come from ImageMagick's convert and
 * libtiff's tools run through RunCommand, or from TiffBuilder. Dialogs are answered by swapping
 * the front ends' AskRawDesc and Board1Capture callbacks for lambdas, or by clicking a modal
 * dialog from a queued timer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QImage>
#include <QMimeData>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "message_recorder.h"
#include "mvdocument/mvrchild.h"
#include "mvenv/docenv.h"
#include "mvenv/env.h"
#include "mvfiledesc/filedescdlg.h"
#include "mvfrontends/frontends.h"
#include "mvparams/movraprm.h"
#include "mvplatform/ini.h"
#include "mvplatform/usermessages.h"
#include "qt_test_app.h"
#include "reference_tools.h"
#include "damaged_files.h"
#include "dib_block.h"
#include "frontends_fixture.h"

namespace {
using namespace frontendstest;
namespace fs = std::filesystem;

// Each case saves a 13x5 pattern and then calls StartWith with a different 4x4 image, so a reopen
// that changed nothing would show in the comparison. It then opens the saved file in the same
// format and expects the original's type and every row byte back.
TEST_F(FrontEndsTest, SaveAndOpenRoundTrips) {
  struct Case {
    const char* name;
    int format;
    int bits;
    int colourType;
  } cases[] = {
      {"gray.bmp", 1, 8, 0}, {"rgb.bmp", 1, 8, 3},   {"gray.tif", 2, 8, 0},  {"rgb48.tif", 2, 16, 3},
      {"g16.raw", 0, 16, 0}, {"cmyk.raw", 0, 8, 5},  {"rgb.raw", 0, 8, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Pattern writes every stride byte as seed + 7*i + 13*y, so row 0 byte 1 here is 3 + 7 = 10,
    // and Rows compares all samples.
    const CMovraImg original = Pattern(13, 5, c.bits, c.colourType, 3);
    ASSERT_EQ(doc->SetCurrentImage(original), 0);
    ASSERT_EQ(front->SaveFile(Path(c.name), c.format), 0);
    EXPECT_EQ(doc->FileName, Path(c.name));
    StartWith(Pattern(4, 4, 8, 0, 9));
    int asked = 0;
    // A raw file carries no header, so the open gets its description from this callback. The
    // counter checks that the callback runs once for format 0 and never for BMP or TIFF.
    front->AskRawDesc = [&](const std::string& path, tag_IMAGEDESC& desc) {
      ++asked;
      EXPECT_EQ(path, Path(c.name));
      desc.width = 13, desc.height = 5, desc.bitsPerSample = static_cast<uint16_t>(c.bits);
      desc.colourType = static_cast<uint16_t>(c.colourType), desc.planar = 0, desc.byteOrder = 0;
      return 0;
    };
    ASSERT_EQ(front->OpenFile(Path(c.name), c.format), 0);
    EXPECT_EQ(asked, c.format == 0 ? 1 : 0);
    const CMovraImg& opened = *doc->Current()->GetMain();
    EXPECT_EQ(opened.GetType(), original.GetType());
    EXPECT_EQ(Rows(opened), Rows(original));
    EXPECT_EQ(doc->FileName, Path(c.name));
    EXPECT_EQ(doc->UndoCount(), 0u);
    EXPECT_EQ(doc->RedoCount(), 0u);
    EXPECT_FALSE(doc->Backup()->GetMain()->HasImage());
    // Vector equality checks order too: an open posts refresh, then resize, then image-changed,
    // the reverse of what ExpectCaptured expects after a capture.
    EXPECT_EQ(messages, (std::vector<Message>{{UM_REFRESHVIEW, 0}, {UM_IMAGERESIZED, 1}, {UM_IMAGECHANGED, 0}}));
    EXPECT_TRUE(recorder.messages().empty());
    // A raw open stores the description it used in env->RawDesc, so the next raw open starts from
    // it.
    if (c.format == 0) {
      EXPECT_EQ(env->RawDesc.width, 13);
      EXPECT_EQ(env->RawDesc.bitsPerSample, c.bits);
      EXPECT_EQ(env->RawDesc.colourType, c.colourType);
    }
  }
}

TEST_F(FrontEndsTest, FailedOrCancelledOpenKeepsEverything) {
  StartWith(Pattern(6, 3, 8, 0, 1));
  const std::vector<uint8_t> before = Rows(*doc->Current()->GetMain());
  // A missing file gets one message. The document still ends on an UM_IMAGECHANGED post, checked
  // below.
  EXPECT_NE(front->OpenFile(Path("missing.bmp"), 1), 0);
  EXPECT_EQ(recorder.messages().size(), 1u);
  ExpectUnchanged(before);
  EXPECT_EQ(messages.back(), (Message{UM_IMAGECHANGED, 0}));

  // A cancelled raw-file description shows nothing and keeps the description.
  recorder.Clear();
  std::ofstream(Path("x.raw")) << "0123456789";
  env->RawDesc.width = 321;
  // The callback writes width 5 but returns 998. The checks below show that 998 raises no message
  // and that the cancelled description never reaches env->RawDesc, which keeps 321.
  front->AskRawDesc = [](const std::string&, tag_IMAGEDESC& desc) {
    desc.width = 5;
    return 998;
  };
  EXPECT_EQ(front->OpenFile(Path("x.raw"), 0), 998);
  EXPECT_TRUE(recorder.messages().empty());
  EXPECT_EQ(env->RawDesc.width, 321);
  ExpectUnchanged(before);
}

// What ImageMagick writes: its default BMPs (V4/V5 headers) and compressed
// rows are refused with one message each and keep the document; BMP3
// without compression opens.
TEST_F(FrontEndsTest, BmpsFromImageMagickOpenOrAreRefusedAsTheReadmeSays) {
  struct Case {
    const char* name;
    const char* options;
    int type;            // of the opened image, or 0
    const char* refusal;  // the message, or nullptr
  };
  const Case cases[] = {
      {"rgb-v5.bmp", "-type TrueColor", 0, "ファイルの読み込みが失敗しました。(-311)"},
      {"gray-v4.bmp", "-type Grayscale", 0, "ファイルの読み込みが失敗しました。(-311)"},
      {"gray-rle8.bmp", "-type Palette BMP3:", 0, "要求の処理は実装されていません。(-199)"},
      {"rgb-bmp3.bmp", "-type TrueColor -compress None BMP3:", 24, nullptr},
      {"gray-bmp3.bmp", "-type Palette -compress None BMP3:", 8, nullptr},
  };
  // A ramp over all 256 gray levels: its palette is the full gray ramp.
  ASSERT_EQ(mvtest::RunCommand("convert -size 3x256 gradient: -rotate 90 " + Path("ramp.png")), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string options = c.options;
    // A trailing "BMP3:" is an output-format prefix, not an option, so it is cut off and glued to
    // the path. "-type Palette BMP3:" becomes "convert ramp.png -type Palette
    // BMP3:<path>/gray-rle8.bmp".
    const bool prefixed = options.size() >= 5 && options.compare(options.size() - 5, 5, "BMP3:") == 0;
    if (prefixed) options.erase(options.size() - 5);
    ASSERT_EQ(mvtest::RunCommand("convert " + Path("ramp.png") + " " + options + " " + (prefixed ? "BMP3:" : "") +
                                 Path(c.name)),
              0);
    // Each case starts from a new document, so no earlier case's opened image or undo entry can
    // carry over.
    FreshDocument();
    StartWith(Pattern(6, 3, 8, 0, 1));
    const std::vector<uint8_t> before = Rows(*doc->Current()->GetMain());
    const int rc = front->OpenFile(Path(c.name), 1);
    // A file that should open must give its type, 24 for true colour or 8 for palette, with no
    // message. A refused one must give exactly its one message and leave the document as it was.
    if (c.refusal == nullptr) {
      EXPECT_EQ(rc, 0);
      EXPECT_EQ(doc->Current()->GetMain()->GetType(), c.type);
      EXPECT_TRUE(recorder.texts().empty());
    } else {
      EXPECT_NE(rc, 0);
      EXPECT_EQ(recorder.texts(), std::vector<std::string>{c.refusal});
      ExpectUnchanged(before);
    }
  }
}

// A TIFF whose arrays claim more than the file holds, or whose strips start
// on the header, is refused with the read-failure message and the document
// kept, whichever road its kind takes: gray and RGB rows go straight into the
// image, palette files come as the library's DIB. The same files undamaged
// open.
TEST_F(FrontEndsTest, DamagedTiffsAreRefusedAndKeepTheImage) {
  using tifftest::TiffBuilder;
  struct Case {
    std::string name;
    TiffBuilder valid, damaged;
    int type;  // of the valid file once opened
  };
  std::vector<Case> cases;
  for (bool big : {false, true}) {
    std::vector<uint8_t> gray(16 * 16, 77);
    // The flag picks the byte order, named II or MM. The damaged copy comes from
    // StripArraysOverZeros in the same order.
    cases.push_back({big ? "gray MM" : "gray II", TiffBuilder::Image(big, 16, 16, {8}, 1, gray, 16),
                     tifftest::StripArraysOverZeros(big), 8});
  }
  // The image is 5x4 with three 16-bit samples per pixel, so 5 * 4 * 6 = 120 bytes. The damaged
  // copy then claims 2^30 entries for tag 279, far more than the file holds.
  TiffBuilder rgb48 = TiffBuilder::Image(false, 5, 4, {16, 16, 16}, 2, std::vector<uint8_t>(120, 9), 2);
  cases.push_back({"RGB 48", rgb48, rgb48, 48});
  cases.back().damaged.SetCount(279, 1u << 30);
  // Every damage in both lists is applied to its own copy of the palette base file, whose
  // undamaged copy must open as 24-bit.
  for (const auto* damages : {&tifftest::ArrayDamages(), &tifftest::HeaderStripDamages()}) {
    for (const tifftest::Damage& d : *damages) {
      cases.push_back({std::string("palette ") + d.name, tifftest::PaletteBaseFile(false),
                       tifftest::PaletteBaseFile(false), 24});  // a colour palette
      d.apply(cases.back().damaged);
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.valid.Write(Path("valid.tif"));
    c.damaged.Write(Path("damaged.tif"));
    // ExpectReadRefused replaces the document and checks the single refusal message.
    ExpectReadRefused(Path("damaged.tif"), 2);

    // Clearing here makes the valid open below answerable only for messages of its own.
    recorder.Clear();
    ASSERT_EQ(front->OpenFile(Path("valid.tif"), 2), 0);
    EXPECT_EQ(doc->Current()->GetMain()->GetType(), c.type);
    EXPECT_TRUE(recorder.texts().empty());
  }
}

// A TIFF whose pixels are neither gray, palette, RGB nor CMYK (YCbCr and
// CIELab as ImageMagick writes them, a transparency mask, LogL) is refused
// with the read-failure message and the document kept, on the road that reads
// rows straight into the image and on the one through the container alike;
// the same picture written as RGB opens.
TEST_F(FrontEndsTest, TiffsOfOtherColourSpacesAreRefusedAndKeepTheImage) {
  using tifftest::TiffBuilder;
  ASSERT_EQ(mvtest::RunCommand("convert -size 7x5 gradient:red-blue -depth 8 " + Path("in.png")), 0);
  const std::string imageMagick[][2] = {
      {"ycbcr.tif", "-colorspace YCbCr"}, {"lab.tif", "-colorspace Lab"}, {"lab16.tif", "-colorspace Lab -depth 16"}};
  struct Case {
    std::string name;
    std::function<void(const std::string&)> make;
  };
  std::vector<Case> cases;
  for (const auto& [name, options] : imageMagick) {
    // The options string is copied into the lambda, so each maker keeps its own command after the
    // loop ends.
    cases.push_back({name, [options = options, this](const std::string& path) {
                       ASSERT_EQ(mvtest::RunCommand("convert " + Path("in.png") + " " + options + " -compress None " +
                                                    path),
                                 0);
                     }});
  }
  struct Built {
    const char* name;
    std::vector<uint32_t> bits;
    uint32_t photometric;
    bool big;
  };
  const Built built[] = {{"mask 1", {1}, 4, false},
                         {"YCbCr, one 8-bit sample", {8}, 6, false},
                         {"YCbCr 48 MM", {16, 16, 16}, 6, true},
                         {"LogL 16", {16}, 32844, false}};
  for (const Built& b : built) {
    cases.push_back({b.name, [b](const std::string& path) {
                       // Rows are sized by PackedRowBytes for the case's sample bits at width 7,
                       // five rows filled with 0x5A. The photometric value goes into the builder
                       // as listed.
                       TiffBuilder::Image(b.big, 7, 5, b.bits, b.photometric,
                                          std::vector<uint8_t>(tifftest::PackedRowBytes(b.bits, 7) * 5, 0x5A), 2)
                           .Write(path);
                     }});
  }
  // A gray file whose PhotometricInterpretation entry libtiff removed: TIFF
  // gives the entry no default, so nothing says whether 0 is black or white.
  cases.push_back({"gray without PhotometricInterpretation", [this](const std::string& path) {
                     // The chain fails unless tiffset removed entry 262 and tiffdump then lists no
                     // Photometric entry, so the case cannot pass on a file that kept it.
                     ASSERT_EQ(mvtest::RunCommand("convert " + Path("in.png") + " -colorspace Gray -compress None " +
                                                  path + " && tiffset -u 262 " + path + " && ! tiffdump " + path +
                                                  " | grep -q Photometric"),
                               0);
                   }});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make(Path("other.tif"));
    ExpectReadRefused(Path("other.tif"), 2);
  }
  // The same picture written as true-colour RGB must open at 24 bits and width 7, with no message.
  ASSERT_EQ(mvtest::RunCommand("convert " + Path("in.png") + " -type TrueColor -compress None " + Path("rgb.tif")), 0);
  recorder.Clear();
  ASSERT_EQ(front->OpenFile(Path("rgb.tif"), 2), 0);
  EXPECT_EQ(doc->Current()->GetMain()->GetType(), 24);
  EXPECT_EQ(doc->Current()->GetMain()->GetDesc().width, 7);
  EXPECT_TRUE(recorder.texts().empty());
}

TEST_F(FrontEndsTest, RawOpenAsksTheFileDescriptionDialog) {
  ASSERT_EQ(doc->SetCurrentImage(Pattern(6, 4, 8, 0, 2)), 0);
  ASSERT_EQ(front->SaveFile(Path("a.raw"), 0), 0);
  StartWith(Pattern(3, 3, 8, 0, 9));
  env->RawDesc.width = 2;
  env->RawDesc.height = 2;
  std::string shownWidth;
  // The dialog runs modally inside OpenFile. This zero-delay timer is queued before the call and
  // fires from the dialog's event loop, where the dialog is the active modal widget. It records
  // the width shown, which comes from env->RawDesc set to 2 above, then enters 6x4 to match the
  // saved file.
  QTimer::singleShot(0, [&] {
    auto* dialog = dynamic_cast<TFileDescDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    shownWidth = dialog->XSizeEdit->text().toStdString();
    dialog->XSizeEdit->setText("6");
    dialog->YSizeEdit->setText("4");
    dialog->OKBtn->click();
  });
  ASSERT_EQ(front->OpenFile(Path("a.raw"), 0), 0);
  EXPECT_EQ(shownWidth, "2");
  EXPECT_EQ(doc->Current()->GetMain()->GetDesc().width, 6);
  EXPECT_EQ(env->RawDesc.width, 6);
  EXPECT_EQ(env->RawDesc.height, 4);
}

TEST_F(FrontEndsTest, SaveRefusesWithoutImageAndReportsWriteFailures) {
  // With no image a save returns -105 without a message.
  EXPECT_EQ(front->SaveFile(Path("none.bmp"), 1), -105);
  EXPECT_TRUE(recorder.messages().empty());
  StartWith(Pattern(6, 3, 8, 0, 1));
  // A save into a folder that does not exist gives one message and keeps the old file name.
  EXPECT_NE(front->SaveFile((root / "no" / "such" / "dir.bmp").string(), 1), 0);
  EXPECT_EQ(recorder.messages().size(), 1u);
  EXPECT_EQ(doc->FileName, "/before.bmp");
}

TEST_F(FrontEndsTest, PasteTakesClipboardImagesAsGrayOrRgb) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  StartWith(Pattern(6, 3, 8, 0, 1));
  // Alpha 100 is dropped and the colour values come in as set, not scaled by alpha. Pixel (3,1) is
  // red 10*3 = 30, green 20*1 = 20, blue 30 + 3 = 33, stored B, G, R.
  QImage argb(5, 2, QImage::Format_ARGB32);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 5; ++x) argb.setPixel(x, y, qRgba(10 * x, 20 * y, 30 + x, 100));
  clipboard->setImage(argb);
  ASSERT_EQ(front->PasteDib(), 0);
  const CMovraImg& rgb = *doc->Current()->GetMain();
  ASSERT_EQ(rgb.GetType(), 24);
  EXPECT_EQ(rgb.GetDesc().width, 5);
  uint8_t pixel[8]{};
  rgb.GetPixel(pixel, 3, 1);
  EXPECT_EQ(pixel[0], 33);  // B
  EXPECT_EQ(pixel[1], 20);  // G
  EXPECT_EQ(pixel[2], 30);  // R
  EXPECT_EQ(doc->FileName, "新規");
  EXPECT_EQ(doc->UndoCount(), 0u);
  EXPECT_EQ(messages, (std::vector<Message>{{UM_IMAGECHANGED, 0}, {UM_IMAGERESIZED, 1}, {UM_REFRESHVIEW, 0}}));

  QImage gray(4, 3, QImage::Format_Grayscale8);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) gray.scanLine(y)[x] = static_cast<uint8_t>(40 * y + x);
  clipboard->setImage(gray);
  ASSERT_EQ(front->PasteDib(), 0);
  EXPECT_EQ(doc->Current()->GetMain()->GetType(), 8);
  // A Grayscale8 image comes in as 8-bit. Row 2, column 3 holds 40*2 + 3 = 83.
  EXPECT_EQ(doc->Current()->GetMain()->RowPtr(2)[3], 83);
}

TEST_F(FrontEndsTest, RefusedPasteKeepsImageStacksAndName) {
  StartWith(Pattern(6, 3, 8, 0, 1));
  const std::vector<uint8_t> before = Rows(*doc->Current()->GetMain());
  // The clipboard says it holds a picture, but its bytes are none.
  auto* broken = new QMimeData;
  broken->setData(QStringLiteral("application/x-qt-image"), QByteArray("not a picture"));
  QGuiApplication::clipboard()->setMimeData(broken);
  ASSERT_TRUE(QGuiApplication::clipboard()->mimeData()->hasImage());
  EXPECT_EQ(front->PasteDib(), -1031);
  ASSERT_EQ(recorder.messages().size(), 1u);
  EXPECT_NE(recorder.messages()[0].text.find("(-1031)"), std::string::npos);
  ExpectUnchanged(before);
  EXPECT_EQ(messages.back(), (Message{UM_REFRESHVIEW, 0}));

  QGuiApplication::clipboard()->clear();
  // An empty clipboard returns -105, and the document again stays as it was.
  EXPECT_EQ(front->PasteDib(), -105);
  ExpectUnchanged(before);
}

// An image opened from a file or saved to one is as its file; a pasted or
// captured one is in no file yet. A failed or cancelled way in or out
// leaves the flag as it was.
TEST_F(FrontEndsTest, WaysInAndOutSetAndClearTheModifiedFlag) {
  QImage gray(4, 3, QImage::Format_Grayscale8);
  gray.fill(50);
  int captureAnswer = 0;
  front->Board1Capture = [&](HMEMBLOCK* dib, int32_t) {
    *dib = mvtest::MakeDib(640, 480, 24);
    return captureAnswer;
  };
  front->AskRawDesc = [](const std::string&, tag_IMAGEDESC&) { return 998; };
  std::ofstream(Path("x.raw")) << "0123456789";
  struct Case {
    const char* name;
    bool before;
    std::function<int()> act;
    bool after;
  } cases[] = {
      {"save", true, [&] { return front->SaveFile(Path("saved.bmp"), 1); }, false},
      {"open", true, [&] { return front->OpenFile(Path("saved.bmp"), 1); }, false},
      {"paste", false, [&] {
         QGuiApplication::clipboard()->setImage(gray);
         return front->PasteDib();
       }, true},
      {"capture", false, [&] { return captureAnswer = 0, front->CaptureBoard1(); }, true},
      {"failed save", true, [&] { return front->SaveFile((root / "no" / "dir" / "x.bmp").string(), 1); }, true},
      {"failed open", true, [&] { return front->OpenFile(Path("missing.bmp"), 1); }, true},
      {"cancelled raw open", true, [&] { return front->OpenFile(Path("x.raw"), 0); }, true},
      {"refused paste", false, [&] {
         QGuiApplication::clipboard()->clear();
         return front->PasteDib();
       }, false},
      {"cancelled capture", false, [&] { return captureAnswer = 99, front->CaptureBoard1(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // StartWith asserts exactly one undo entry, so whatever the previous case left on the stacks
    // must be cleared first.
    doc->ClearStacks();
    StartWith(Pattern(6, 3, 8, 0, 1));
    doc->Modified = c.before;
    const int rc = c.act();
    // Each case with rc 0 must change the flag and each failure must keep it. "save" goes true to
    // false with rc 0, while "failed save" stays true with a nonzero rc.
    EXPECT_EQ(rc == 0, c.before != c.after);
    EXPECT_EQ(doc->Modified, c.after);
  }
}

TEST_F(FrontEndsTest, OwnCopyOfATwoLevelImagePastesBackAsIt) {
  CMovraImg twoLevel = Pattern(13, 5, 8, 0, 0);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 13; ++x) twoLevel.RowPtr(y)[x] = (3 * x + y) % 4 == 0 ? 255 : 0;
  twoLevel.SetType(1);
  StartWith(twoLevel);
  const std::vector<uint8_t> samples = Rows(*doc->Current()->GetMain());
  front->CopyDib();
  // Copying a type-1 image puts 1-bit data on the clipboard. Pasting it back must restore type 1
  // and the same samples, not an 8-bit gray image.
  ASSERT_EQ(QGuiApplication::clipboard()->image().depth(), 1);
  ASSERT_EQ(front->PasteDib(), 0);
  const CMovraImg& pasted = *doc->Current()->GetMain();
  EXPECT_EQ(pasted.GetType(), 1);
  EXPECT_EQ(Rows(pasted), samples);
  EXPECT_EQ(doc->FileName, "新規");
  EXPECT_EQ(doc->UndoCount(), 0u);
  EXPECT_TRUE(recorder.messages().empty());
}

// While the feature view is open the current image carries its highlight;
// what leaves the program is the measured image it brings back on close.
TEST_F(FrontEndsTest, SaveAndCopyWhileTheFeatureViewIsOpenLeaveTheHighlightOut) {
  // The document is rebuilt over KeepsResultsUi, so the result window that action 38 opens stays
  // open until ReleaseResultForm.
  doc = std::make_unique<clsMvrChild>(main, *prm, services.get(), &keepsResults);
  front = std::make_unique<clsMvrFrontEnds>(*doc, *env, main, nullptr);
  struct Format {
    const char* name;
    int format;
  };
  for (int type : {8, 1}) {
    SCOPED_TRACE(testing::Message() << "type " << type);
    CMovraImg measured = Pattern(11, 6, 8, 0, 3);
    if (type == 1)
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 11; ++x) measured.RowPtr(y)[x] = (x + 2 * y) % 3 == 0 ? 255 : 0;
    measured.SetType(type);
    ASSERT_EQ(doc->SetCurrentImage(measured), 0);
    std::vector<Format> formats = {{"bmp", 1}, {"tif", 2}};
    if (type == 8) formats.push_back({"raw", 0});
    // Saves and a copy made before the highlight give the reference bytes for every format. Raw is
    // tried only for the 8-bit image.
    std::vector<std::vector<uint8_t>> plain;
    for (const Format& f : formats) {
      ASSERT_EQ(front->SaveFile(Path((std::string("plain.") + f.name).c_str()), f.format), 0);
      plain.push_back(mvtest::ReadBytes(Path((std::string("plain.") + f.name).c_str())));
    }
    front->CopyDib();
    const QImage plainCopy = QGuiApplication::clipboard()->image();

    ASSERT_EQ(doc->ActionExecute(38), 0);
    const int value = measured.RowPtr(0)[0];
    // Highlighting the value of pixel (0,0) changes that palette entry, and zero blue marks it on
    // screen. The saves and the copy after it must still equal the plain bytes.
    ASSERT_EQ(doc->HighlightValue(value, 0), 0);
    RGBQUAD lit{};
    doc->Current()->GetMain()->GetPaletteEntry(value, &lit);
    ASSERT_EQ(lit.rgbBlue, 0);  // yellow on screen
    for (size_t i = 0; i < formats.size(); ++i) {
      const std::string path = Path((std::string("lit.") + formats[i].name).c_str());
      ASSERT_EQ(front->SaveFile(path, formats[i].format), 0);
      EXPECT_EQ(mvtest::ReadBytes(path), plain[i]) << formats[i].name;
    }
    front->CopyDib();
    EXPECT_EQ(QGuiApplication::clipboard()->image(), plainCopy);
    // The screen keeps its highlight until the view closes.
    doc->Current()->GetMain()->GetPaletteEntry(value, &lit);
    EXPECT_EQ(lit.rgbBlue, 0);
    // Closing the result form gives back the measured image unchanged, row for row.
    ASSERT_EQ(doc->ReleaseResultForm(0, 1), 0);
    EXPECT_EQ(Rows(*doc->Current()->GetMain()), Rows(measured));
  }
  EXPECT_TRUE(recorder.messages().empty());
}

TEST_F(FrontEndsTest, CopyGivesTheDisplayedForm) {
  // A two-level image goes out as 1-bit data.
  CMovraImg twoLevel = Pattern(10, 3, 8, 0, 0);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 10; ++x) twoLevel.RowPtr(y)[x] = (x + y) % 3 == 0 ? 255 : 0;
  twoLevel.SetType(1);
  ASSERT_EQ(doc->SetCurrentImage(twoLevel), 0);
  front->CopyDib();
  QImage copied = QGuiApplication::clipboard()->image();
  // A two-level image is copied as 1-bit data whose gray values are exactly 255 or 0 per pixel.
  ASSERT_EQ(copied.depth(), 1);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(qGray(copied.pixel(x, y)), (x + y) % 3 == 0 ? 255 : 0) << x << "," << y;

  // A 16-bit image goes out through its display table; the screen image stays.
  CMovraImg deep = Pattern(7, 4, 16, 0, 5);
  ASSERT_EQ(doc->SetCurrentImage(deep), 0);
  const CMovraImg* shown = doc->Current()->GetDisplaySource();
  ASSERT_NE(shown, nullptr);
  const std::vector<uint8_t> screen = Rows(*shown);
  front->CopyDib();
  copied = QGuiApplication::clipboard()->image();
  ASSERT_EQ(copied.width(), 7);
  // Each copied gray must equal display table 0 at the raw 16-bit sample. The sample is read with
  // memcpy, so no aligned uint16_t access is needed.
  const uint8_t* table = static_cast<const uint8_t*>(env->DispLut[0].Lut[0]);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 7; ++x) {
      uint16_t sample;
      std::memcpy(&sample, deep.RowPtr(y) + 2 * x, 2);
      EXPECT_EQ(qGray(copied.pixel(x, y)), table[sample]) << x << "," << y;
    }
  // Making the copy leaves the display source's rows unchanged.
  EXPECT_EQ(Rows(*doc->Current()->GetDisplaySource()), screen);
  EXPECT_TRUE(recorder.messages().empty());

  doc->Current()->Clear();
  // With the image cleared there is nothing to copy, and CopyDib reports it with one message.
  front->CopyDib();
  EXPECT_EQ(recorder.messages().size(), 1u);
}
}  // namespace
