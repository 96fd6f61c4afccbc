// Every function under memory failure: each FuncId on each image type it
// accepts runs with its n-th allocation failing, for n = 1, 2, ... until a
// run meets no failure. A failed run reports one documented code, leaves the
// document (current image, backup, stacks) and the stored parameters exactly
// as before, and gives back every block it took; a run that gets round the
// failure ends exactly as a run without one.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "doc_fixture.h"
#include "enabled_types.h"
#include "doc_snapshot.h"
#include "failure_injection.h"
#include "mvenv/docenv.h"
#include "mvenv/env.h"

namespace {

using mvtest::DocFixture;

// The image types on which each function runs; undo and redo on all, given
// stacks.
std::set<int> AcceptedTypes(int f) { return f <= 1 ? doctest_types::kAllTypes : doctest_types::EnabledTypes(f); }

class MemoryFailure : public DocFixture, public ::testing::WithParamInterface<int> {
 protected:
  MemoryFailure() : env(dir.file("movra32")), services(env) {
    EXPECT_EQ(prm.AllocDisplayLuts(), 0);
    for (int set = 0; set < clsEnv::kDisplaySets; ++set) EXPECT_EQ(env.BuildDisplayLut(set, prm.Disp[set]), 0);
    // Parameters that fit a small image and take the longer roads: a
    // mirror-padded border, a new canvas, one mixer output channel.
    for (int f : {11, 12, 13, 14, 16, 17, 18, 19, 27})
      if (tag_OPTCOMMON* block = prm.Common(f, 8)) block->BorderMethod = 4;
    prm.ChMixer.ChNumOut = 1;
    prm.ReCanvas.NewWidth = 9, prm.ReCanvas.NewHeight = 5;
  }

  // A fresh document with an image of the type, and the stacks function f needs.
  void Prepare(int f, int type) {
    NewDocument(&services);
    Load(type, 7, 6);
    if (f <= 1) {
      ASSERT_EQ(doc->ActionExecute(10), 0);
    }
    if (f == 1) {
      ASSERT_EQ(doc->ActionExecute(0), 0);
    }
    boxes.Clear();
  }

  std::vector<uint8_t> StoredParams(int f, int type) {
    std::vector<uint8_t> out;
    if (const tag_OPTCOMMON* block = prm.Common(f, type)) {
      const auto* p = reinterpret_cast<const uint8_t*>(block);
      out.assign(p, p + sizeof *block);
    }
    return out;
  }

  // The run without a failure: what every run that gets round a refused
  // allocation must end with too.
  struct Outcome {
    int rc;
    mvtest::DocSnapshot doc;
    std::vector<uint8_t> params;
    std::vector<std::string> messages;
  };
  Outcome CleanRun(int f, int type) {
    Prepare(f, type);
    const int rc = doc->ActionExecute(f);
    // The edge library has no Robinson, template Prewitt or Kirsch operator.
    EXPECT_EQ(rc, f >= 20 && f <= 22 ? -999 : 0);
    return {rc, mvtest::SnapshotOf(*doc), StoredParams(f, type), boxes.texts()};
  }

  // The run with allocation n failing; false once a run met no failure.
  bool RunFailing(int f, int type, int n, const Outcome& clean) {
    Prepare(f, type);
    const mvtest::DocSnapshot before = mvtest::SnapshotOf(*doc);
    const std::vector<uint8_t> params = StoredParams(f, type);
    const size_t blocks = MemBlocksInUse();
    int rc;
    bool failed;
    {
      mvtest::FailNthAllocation fail(n);
      rc = doc->ActionExecute(f);
      failed = fail.Failed();
    }
    EXPECT_TRUE(doc->IsIdle());
    if (!failed || rc == 0) {
      // No failure, or one the code got round (a slower way to the same result).
      EXPECT_EQ(rc, clean.rc);
      EXPECT_TRUE(mvtest::SnapshotOf(*doc) == clean.doc) << "not the result of a run without a failure";
      EXPECT_EQ(StoredParams(f, type), clean.params);
      EXPECT_EQ(boxes.texts(), clean.messages);
      return failed;
    }
    const std::string text = f == 35 && rc == -3 ? "メモリが不足しています。処理をキャンセルしました。"
                             : rc == -201        ? clsMvrChild::ErrorText(-201)
                                                 : "";
    EXPECT_TRUE(rc == -201 || rc == -999 || (f == 35 && rc == -3)) << "undocumented code " << rc;
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{text + "(" + std::to_string(rc) + ")"}) << "one message";
    EXPECT_TRUE(mvtest::SnapshotOf(*doc) == before) << "the document changed";
    EXPECT_EQ(StoredParams(f, type), params) << "the stored parameters changed";
    EXPECT_EQ(MemBlocksInUse(), blocks) << "blocks leaked";
    return true;
  }

  clsEnv env;
  clsEnvDocServices services;
};

TEST_P(MemoryFailure, EveryAllocationOfTheRunFailsCleanly) {
  const int f = GetParam();
  if (AcceptedTypes(f).empty()) GTEST_SKIP() << "no function has this number";
  for (int type : AcceptedTypes(f)) {
    SCOPED_TRACE("type " + std::to_string(type));
    const Outcome clean = CleanRun(f, type);
    int n = 1;
    for (;; ++n) {
      SCOPED_TRACE("allocation " + std::to_string(n));
      if (!RunFailing(f, type, n, clean) || HasFailure()) break;  // one broken case says enough
    }
    if (HasFailure()) return;
    // The run needs allocations at all (undo and redo move entries only).
    if (f > 1) {
      EXPECT_GT(n, 1) << "no allocation was ever refused";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(FuncIds, MemoryFailure, ::testing::Range(0, 39),
                         [](const auto& info) { return "F" + std::to_string(info.param); });

}  // namespace
