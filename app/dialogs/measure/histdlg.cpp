// TDlgHist.
#include "mvdialogs/histdlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

#include "mvdialogs/csvsave.h"
#include "mvdialogs/dlgcommon.h"

using mvdlg::Named;

namespace {

// At 2 pixels per level, the 256 levels span x 0..512 of the 516-pixel box.
constexpr int kPlotWidth = 516;
constexpr int kPlotHeight = 128;

// The paint box: painting and pointer moves go to the dialog.
class PlotBox : public QWidget {
 public:
  // A callback left empty does nothing.
  std::function<void(QPainter&)> paint;
  std::function<void(int)> pointer;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (paint) paint(p);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    // Only the x position is passed on. Mouse tracking sends moves even with no button held.
    if (pointer) pointer(event->position().toPoint().x());
  }
};

// The most and the least frequent level of one channel: the lowest level
// with the highest (lowest) count, and whether a later level ties with it.
struct Extremes {
  uint32_t most = 0, mostCount = 0, least = 0, leastCount = 0;
  bool mostTied = false, leastTied = false;
};

// The search starts from level 0. A strictly larger (smaller) count takes over and clears the tie,
// and an equal one sets it. For counts {5,9,9,1}: most is level 1 with 9, tied; least is level 3
// with 1, untied. levels must be at least 1.
Extremes ExtremesOf(const uint32_t* counts, int levels) {
  Extremes e;
  e.mostCount = e.leastCount = counts[0];
  for (int i = 1; i < levels; ++i) {
    const uint32_t n = counts[i];
    if (n > e.mostCount) {
      e.most = static_cast<uint32_t>(i), e.mostCount = n, e.mostTied = false;
    } else if (n == e.mostCount) {
      e.mostTied = true;
    }
    if (n < e.leastCount) {
      e.least = static_cast<uint32_t>(i), e.leastCount = n, e.leastTied = false;
    } else if (n == e.leastCount) {
      e.leastTied = true;
    }
  }
  return e;
}

std::string Format(const char* format, auto... values) {
  char buffer[128];
  // Output longer than 127 characters is cut short by snprintf.
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

// "7( 2 )", with the names "R=" .. of colour images, joined by `separator`.
std::string Join(const std::vector<std::string>& parts, const char* separator) {
  std::string out;
  // The separator goes between parts, never before the first.
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? separator : "") + parts[i];
  return out;
}

QString Text(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TDlgHist::TDlgHist(HWINDOW owner, const std::string& iniPath)
    : QDialog(qobject_cast<QWidget*>(WindowObject(owner))), iniPath_(iniPath) {
  setObjectName(QStringLiteral("DlgHist"));
  setWindowTitle(QStringLiteral("ヒストグラム"));
  setFont(mvdlg::DialogFont());

  Label3 = Named(new QLabel, "Label3");
  Label1 = Named(new QLabel, "Label1");
  Label2 = Named(new QLabel, "Label2");
  Panel1 = Named(new QWidget, "Panel1");
  auto* plot = new PlotBox;
  PaintBox1 = Named(plot, "PaintBox1");
  // The size stays fixed, so the plot geometry and pointer mapping hold.
  PaintBox1->setFixedSize(kPlotWidth, kPlotHeight);
  PaintBox1->setMouseTracking(true);
  plot->paint = [this](QPainter& p) { PaintBox1Paint(p); };
  plot->pointer = [this](int x) { PaintBox1MouseMove(x); };
  Label4 = Named(new QLabel(QStringLiteral("0")), "Label4");
  // The 16-bit axis labels are set here, and SetHistogram relabels them for 256 levels.
  Label6 = Named(new QLabel(QStringLiteral("32768")), "Label6");
  Label5 = Named(new QLabel(QStringLiteral("65535")), "Label5");
  Label8 = Named(new QLabel, "Label8");
  auto* axis = new QHBoxLayout;
  axis->addWidget(Label4);
  axis->addStretch();
  axis->addWidget(Label6);
  axis->addStretch();
  axis->addWidget(Label5);
  auto* panel = new QVBoxLayout(Panel1);
  panel->setContentsMargins(4, 4, 4, 4);
  panel->addWidget(PaintBox1);
  panel->addLayout(axis);
  panel->addWidget(Label8);

  GroupBox1 = Named(new QGroupBox, "GroupBox1");
  CheckBox1 = Named(new QCheckBox(QStringLiteral("R")), "CheckBox1");
  CheckBox2 = Named(new QCheckBox(QStringLiteral("G")), "CheckBox2");
  CheckBox3 = Named(new QCheckBox(QStringLiteral("B")), "CheckBox3");
  CheckBox4 = Named(new QCheckBox(QStringLiteral("K")), "CheckBox4");
  auto* boxes = new QHBoxLayout(GroupBox1);
  for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3, CheckBox4}) {
    // Every box starts ticked, and any toggle repaints the plot.
    box->setChecked(true);
    boxes->addWidget(box);
    connect(box, &QCheckBox::toggled, PaintBox1, qOverload<>(&QWidget::update));
  }

  OKBtn = Named(new QPushButton(QStringLiteral("OK")), "OKBtn");
  CancelBtn = Named(new QPushButton(QStringLiteral("キャンセル")), "CancelBtn");
  CancelBtn->setVisible(false);
  SaveButton = Named(new QPushButton(QStringLiteral("保存(&S)...")), "SaveButton");
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButtonClick(); });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(GroupBox1);
  buttons->addStretch();
  buttons->addWidget(SaveButton);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label3);
  layout->addWidget(Label1);
  layout->addWidget(Label2);
  layout->addWidget(Panel1);
  layout->addLayout(buttons);
  // The dialog's size follows its layout and cannot be resized by hand.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

TDlgHist::~TDlgHist() { FreeHistogram(); }

// Channels maps the image type to a channel count, 0 for an unknown type.
int TDlgHist::Channels() const {
  switch (type_) {
    case 1: case 8: case 16: return 1;
    case 24: case 48: return 3;
    case 32: case 64: return 4;
    default: return 0;
  }
}

QCheckBox* TDlgHist::BoxOf(int channel) const {
  // Channels 0..3 map to the four boxes in order.
  QCheckBox* const boxes[4] = {CheckBox1, CheckBox2, CheckBox3, CheckBox4};
  return boxes[channel];
}

// Every copy that exists is unlocked and freed. levels_ and type_ are kept.
void TDlgHist::FreeHistogram() {
  for (int c = 0; c < 4; ++c) {
    if (blocks_[c] == nullptr) continue;
    MemUnlock(blocks_[c]);
    blocks_[c] = MemFree(blocks_[c]);
    tables_[c] = nullptr;
  }
  maxCount_ = 0;
}

int TDlgHist::SetHistogram(int imageType, const tag_HISTDATA& data) {
  // levels_ is set before the old copies go, so a refused call still leaves the new level count.
  levels_ = data.levels;
  FreeHistogram();
  type_ = imageType;
  const int channels = Channels();
  // The call refuses with -1 for an unknown type, a level count other than 256 or 65536, or a
  // missing table; nothing is copied then.
  if (channels == 0 || (levels_ != 256 && levels_ != 65536)) return -1;
  for (int c = 0; c < channels; ++c)
    if (data.table[c] == nullptr) return -1;
  const size_t bytes = static_cast<size_t>(levels_) * sizeof(uint32_t);
  for (int c = 0; c < channels; ++c) {
    blocks_[c] = MemAlloc(bytes);
    void* copy = MemLock(blocks_[c]);
    // A failed lock frees every copy made so far and gives -201.
    if (copy == nullptr) {
      FreeHistogram();
      return -201;
    }
    // The dialog works on its own copies, so the caller's tables need not outlive the call.
    std::memcpy(copy, data.table[c], bytes);
    tables_[c] = static_cast<const uint32_t*>(copy);
  }

  static const char* const kRgb[] = {"R=", "G=", "B="};
  static const char* const kCmyk[] = {"C=", "M=", "Y=", "K="};
  const char* const* names = channels == 4 ? kCmyk : kRgb;
  std::vector<std::string> most, least, distinct;
  for (int c = 0; c < channels; ++c) {
    const Extremes e = ExtremesOf(tables_[c], levels_);
    const std::string name = channels == 1 ? "" : names[c];
    // Level 7 with 2 pixels gives "7( 2 )"; with a later tie it gives "7, ...( 2 )".
    most.push_back(name + Format("%u%s( %u )", e.most, e.mostTied ? ", ..." : "", e.mostCount));
    least.push_back(name + Format("%u%s( %u )", e.least, e.leastTied ? ", ..." : "", e.leastCount));
    distinct.push_back(name + Format("%d", data.distinct[c]));
    // One maximum is kept across all channels, so the channels share one vertical scale.
    maxCount_ = std::max(maxCount_, *std::max_element(tables_[c], tables_[c] + levels_));
  }
  Label1->setText(Text("最頻出色(画素数)：　 " + Join(most, ",  ")));
  Label2->setText(Text("最小頻出色(画素数)： " + Join(least, ",  ")));
  Label3->setText(Text("画像中の色の数： " + Join(distinct, ", ")));
  // A single channel keeps only CheckBox1 ticked, with the group hidden, so only channel 0 is
  // drawn and saved. Three channels untick and hide K, and four rename the first boxes C, M and Y.
  if (channels == 1) {
    for (QCheckBox* box : {CheckBox2, CheckBox3, CheckBox4}) box->setChecked(false);
    GroupBox1->setVisible(false);
  } else if (channels == 3) {
    CheckBox4->setVisible(false);
    CheckBox4->setChecked(false);
  } else {
    CheckBox1->setText(QStringLiteral("C"));
    CheckBox2->setText(QStringLiteral("M"));
    CheckBox3->setText(QStringLiteral("Y"));
  }
  // For 65536 levels the pointer readout is hidden, since PaintBox1MouseMove answers only 256
  // levels.
  if (levels_ == 256) {
    Label6->setText(QStringLiteral(" 128"));
    Label5->setText(QStringLiteral(" 255"));
  } else {
    Label8->setVisible(false);
  }
  PaintBox1->update();
  return 0;
}

// Counts map from the base line h at 0 up to 0 at maxCount. The 64-bit product cannot overflow.
// For example, h 127, max 1000 and count 500 give 127 − 63 = 64. A zero maximum puts everything on
// the base line.
int TDlgHist::PlotY(uint32_t count, uint32_t maxCount, int h) {
  if (maxCount == 0) return h;
  return h - static_cast<int>(uint64_t{count} * static_cast<uint64_t>(h) / maxCount);
}

void TDlgHist::PaintBox1Paint(QPainter& p) {
  // h is the bottom pixel row, 127 for the 128-pixel box.
  const int h = PaintBox1->height() - 1;
  p.fillRect(PaintBox1->rect(), Qt::white);
  p.setPen(QPen(Qt::black, 1));
  p.drawLine(0, h, 513, h);
  static const QColor kGray[] = {Qt::black};
  static const QColor kRgb[] = {QColor(255, 0, 0), QColor(0, 128, 0), QColor(0, 0, 255)};
  static const QColor kCmyk[] = {QColor(0, 255, 255), QColor(255, 0, 255), QColor(255, 255, 0), Qt::black};
  const int channels = Channels();
  const QColor* colours = channels == 4 ? kCmyk : channels == 3 ? kRgb : kGray;
  // Channels are drawn from last to first, so channel 0 ends on top.
  for (int c = channels - 1; c >= 0; --c) {
    const uint32_t* counts = tables_[c];
    if (counts == nullptr || !BoxOf(c)->isChecked()) continue;
    p.setPen(QPen(colours[c], 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    auto y = [&](uint32_t n) { return PlotY(n, maxCount_, h); };
    if (levels_ == 256) {
      // A step per level: level i covers x = 2i .. 2i + 2.
      QPolygon line;
      line.reserve(2 * 256);
      for (int i = 0; i < 256; ++i) {
        // Each level is a flat segment from 2i to 2i + 2, and the joins between them form the
        // steps. Level 255 ends at x 512.
        line << QPoint(2 * i, y(counts[i])) << QPoint(2 * i + 2, y(counts[i]));
      }
      p.drawPolyline(line);
    } else {
      // A column per 128 levels, from its lowest to its highest count.
      for (int x = 0; x < 512; ++x) {
        const auto [lo, hi] = std::minmax_element(counts + 128 * x, counts + 128 * x + 128);
        if (*lo == *hi) {
          // One count throughout: a dot, so that the column shows (zero lies on the base line).
          if (*hi != 0) p.drawPoint(x, y(*hi));
        } else {
          p.drawLine(x, y(*lo), x, y(*hi));
        }
      }
    }
  }
}

void TDlgHist::PaintBox1MouseMove(int x) {
  if (tables_[0] == nullptr || levels_ != 256) return;
  // Integer division truncates, so x 0 gives level 0, x 11 gives 5, and x 513 is clamped from 256
  // to 255.
  const int level = std::clamp((x - 1) / 2, 0, 255);
  const uint32_t* t = tables_[0];
  std::string text;
  // Image types other than 1, 8, 24 and 32 leave the readout as it was.
  switch (type_) {
    case 1: case 8: text = Format("レベル：%d, 画素数：%u", level, t[level]); break;
    case 24:
      text = Format("レベル：%d, 画素数：R=%u, G=%u, B=%u", level, t[level], tables_[1][level], tables_[2][level]);
      break;
    case 32:
      text = Format("レベル：%d, 画素数：C=%u, M=%u, Y=%u, K=%u", level, t[level], tables_[1][level],
                    tables_[2][level], tables_[3][level]);
      break;
    default: return;
  }
  Label8->setText(Text(text));
}

std::string TDlgHist::CsvText() const {
  const int channels = Channels();
  // With no histogram there is no text.
  if (channels == 0 || tables_[0] == nullptr) return {};
  const char* suffix[4] = {"", "", "", ""};
  static const char* const kRgb[] = {"(R)", "(G)", "(B)"};
  static const char* const kCmyk[] = {"(C)", "(M)", "(Y)"};
  // Names go to the first three channels only, and only for colour images. K has its own header
  // text.
  for (int c = 0; c < 3 && channels > 1; ++c) suffix[c] = channels == 4 ? kCmyk[c] : kRgb[c];
  std::string out = "\"画素値\",";
  for (int c = 0; c < 3; ++c)
    if (BoxOf(c)->isChecked()) out += std::string("\"画素数") + suffix[c] + "\",";
  if (CheckBox4->isChecked()) out += "\"画素数(K)\",";
  out += "\n";
  // The data has one row for each level 0..255.
  for (int i = 0; i < 256; ++i) {
    out += std::to_string(i) + ",";
    for (int c = 0; c < 4; ++c)
      if (BoxOf(c)->isChecked() && tables_[c]) out += std::to_string(tables_[c][i]) + ",";
    out += "\n";
  }
  return out;
}

void TDlgHist::SaveButtonClick() {
  if (tables_[0] == nullptr) return;
  // The text is built by the callback from CsvText under the key "Histgram", with the window title
  // passed along.
  mvdlg::SaveCsvKeepingPath(iniPath_, "Histgram", windowTitle(), [this] { return CsvText(); });
}

void TDlgHist::done(int result) {
  // OK, Esc and any other close all free the copies. Painting after that draws only the base line.
  FreeHistogram();  // FormCloseQuery: never refused
  QDialog::done(result);
}

void TDlgHist::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Every show centres the dialog on the available area of its screen.
  if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
}
