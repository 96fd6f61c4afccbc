// The program's own option dialogs on the document's road: a DocFixture
// whose document creates the real dialogs, with a way to drive the modal
// dialog while it is shown and to compute what the wrapper makes directly.
// Header-only: a test that includes it links mvdialogs and mvdocument.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "doc_fixture.h"
#include "modal_dialog.h"
#include "mvdialogs/optdlgfactory.h"
#include "qt_test_app.h"

namespace mvtest {

class DialogRoad : public DocFixture {
 protected:
  DialogRoad() {
    TestApp();
    ui.create = [](const MvrOptionDlgRequest& request) { return CreateOptionDlg(request); };
  }

  // Runs the function; `drive` gets the dialog while it is shown modally and
  // must end it (OK or Cancel).
  template <typename Dlg>
  int Run(int funcId, std::function<void(Dlg&)> drive) {
    bool driven = false;
    WhenModal<Dlg>([&](Dlg& dlg) {
      driven = true;
      drive(dlg);
    });
    const int rc = doc->ActionExecute(funcId);
    EXPECT_TRUE(driven);
    return rc;
  }

  // The image the wrapper makes from `src` with these records.
  template <typename Fn>
  std::vector<uint16_t> Expected(const CMovraImg& src, Fn run) {
    CMovraImg dst = src;
    EXPECT_EQ(run(dst, src), 0);
    return SamplesOf(dst);
  }
};

}  // namespace mvtest
