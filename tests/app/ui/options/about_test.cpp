// The About box: the version record's texts, or the placeholders without one.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "mvoptions/aboutdlg.h"
#include "qt_test_app.h"

namespace {

TEST(AboutDlg, ShowsTheProjectVersion) {
  mvtest::TestApp();
  TAboutDlg d(nullptr);
  d.show();
  EXPECT_EQ(d.windowTitle().toStdString(), "バージョン情報");
  EXPECT_EQ(d.VersionLabel->text().toStdString(), MV_PROJECT_VERSION);
  EXPECT_FALSE(d.ProductNameLabel->text().isEmpty());
  EXPECT_EQ(d.Label1->text(), "Version");
  // No address is published: none is shown, and a click on the hidden link opens nothing.
  EXPECT_TRUE(d.Comments->text().isEmpty());
  EXPECT_FALSE(d.Comments->isVisible());
  d.CommentsClick();
  // The version follows its label, not the width of the longer lines.
  const int gap = d.VersionLabel->geometry().left() - d.Label1->geometry().right();
  EXPECT_GT(gap, 0);
  EXPECT_LE(gap, 12);
  d.OKButton->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST(AboutDlg, AMissingEntryEndsWhatIsTaken) {
  mvtest::TestApp();
  struct Case {
    TVersionInfo info;
    const char *name, *version, *copyright;
  } cases[] = {
      {{}, "Product Name", "1.0.0", "Copyright"},
      {{"Desc", std::nullopt, "(c)"}, "Desc", "1.0.0", "Copyright"},
      {{"Desc", "9.9", std::nullopt}, "Desc", "9.9", "Copyright"},
      {{"Desc", "9.9", "(c)"}, "Desc", "9.9", "(c)"},
  };
  for (const Case& c : cases) {
    TAboutDlg d(nullptr, [&] { return c.info; });
    d.show();
    EXPECT_EQ(d.ProductNameLabel->text().toStdString(), c.name);
    EXPECT_EQ(d.VersionLabel->text().toStdString(), c.version);
    EXPECT_EQ(d.CopyrightLabel->text().toStdString(), c.copyright);
  }
}

}  // namespace
