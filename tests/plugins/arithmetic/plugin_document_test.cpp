// The plug-in on the document's road: the functions' enabling, OK after
// previews runs with what the dialog shows last and leaves an undo entry,
// Cancel after a preview brings the image back, a failed run reports.
#include <QApplication>
#include <QTimer>

#include "doc_fixture.h"
#include "mvcomposite.h"
#include "mvenv/docenv.h"
#include "plugin_fixture.h"

namespace arithtest {
namespace {

// Installs the built plug-in into the UserFunc folder of a fresh environment folder, opens a new
// document on it and has the environment open the user functions, so a run goes through the
// document's actions as a user's would.
class DocumentRoad : public mvtest::DocFixture {
 protected:
  DocumentRoad() {
    mvtest::TestApp();
    std::filesystem::create_directories(dir.file("UserFunc"));
    std::filesystem::copy_file(MV_ARITH_PLUGIN, dir.file("UserFunc/MovraArithmeticFunc.mvl"));
    env = std::make_unique<clsEnv>(dir.file("movra32"));
    services = std::make_unique<clsEnvDocServices>(*env);
    NewDocument(services.get());
    env->OpenUserFuncs(main, prm.UserCommon);
  }
  ~DocumentRoad() override {
    // owned is reset before the user functions are closed; the INI's cached copy is then discarded
    // so the next test reads the file afresh.
    owned.reset();
    env->CloseUserFuncs(prm.UserCommon);
    IniDiscard(dir.file("UserFunc/MovraArithmeticFunc.ini").c_str());
  }

  // Runs the function; `drive` works the plug-in's dialog and ends it.
  int Run(int funcId, const std::function<void(ArithmeticDialog&)>& drive) {
    bool driven = false;
    // The zero-delay timer fires once ActionExecute's modal loop is running, finds the dialog as
    // the active modal widget and drives it; if no dialog appears, driven stays false and the
    // check below fails.
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (d == nullptr) return;
      driven = true;
      ArithmeticDialog controls(d);
      drive(controls);
      // A dialog that drive left open is rejected so ActionExecute returns instead of blocking the
      // test.
      if (d->isVisible()) {
        ADD_FAILURE() << "the dialog is still open";
        d->reject();
      }
    });
    const int rc = doc->ActionExecute(funcId);
    EXPECT_TRUE(driven);
    return rc;
  }

  // What the library makes of `src` and the operand.
  static std::vector<uint16_t> Expected(const CMovraImg& src, mvtest::TestImage& operand, int type,
                                        const tag_POSTPROC& post) {
    CMovraImg dst = src;
    EXPECT_EQ(COMPOSITE_Arithmetic(&dst.GetDesc(), dst.GetBits(), &src.GetDesc(), src.GetBits(), &operand.desc,
                                   operand.data(), type, &post),
              0);
    return mvtest::SamplesOf(dst);
  }

  std::string Operand(int width, int height, int channels) {
    mvtest::TestImage operand(width, height, 8, channels);
    // The seed depends on width and channels, so the gray and RGB operands differ.
    std::mt19937 rng(width * 7 + channels);
    operand.randomise(rng);
    // A copy is kept so Expected can recompute from the exact pixels written; the count numbers
    // the file names, so each call writes a new file.
    operands.push_back(operand);
    const std::string path = dir.file("operand" + std::to_string(operands.size()) + ".bmp");
    WriteBmpWithPillow(path, operand);
    return path;
  }

  mvtest::FileDialogRecorder files;
  std::unique_ptr<clsEnv> env;
  std::unique_ptr<clsEnvDocServices> services;
  std::vector<mvtest::TestImage> operands;
};

TEST_F(DocumentRoad, EachFunctionIsEnabledForItsImageType) {
  Load(8);
  // Action 39 is the gray function and 40 the RGB one; ActionUpdate tells whether an action is
  // enabled for the loaded image's bit depth, and only 8 enables 39 and only 24 enables 40.
  EXPECT_TRUE(doc->ActionUpdate(39));
  EXPECT_FALSE(doc->ActionUpdate(40));
  Load(24);
  EXPECT_FALSE(doc->ActionUpdate(39));
  EXPECT_TRUE(doc->ActionUpdate(40));
  for (int type : {1, 16, 32, 48, 64}) {
    Load(type);
    EXPECT_FALSE(doc->ActionUpdate(39)) << type;
    EXPECT_FALSE(doc->ActionUpdate(40)) << type;
  }
}

TEST_F(DocumentRoad, OkRunsWithTheLastShownValuesAndLeavesAnUndoEntry) {
  for (int type : {8, 24}) {
    SCOPED_TRACE(type);
    NewDocument(services.get());
    Load(type, 17, 9);
    const std::string file = Operand(17, 9, type / 8);
    mvtest::TestImage& operand = operands.back();
    const CMovraImg src = *doc->Current()->GetMain();
    const int funcId = type == 8 ? 39 : 40;
    // The post-processing is taken from the host's block before the run; the dialog's edits are
    // not touched, so both expected images use it unchanged.
    const tag_POSTPROC post = prm.UserCommon[0][funcId - 39].PostProc;
    ASSERT_EQ(Run(funcId,
                  [&](ArithmeticDialog& d) {
                    files.QueueAnswer(file);
                    d.open->click();
                    d.choose(1);
                    d.preview->click();
                    EXPECT_EQ(CurrentSamples(), Expected(src, operand, 1, post));
                    d.choose(9);
                    d.ok->click();
                  }),
              0);
    // After OK the image holds operation 9 applied to the original src, not to the previewed
    // image.
    EXPECT_EQ(CurrentSamples(), Expected(src, operand, 9, post));
    EXPECT_EQ(doc->UndoCount(), 1u);
    EXPECT_EQ(prm.UserCommon[0][funcId - 39].Used, 1);
    EXPECT_TRUE(boxes.messages().empty());
    // Action 0 undoes, and the single undo entry brings back the samples from before the run.
    ASSERT_EQ(doc->ActionExecute(0), 0);  // undo
    EXPECT_EQ(CurrentSamples(), mvtest::SamplesOf(src));
  }
}

TEST_F(DocumentRoad, CancelAfterAPreviewBringsTheImageBack) {
  Load(8, 10, 6);
  const std::string file = Operand(10, 6, 1);
  const auto before = CurrentSamples();
  bool previewed = false;
  EXPECT_EQ(Run(39,
                [&](ArithmeticDialog& d) {
                  files.QueueAnswer(file);
                  d.open->click();
                  d.choose(2);
                  d.preview->click();
                  previewed = CurrentSamples() != before;
                  d.cancel->click();
                }),
            998);
  EXPECT_TRUE(previewed);
  EXPECT_EQ(CurrentSamples(), before);
  EXPECT_EQ(doc->UndoCount(), 0u);
  EXPECT_TRUE(boxes.messages().empty());
}

TEST_F(DocumentRoad, AnOperandGoneAtTheRunIsReportedAndTheImageStays) {
  Load(8, 10, 6);
  const std::string file = Operand(10, 6, 1);
  const auto before = CurrentSamples();
  EXPECT_EQ(Run(39,
                [&](ArithmeticDialog& d) {
                  files.QueueAnswer(file);
                  d.open->click();
                  d.ok->click();
                  // The file disappears after the dialog has accepted it but before the run, so
                  // the run fails with -999 and reports that code in a message.
                  std::filesystem::remove(file);
                }),
            -999);
  EXPECT_EQ(CurrentSamples(), before);
  EXPECT_EQ(doc->UndoCount(), 0u);
  ASSERT_EQ(boxes.messages().size(), 1u);
  EXPECT_NE(boxes.messages()[0].text.find("-999"), std::string::npos);
}

}  // namespace
}  // namespace arithtest
