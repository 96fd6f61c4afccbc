// The save-changes question wherever the program would throw the image
// away (open, a recent file, a dropped file, paste, capture, exit), with
// the real main window and document, answered Yes, No or Cancel.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dib_block.h"
#include "message_recorder.h"
#include "mvenv/env.h"
#include "mvfrontends/frontends.h"
#include "mvimage/movraimg.h"
#include "mvmainwin/filerules.h"
#include "mvmainwin/formmain.h"
#include "mvmainwin/mainproc.h"
#include "mvmainwin/programdocument.h"
#include "mvparams/movraprm.h"
#include "qt_test_app.h"
#include "reference_tools.h"

namespace {

constexpr uint8_t kWritten = 10;   // the first pixel of the file as written
constexpr uint8_t kInverted = 245;  // the same after the inversion
constexpr uint8_t kPasted = 77;     // every pixel of the clipboard's image

using mvtest::Settle;

// A gray image in the format its extension names.
void WriteGray(const std::string& path, uint8_t first, int width) {
  CMovraImg img;
  ASSERT_EQ(img.CreateTyped(width, 4, 8), 0);
  img.RowPtr(0)[0] = first;
  ASSERT_EQ(img.Save(path.c_str(), mvmain::FormatFromPath(path)), 0);
}

// The first pixel of a file read in the format its extension names, or -1
// when it does not load so.
int FilePixel(const std::string& path) {
  CMovraImg img;
  return img.Load(path.c_str(), mvmain::FormatFromPath(path)) == 0 ? img.RowPtr(0)[0] : -1;
}

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

void PutImageOnClipboard() {
  QImage gray(5, 5, QImage::Format_Grayscale8);
  gray.fill(kPasted);
  QGuiApplication::clipboard()->setImage(gray);
  Settle();
}

class SaveQuestion : public ::testing::Test {
 protected:
  SaveQuestion() { mvtest::TestApp(); }

  // The program (started again when it has ended) with `opened` (work.bmp
  // unless given) freshly written and open, other.bmp second on the recent
  // list, inverted when `modified`; the capture gets a 640 x 480 frame.
  void Start(bool modified, const std::string& opened = {}) {
    const std::string file = opened.empty() ? work : opened;
    WriteGray(file, kWritten, 8);
    WriteGray(other, 99, 6);
    if (!form || !form->isVisible()) {
      form.reset();
      form = std::make_unique<TFormMain>(dir.file("movra32"), std::vector<std::string>{other});
      doc = static_cast<ProgramDocument*>(form->Document());
      doc->FrontEnds().Board1Capture = [](HMEMBLOCK* dib, int32_t) {
        *dib = mvtest::MakeDib(640, 480, 24);
        return 0;
      };
      form->show();
      Settle();
    }
    if (doc->Modified()) boxes.QueueAnswer(MV_ANSWER_NO);  // what the last case left is not kept
    tag_FILEINFO info{file, dir.path(), 1};
    ASSERT_EQ(g_MainProc->OpenFile(0, info), 0);
    if (modified) form->Action("ColorInvAction")->trigger();
    ASSERT_EQ(Pixel(), modified ? kInverted : kWritten);
    ASSERT_EQ(doc->Modified(), modified);
    boxes.Clear();
    g_MainProc->UpdateActions();
  }
  void Trigger(const char* action) {
    g_MainProc->UpdateActions();
    QAction* a = form->Action(action);
    ASSERT_TRUE(a->isEnabled()) << action;
    a->trigger();
    Settle();
  }
  void Drop(const std::string& path) {
    mvtest::DropUrls(form.get(), {QUrl::fromLocalFile(QString::fromStdString(path))});
  }
  uint8_t Pixel() const { return doc->CurrentSlot()->GetMain()->RowPtr(0)[0]; }
  void ExpectTheQuestion(const mvtest::RecordedMessage& m) {
    EXPECT_EQ(m.text, "データが更新されています。ファイルに保存しますか？");
    EXPECT_EQ(m.caption, "(null)");  // the application title
    EXPECT_EQ(m.icon, MV_ICON_QUESTION);
    EXPECT_EQ(m.buttons, MV_BUTTONS_YESNOCANCEL | MV_DEFAULT_BUTTON3);
  }

  mvtest::TempDir dir;
  const std::string work = dir.file("work.bmp");
  const std::string other = dir.file("other.bmp");
  mvtest::MessageRecorder boxes;
  mvtest::FileDialogRecorder files;
  std::unique_ptr<TFormMain> form;
  ProgramDocument* doc = nullptr;
};

TEST_F(SaveQuestion, EveryActionThatDiscardsTheImageAsksFirst) {
  struct Discard {
    const char* name;
    std::function<void()> run;
    std::function<bool()> replaced;
  };
  auto otherOpened = [&] { return doc->FileName() == other; };
  auto newImage = [&](int width) {
    return [&, width] {
      return doc->FileName() == "新規" && doc->CurrentSlot()->GetMain()->GetDesc().width == width;
    };
  };
  const Discard discards[] = {
      {"open", [&] {
         files.QueueAnswer(other);
         Trigger("OpenAction");
       }, otherOpened},
      {"recent file", [&] { Trigger("Hist1Action"); }, otherOpened},
      {"dropped file", [&] { Drop(other); }, otherOpened},
      {"paste", [&] {
         PutImageOnClipboard();
         Trigger("PasteAction");
       }, newImage(5)},
      {"capture", [&] { Trigger("CaptureWithZEPHCAPAction"); }, newImage(640)},
      {"exit", [&] { Trigger("ExitAction"); }, [&] { return !form->isVisible(); }},
  };
  struct Answer {
    const char* name;
    bool modified;
    int answer;  // to the question, when it comes
    bool replaced;
    int onDisk;  // work.bmp's first pixel afterwards
  } answers[] = {
      {"unmodified", false, 0, true, kWritten},
      {"Yes", true, MV_ANSWER_YES, true, kInverted},
      {"No", true, MV_ANSWER_NO, true, kWritten},
      {"Cancel", true, MV_ANSWER_CANCEL, false, kWritten},
  };
  for (const Discard& d : discards)
    for (const Answer& a : answers) {
      SCOPED_TRACE(std::string(d.name) + ", " + a.name);
      Start(a.modified);
      if (a.answer) boxes.QueueAnswer(a.answer);
      d.run();
      // One question when there is work to lose; Yes writes work.bmp in
      // place, without asking to replace it.
      ASSERT_EQ(boxes.messages().size(), a.modified ? 1u : 0u);
      if (a.modified) ExpectTheQuestion(boxes.messages()[0]);
      EXPECT_EQ(d.replaced(), a.replaced);
      EXPECT_EQ(FilePixel(work), a.onDisk);
      if (!a.replaced) {
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(Pixel(), kInverted);
        EXPECT_EQ(doc->Doc().UndoCount(), 1u);
        EXPECT_TRUE(doc->Modified());
        EXPECT_EQ(g_MainProc->View(), g_ChildProc);  // not shut down
      }
    }
}

// Yes writes the file that was opened, whatever the case of its extension
// and whether it is .tif or .tiff: under its own name, in the format that
// name gives, with no other question. A file beside it with the extension
// the save dialog would give is neither asked about nor touched.
TEST_F(SaveQuestion, YesWritesTheOpenedFileUnderItsOwnName) {
  const struct {
    const char* name;
    const char* sibling;  // written beforehand, must stay as it is; may be null
  } opened[] = {
      {"photo.tiff", "photo.tif"},
      {"PHOTO.TIF", nullptr},
      {"UP.BMP", "UP.bmp"},
      {"up.bmp", nullptr},
  };
  const std::vector<uint8_t> siblingBytes{1, 2, 3};
  const struct {
    const char* name;
    std::function<void()> run;
    int recent;  // the opened file's place on the recent list afterwards
  } discards[] = {
      {"open", [&] {
         files.QueueAnswer(other);
         Trigger("OpenAction");
       }, 1},
      {"exit", [&] { Trigger("ExitAction"); }, 0},
  };
  const std::string folder = dir.file("photos");
  for (const auto& f : opened)
    for (const auto& d : discards) {
      SCOPED_TRACE(std::string(f.name) + ", " + d.name);
      std::filesystem::remove_all(folder);
      std::filesystem::create_directory(folder);
      const std::string path = folder + "/" + f.name;
      if (f.sibling) mvtest::WriteBytes(folder + "/" + f.sibling, siblingBytes);
      Start(true, path);
      const std::vector<std::string> before = NamesIn(folder);
      boxes.QueueAnswer(MV_ANSWER_YES);
      d.run();
      ASSERT_EQ(boxes.messages().size(), 1u) << ::testing::PrintToString(boxes.texts());
      ExpectTheQuestion(boxes.messages()[0]);
      EXPECT_EQ(FilePixel(path), kInverted);
      const std::vector<uint8_t> bytes = mvtest::ReadBytes(path);
      ASSERT_GE(bytes.size(), 2u);
      const std::string magic(bytes.begin(), bytes.begin() + 2);
      const bool bmp = mvmain::FormatFromPath(path) == mvmain::kFormatBmp;
      EXPECT_TRUE(bmp ? magic == "BM" : magic == "II" || magic == "MM") << magic;
      EXPECT_EQ(NamesIn(folder), before);  // no file beside it
      if (f.sibling) {
        EXPECT_EQ(mvtest::ReadBytes(folder + "/" + f.sibling), siblingBytes);
      }
      EXPECT_EQ(g_MainProc->HistoryEntry(0, d.recent), path);
    }
}

// A pasted image has no file yet: Yes asks for one with the save dialog of
// its type, and the open dialog that follows keeps its own filter. A save
// cancelled there keeps the image and opens nothing.
TEST_F(SaveQuestion, YesOnAPastedImageAsksWhereToSaveIt) {
  Start(false);
  PutImageOnClipboard();
  Trigger("PasteAction");
  ASSERT_TRUE(boxes.messages().empty());
  ASSERT_TRUE(doc->Modified());

  const std::string pasted = dir.file("pasted.bmp");
  boxes.QueueAnswer(MV_ANSWER_YES);
  files.QueueAnswer(pasted, 1);
  files.QueueAnswer(other);
  Trigger("OpenAction");
  ASSERT_EQ(files.requests().size(), 2u);
  EXPECT_TRUE(files.requests()[0].save);
  EXPECT_EQ(files.requests()[0].filter, mvmain::SaveFilterFor(8));
  EXPECT_EQ(files.requests()[0].fileName, "新規");
  EXPECT_FALSE(files.requests()[1].save);
  EXPECT_EQ(files.requests()[1].filter, mvmain::kImageFilter);
  EXPECT_EQ(FilePixel(pasted), kPasted);
  EXPECT_EQ(doc->FileName(), other);

  PutImageOnClipboard();
  Trigger("PasteAction");
  boxes.Clear();
  boxes.QueueAnswer(MV_ANSWER_YES);
  files.QueueAnswer("");  // the save dialog cancelled
  Trigger("OpenAction");
  EXPECT_EQ(files.requests().size(), 3u);  // no open dialog after it
  EXPECT_EQ(boxes.messages().size(), 1u);
  EXPECT_EQ(doc->FileName(), "新規");
  EXPECT_TRUE(doc->Modified());
}

// A save that fails keeps the program open with the work. An image its file
// can no longer hold (16 bits in a BMP), or read from a raw file (whose
// layout a save does not keep), is saved through the save dialog.
TEST_F(SaveQuestion, YesThatCannotSaveInPlace) {
  Start(true);
  std::filesystem::remove(work);
  std::filesystem::create_directory(work);  // nothing can be written there
  boxes.QueueAnswer(MV_ANSWER_YES);
  Trigger("ExitAction");
  ASSERT_EQ(boxes.messages().size(), 2u);
  EXPECT_NE(boxes.messages()[1].text.find("(-321)"), std::string::npos);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(doc->Modified());
  form.reset();
  std::filesystem::remove(work);

  Start(false);
  g_MovraPrm->Common(3, 8)->SkipNextDlg = 1;
  Trigger("DepthTo16Action");
  ASSERT_EQ(doc->CurrentType(), 16);
  const std::string tif = dir.file("work16.tif");
  boxes.QueueAnswer(MV_ANSWER_YES);
  files.QueueAnswer(tif, 1);
  Trigger("ExitAction");
  ASSERT_EQ(files.requests().size(), 1u);
  EXPECT_EQ(files.requests()[0].filter, mvmain::SaveFilterFor(16));
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(std::filesystem::exists(tif));
  EXPECT_EQ(FilePixel(work), kWritten);
  form.reset();

  Start(false);
  const std::string raw = dir.file("scan.raw");
  mvtest::WriteBytes(raw, std::vector<uint8_t>(8 * 4, kWritten));
  doc->FrontEnds().AskRawDesc = [](const std::string&, tag_IMAGEDESC& desc) {
    desc.width = 8, desc.height = 4, desc.bitsPerSample = 8, desc.colourType = 0, desc.planar = 0;
    return 0;
  };
  tag_FILEINFO info{raw, dir.path(), 1};
  ASSERT_EQ(g_MainProc->OpenFile(0, info), 0);
  Trigger("ColorInvAction");
  boxes.Clear();
  boxes.QueueAnswer(MV_ANSWER_YES);
  files.QueueAnswer("");  // the save dialog cancelled: the program stays
  Trigger("ExitAction");
  ASSERT_EQ(files.requests().size(), 2u);
  EXPECT_EQ(files.requests()[1].filter, mvmain::SaveFilterFor(8));
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(mvtest::ReadBytes(raw), std::vector<uint8_t>(8 * 4, kWritten));
}

}  // namespace
