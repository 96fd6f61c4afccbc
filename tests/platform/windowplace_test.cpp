// Window places from the INI: used only when they are a place, and kept on
// the screen.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <fstream>
#include <functional>
#include <optional>

#include "mvplatform/ini.h"
#include "mvplatform/windowplace.h"
#include "qt_test_app.h"
#include "reference_tools.h"

TEST(WindowPlace, OnlyFourNumbersWithAPositiveSizeArePlaces) {
  struct Case {
    const char* text;
    std::optional<WindowPlace> want;
  };
  const Case cases[] = {
      {"10,20,300,200", WindowPlace{10, 20, 300, 200}},
      {" -5 , +7 ,30,40 ", WindowPlace{-5, 7, 30, 40}},
      {"", std::nullopt},
      {"10,20,300", std::nullopt},
      {"10,20,300,200,1", std::nullopt},
      {"10,20,0,200", std::nullopt},
      {"10,20,300,-1", std::nullopt},
      {"a,20,300,200", std::nullopt},
      {"10,20,99999999999,200", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(WindowPlaceParse(c.text), c.want) << c.text;
  EXPECT_EQ(WindowPlaceFormat({-3, 4, 500, 60}), "-3,4,500,60");
}

TEST(WindowPlace, StoredPlacesAreMovedOntoTheScreenAndBadOnesIgnored) {
  mvtest::TestApp();
  mvtest::TempDir dir;
  const std::string ini = dir.file("movra32.ini");
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget w;
  w.resize(123, 45);
  w.move(7, 8);
  IniWriteString(ini.c_str(), "sys", "w", "0,0,0,0");
  EXPECT_FALSE(WindowPlaceRestore(&w, ini.c_str(), "sys", "w"));
  EXPECT_EQ(w.size(), QSize(123, 45));
  EXPECT_FALSE(WindowPlaceRestore(&w, ini.c_str(), "sys", "missing"));

  // Far off the screen and larger than it: moved and shrunk onto it.
  IniWriteString(ini.c_str(), "sys", "w", "-90000,90000,100000,100000");
  ASSERT_TRUE(WindowPlaceRestore(&w, ini.c_str(), "sys", "w"));
  EXPECT_EQ(w.width(), screen.width());
  EXPECT_EQ(w.height(), screen.height());
  EXPECT_EQ(w.pos(), screen.topLeft());

  IniWriteString(ini.c_str(), "sys", "w", "30,40,200,100");
  ASSERT_TRUE(WindowPlaceRestore(&w, ini.c_str(), "sys", "w"));
  WindowPlaceStore(&w, ini.c_str(), "sys", "stored");
  EXPECT_EQ(IniGetString(ini.c_str(), "sys", "stored", ""), "30,40,200,100");
  IniDiscard(ini.c_str());
}

// A stored size below the window's least size: the window opens at the
// stored place, only larger. (Under a window manager the frame's corner
// must stay there too; the screen test of the result window sees that.)
TEST(WindowPlace, AStoredSizeBelowTheLeastSizeKeepsThePlace) {
  mvtest::TestApp();
  mvtest::TempDir dir;
  const std::string ini = dir.file("movra32.ini");
  QWidget w;
  auto* layout = new QVBoxLayout(&w);
  auto* content = new QWidget;
  content->setMinimumSize(409, 120);
  layout->addWidget(content);
  IniWriteString(ini.c_str(), "sys", "w", "30,40,200,60");
  ASSERT_TRUE(WindowPlaceRestore(&w, ini.c_str(), "sys", "w"));
  w.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(w.pos(), QPoint(30, 40));
  EXPECT_GE(w.width(), 409);
  EXPECT_GE(w.height(), 120);
  WindowPlaceStore(&w, ini.c_str(), "sys", "w");
  EXPECT_EQ(IniGetString(ini.c_str(), "sys", "w", "").substr(0, 6), "30,40,");
  IniDiscard(ini.c_str());
}

TEST(WindowPlace, PlacesAreMovedIntoTheAreaOrToItsTopLeftEdges) {
  const WindowPlace area{0, 0, 1920, 1080};
  EXPECT_EQ(WindowPlaceClamp({-100, 5000, 3000, 300}, 0, 0, 1920, 1080), (WindowPlace{0, 780, 1920, 300}));
  EXPECT_EQ(WindowPlaceClamp({10, 10, 300, 300}, 0, 0, 1920, 1080), (WindowPlace{10, 10, 300, 300}));
  const struct {
    WindowPlace place;
    WindowPlace area;
    WindowPlace want;
  } cases[] = {
      {{10, 10, 300, 300}, area, {10, 10, 300, 300}},
      {{1800, 1000, 409, 175}, area, {1511, 905, 409, 175}},        // past the right and bottom edges
      {{-40, -8, 409, 175}, area, {0, 0, 409, 175}},                // past the left and top edges
      {{1800, 1000, 2000, 1100}, area, {0, 0, 2000, 1100}},         // larger: at the left and top edges
      {{1800, 1000, 409, 175}, {100, 30, 1600, 1000}, {1291, 855, 409, 175}},
      {{1800, 1000, 409, 175}, {0, 0, 0, 0}, {1800, 1000, 409, 175}},  // no area
  };
  for (const auto& c : cases) EXPECT_EQ(WindowPlaceInside(c.place, c.area), c.want) << c.place.left;
}

// A stored size the area cannot hold with the frame is cut to what the
// area leaves beside the frame, never below the least size, and the frame
// then moved into the area.
TEST(WindowPlace, AStoredSizeIsCutSoThatTheFrameFitsTheArea) {
  const WindowPlace screen{0, 0, 1600, 1000};
  const WindowPlace panelled{0, 30, 1600, 970};  // a panel along the top
  const QMargins none;
  const QMargins titled(1, 24, 1, 1);
  const struct {
    const char* what;
    WindowPlace place;
    QMargins frame;
    QSize least;
    WindowPlace area;
    WindowPlace want;
  } cases[] = {
      {"fits", {100, 50, 800, 600}, titled, {300, 300}, screen, {100, 50, 800, 600}},
      {"wider, no frame", {-50, -50, 3000, 600}, none, {300, 300}, screen, {0, 0, 1600, 600}},
      {"wider, framed", {-50, 40, 3000, 600}, titled, {300, 300}, screen, {0, 40, 1598, 600}},
      {"taller, framed", {30, -50, 800, 2000}, titled, {300, 300}, screen, {30, 0, 800, 975}},
      {"both, framed", {-50, -50, 3000, 2000}, titled, {300, 300}, screen, {0, 0, 1598, 975}},
      {"both, from the far corner", {1580, 980, 3000, 2000}, titled, {300, 300}, screen, {0, 0, 1598, 975}},
      {"the frame alone overflows", {0, 0, 1600, 1000}, titled, {0, 0}, screen, {0, 0, 1598, 975}},
      {"taller, below a panel", {10, 0, 800, 2000}, titled, {300, 300}, panelled, {10, 30, 800, 945}},
      {"the least size is larger", {-50, -50, 3000, 2000}, titled, {1700, 300}, screen, {0, 0, 1700, 975}},
      {"no area", {-50, -50, 3000, 2000}, titled, {300, 300}, {0, 0, 0, 0}, {-50, -50, 3000, 2000}},
  };
  for (const auto& c : cases) EXPECT_EQ(WindowPlaceFit(c.place, c.frame, c.least, c.area), c.want) << c.what;
}

// A stored place larger than the screen: once shown, and framed by the
// window system, the window's frame lies wholly on the screen, for a
// window of its own and for one that a window owns, and the window stands
// where it was given: closing it keeps the stored place.
TEST(WindowPlace, AStoredPlaceLargerThanTheScreenOpensWithItsFrameOnTheScreen) {
  mvtest::TestApp();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const std::string stored = WindowPlaceFormat(
      {screen.left() - 50, screen.top() - 50, screen.width() + 1400, screen.height() + 1000});
  for (bool owned : {false, true}) {
    SCOPED_TRACE(owned ? "owned" : "a window of its own");
    mvtest::TempDir dir;
    const std::string ini = dir.file("movra32.ini");
    std::ofstream(ini, std::ios::binary) << "[sys]\nw=" << stored << "\n";
    QWidget owner;
    owner.setGeometry(screen.left() + 10, screen.top() + 10, 200, 150);
    if (owned) owner.show();
    QWidget w(owned ? &owner : nullptr, Qt::Window);
    ASSERT_TRUE(WindowPlaceRestore(&w, ini.c_str(), "sys", "w"));
    w.show();
    mvtest::Settle();
    ASSERT_GT(w.frameGeometry().width(), w.width()) << "the window system gives no frame";
    EXPECT_TRUE(screen.contains(w.frameGeometry()))
        << "the frame runs off the screen: " << w.frameGeometry().x() << "," << w.frameGeometry().y() << " "
        << w.frameGeometry().width() << "x" << w.frameGeometry().height();
    EXPECT_EQ(w.frameGeometry().size(), screen.size()) << "cut more than the screen needs";
    EXPECT_TRUE(WindowStandsWhereGiven(&w));
    WindowPlaceStore(&w, ini.c_str(), "sys", "w");
    ASSERT_EQ(IniFlush(ini.c_str()), 0);
    IniDiscard(ini.c_str());
    EXPECT_EQ(IniGetString(ini.c_str(), "sys", "w", ""), stored);
    IniDiscard(ini.c_str());
  }
}

// A stored place at the screen's bottom right corner, its size below the
// window's least size, which grows once more before the window is shown (as
// a panel shown after the place was restored): the window opens larger,
// wholly on the screen. Its user did not move it: the stored place stays.
TEST(WindowPlace, AWindowIsKeptOnTheScreenByTheSizeItOpensWith) {
  mvtest::TestApp();
  mvtest::TempDir dir;
  const std::string ini = dir.file("movra32.ini");
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget w;
  auto* layout = new QVBoxLayout(&w);
  auto* content = new QWidget;
  content->setMinimumSize(409, 120);
  layout->addWidget(content);
  auto* panel = new QWidget;
  panel->setMinimumSize(100, 55);
  panel->hide();
  layout->addWidget(panel);
  const WindowPlace stored{screen.right() + 1 - 300, screen.bottom() + 1 - 150, 300, 150};
  IniWriteString(ini.c_str(), "sys", "w", WindowPlaceFormat(stored).c_str());
  ASSERT_EQ(IniFlush(ini.c_str()), 0);
  ASSERT_TRUE(WindowPlaceRestore(&w, ini.c_str(), "sys", "w"));
  panel->show();
  w.show();
  QCoreApplication::processEvents();
  EXPECT_GE(w.width(), 409);
  EXPECT_GE(w.height(), 175);
  EXPECT_TRUE(screen.contains(w.frameGeometry())) << "the window runs off the screen: " << w.x() << "," << w.y()
                                                   << " " << w.width() << "x" << w.height();
  EXPECT_EQ(w.frameGeometry().right(), screen.right()) << "not moved only as far as it must";
  EXPECT_EQ(w.frameGeometry().bottom(), screen.bottom());
  WindowPlaceStore(&w, ini.c_str(), "sys", "w");
  EXPECT_EQ(WindowPlaceParse(IniGetString(ini.c_str(), "sys", "w", "")), stored);
  IniDiscard(ini.c_str());
}

// A window without a stored place goes right of its owner, else left of it,
// level with its top; else over the owner at the screen's right edge, below
// the owner's menus.
TEST(WindowPlace, BesideTheOwnerWhereTheScreenHasRoom) {
  const WindowPlace screen{0, 0, 1920, 1080};
  const struct {
    WindowPlace owner;
    WindowPlace want;
  } cases[] = {
      {{100, 50, 650, 540}, {750, 50, 560, 420}},     // right
      {{1200, 50, 650, 540}, {640, 50, 560, 420}},    // left
      {{700, 900, 650, 540}, {1350, 660, 560, 420}},  // right, lifted onto the screen
      {{400, 50, 1200, 540}, {1360, 110, 560, 420}},  // neither: the right edge, below the menus
  };
  for (const auto& c : cases)
    EXPECT_EQ(WindowPlaceBeside(c.owner, 560, 420, screen, c.owner.top + 60), c.want) << c.owner.left;
}

// Another copy of the program stores the window's place while this one
// runs. Where this copy's user leaves the window where it was placed (from
// the stored place, beside its owner or at the screen's centre), closing it
// keeps the other copy's place, and where none is stored it stores its own;
// once the user has moved or resized it, its place is stored.
TEST(WindowPlace, OnlyAPlaceItsUserChangedReplacesAnotherCopys) {
  mvtest::TestApp();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  enum class Given { Stored, Beside, Centre };
  struct Case {
    const char* what;
    Given given;
    bool otherStored;
    std::function<void(QWidget&)> user;  // null: left as placed
  };
  const Case cases[] = {
      {"from the stored place, left", Given::Stored, true, nullptr},
      {"beside the owner, left", Given::Beside, true, nullptr},
      {"at the centre, left", Given::Centre, true, nullptr},
      {"at the centre, left, none stored", Given::Centre, false, nullptr},
      {"from the stored place, moved", Given::Stored, true, [](QWidget& w) { w.move(w.pos() + QPoint(17, 9)); }},
      {"at the centre, resized", Given::Centre, true, [](QWidget& w) { w.resize(w.size() + QSize(30, 20)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mvtest::TempDir dir;
    const std::string ini = dir.file("movra32.ini");
    std::ofstream(ini, std::ios::binary) << "[sys]\nw=40,50,300,200\n";
    QWidget owner;
    owner.setGeometry(screen.left() + 10, screen.top() + 10, 200, 150);
    owner.show();
    QWidget w(&owner, Qt::Window);
    w.resize(260, 180);
    switch (c.given) {
      case Given::Stored: ASSERT_TRUE(WindowPlaceRestore(&w, ini.c_str(), "sys", "w")); break;
      case Given::Beside: WindowMoveBesideOwner(&w); break;
      case Given::Centre: WindowMoveToScreenCentre(&w); break;
    }
    w.show();
    mvtest::Settle();
    if (c.user) {
      c.user(w);
      mvtest::Settle();
    }
    // The other copy saves meanwhile.
    const std::string others = "5,6,310,210";
    std::ofstream(ini, std::ios::binary) << (c.otherStored ? "[sys]\nw=" + others + "\n" : "[sys]\n");
    const std::string own = WindowPlaceFormat({w.x(), w.y(), w.width(), w.height()});
    WindowPlaceStore(&w, ini.c_str(), "sys", "w");
    ASSERT_EQ(IniFlush(ini.c_str()), 0);
    IniDiscard(ini.c_str());
    EXPECT_EQ(IniGetString(ini.c_str(), "sys", "w", ""), c.user || !c.otherStored ? own : others);
    IniDiscard(ini.c_str());
  }
}
