// What the front-end tests share: a document with the environment, its
// parameter store and a main window that records the messages it gets.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "message_recorder.h"
#include "mvdocument/mvrchild.h"
#include "mvenv/docenv.h"
#include "mvenv/env.h"
#include "mvfrontends/frontends.h"
#include "mvparams/movraprm.h"
#include "mvplatform/usermessages.h"
#include "qt_test_app.h"

namespace frontendstest {
namespace fs = std::filesystem;

using Message = std::pair<unsigned, intptr_t>;  // message, lParam

inline intptr_t Record(void* context, unsigned message, intptr_t, intptr_t lParam) {
  static_cast<std::vector<Message>*>(context)->push_back({message, lParam});
  return 0;
}

// Bytes of every row of an image, padding left out.
inline std::vector<uint8_t> Rows(const CMvrImg& image) {
  const tag_IMAGEDESC& d = image.GetDesc();
  const size_t bytes = static_cast<size_t>(d.width) * d.channels * d.bitsPerSample / 8;
  std::vector<uint8_t> out;
  for (int y = 0; y < d.height; ++y) out.insert(out.end(), image.RowPtr(y), image.RowPtr(y) + bytes);
  return out;
}

inline CMovraImg Pattern(int width, int height, int bits, int colourType, int seed) {
  CMovraImg image;
  EXPECT_EQ(image.CreateTypedEx(width, height, bits, colourType), 0);
  const tag_IMAGEDESC& d = image.GetDesc();
  for (int y = 0; y < height; ++y)
    for (int i = 0; i < d.stride; ++i) image.RowPtr(y)[i] = static_cast<uint8_t>(seed + 7 * i + 13 * y);
  return image;
}

class FrontEndsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("mvfront_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    const std::string program = (root / "movra32").string();
    prm = std::make_unique<clsMovraPrm>(program);
    env = std::make_unique<clsEnv>(program);
    ASSERT_EQ(prm->AllocDisplayLuts(), 0);
    for (int set = 0; set < clsEnv::kDisplaySets; ++set) ASSERT_EQ(env->BuildDisplayLut(set, prm->Disp[set]), 0);
    services = std::make_unique<clsEnvDocServices>(*env);
    main = WindowRegister(&Record, &messages);
    doc = std::make_unique<clsMvrChild>(main, *prm, services.get(), nullptr);
    front = std::make_unique<clsMvrFrontEnds>(*doc, *env, main, nullptr);
  }
  void TearDown() override {
    front.reset();
    doc.reset();
    WindowUnregister(main);
    services.reset();
    env.reset();
    prm.reset();
    fs::remove_all(root);
  }
  // The current image with one undo entry (an inversion) and a file name.
  void StartWith(const CMovraImg& image) {
    ASSERT_EQ(doc->SetCurrentImage(image), 0);
    ASSERT_EQ(doc->ActionExecute(10), 0);
    ASSERT_EQ(doc->UndoCount(), 1u);
    doc->FileName = "/before.bmp";
    messages.clear();
    recorder.Clear();
  }
  // The document as it was after StartWith.
  void ExpectUnchanged(const std::vector<uint8_t>& pixels) {
    EXPECT_EQ(Rows(*doc->Current()->GetMain()), pixels);
    EXPECT_EQ(doc->UndoCount(), 1u);
    EXPECT_EQ(doc->FileName, "/before.bmp");
    EXPECT_FALSE(doc->Backup()->GetMain()->HasImage());
  }
  std::string Path(const char* name) { return (root / name).string(); }

  QApplication* app = mvtest::TestApp();
  fs::path root;
  std::unique_ptr<clsMovraPrm> prm;
  std::unique_ptr<clsEnv> env;
  std::unique_ptr<clsEnvDocServices> services;
  std::vector<Message> messages;
  HWINDOW main = nullptr;
  std::unique_ptr<clsMvrChild> doc;
  std::unique_ptr<clsMvrFrontEnds> front;
  mvtest::MessageRecorder recorder;
};

}  // namespace frontendstest
