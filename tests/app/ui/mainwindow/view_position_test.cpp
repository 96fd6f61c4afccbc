// The view after previews that changed the image's size: cancelled, the
// image comes back with its size, and the view with the place the user
// left, through the program's own document, dialog and view.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <fstream>
#include <string>
#include <vector>

#include "message_recorder.h"
#include "modal_dialog.h"
#include "mvdialogs/coorddlg.h"
#include "mvimage/movrachildimg.h"
#include "mvimage/movraimg.h"
#include "mvmainwin/formmain.h"
#include "mvmainwin/maindocument.h"
#include "mvmainwin/mainproc.h"
#include "mvview/childproc.h"
#include "qt_test_app.h"
#include "reference_tools.h"

namespace {

using mvtest::Settle;

// For each case the view is scrolled to a new place, the resize dialog previews each factor and is
// then cancelled. The image must be 1200 x 900 again, with both scroll bars where the user left
// them.
TEST(ViewPosition, ACancelledPreviewOfAnotherSizeReturnsToWhereTheUserLeft) {
  mvtest::TestApp();
  mvtest::TempDir dir;
  mvtest::MessageRecorder messages;
  const std::string bmp = dir.file("big.bmp");
  {
    CMovraImg img;
    ASSERT_EQ(img.CreateTyped(1200, 900, 8), 0);
    ASSERT_EQ(img.Save(bmp.c_str(), 1), 0);
  }
  // The geometry functions are beta functions.
  std::ofstream(dir.file("movra32.ini")) << "[Option]\nBeta=1\n";
  TFormMain form(dir.file("movra32"), {bmp});
  // A window smaller than the image leaves room to scroll both ways.
  form.resize(640, 480);
  form.show();
  Settle();
  // The same view is used for every case, so each case's scroll checks read the position that case
  // set.
  TChildProc* view = g_ChildProc;
  ASSERT_NE(view, nullptr);
  auto shown = [&] { return form.Document()->CurrentSlot()->GetMain()->GetDesc(); };
  ASSERT_EQ(shown().width, 1200);

  struct Case {
    const char* name;
    std::vector<const char*> factors;  // one preview each
  };
  const Case cases[] = {
      {"smaller than the window", {"0.25"}},
      {"smaller, then larger", {"0.5", "1.5"}},
      {"larger", {"2"}},
  };
  int step = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The user scrolls somewhere else each time.
    const int h = 200 + 40 * step, v = 150 + 30 * step++;
    view->ScrollBox()->horizontalScrollBar()->setValue(h);
    view->ScrollBox()->verticalScrollBar()->setValue(v);
    ASSERT_EQ(view->HScroll(), h);
    ASSERT_EQ(view->VScroll(), v);
    bool driven = false;
    // The driver is registered before the action opens the dialog. `driven` shows that the dialog
    // really came.
    mvtest::WhenModal<TCoordinateOptDlg>([&](TCoordinateOptDlg& dlg) {
      driven = true;
      for (const char* factor : c.factors) {
        dlg.XValueEdit->setText(QString::fromLatin1(factor));
        dlg.YValueEdit->setText(QString::fromLatin1(factor));
        dlg.Button2->click();
        EXPECT_NE(shown().width, 1200) << "the preview shows the new size";
      }
      // Cancel, after every preview, must restore the image and the scroll place.
      dlg.CancelBtn->click();
    });
    g_MainProc->UpdateActions();
    ASSERT_TRUE(form.Action("ReSizeAction")->isEnabled());
    form.Action("ReSizeAction")->trigger();
    Settle();
    ASSERT_TRUE(driven);
    EXPECT_EQ(shown().width, 1200);
    EXPECT_EQ(shown().height, 900);
    EXPECT_EQ(view->HScroll(), h);
    EXPECT_EQ(view->VScroll(), v);
  }
  // No message box may appear in any case.
  EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

}  // namespace
