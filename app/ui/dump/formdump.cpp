// TFormDump: the window, its controls and its two update operations.
#include "mvdump/formdump.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "cell_font.h"
#include "mvdialogs/dlgcommon.h"
#include "mvplatform/ini.h"
#include "mvplatform/usermessages.h"
#include "mvplatform/windowplace.h"

using mvdlg::Named;

namespace {

// The coordinate boxes select their whole text when they get the focus.
class CoordEdit : public QLineEdit {
 protected:
  void focusInEvent(QFocusEvent* event) override {
    QLineEdit::focusInEvent(event);
    // Selecting after the base handler keeps the whole text selected once the focus has arrived.
    selectAll();
  }
  void mousePressEvent(QMouseEvent* event) override {
    // This is read before the base press, which gives the focus. The press also sets the cursor
    // and clears the selection made on focus, so the text is selected again.
    const bool entering = !hasFocus();
    QLineEdit::mousePressEvent(event);
    if (entering) selectAll();
  }
};

// The paint box: its painting is the window's.
class DumpBox : public QWidget {
 public:
  explicit DumpBox(TFormDump* form) : form_(form) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The window paints with the box's painter, so it draws in the box's coordinates and font.
    form_->PaintBox1Paint(p);
  }

 private:
  TFormDump* form_;
};

// A sunken styled panel that groups the controls laid out in it.
QFrame* Bevel(const char* name) {
  auto* frame = Named(new QFrame, name);
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Sunken);
  return frame;
}

}  // namespace

TFormDump::TFormDump(const std::string& iniPath, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      iniPath_(iniPath) {
  setObjectName(QStringLiteral("FormDump"));
  setWindowTitle(QStringLiteral("ピクセル値"));
  setAttribute(Qt::WA_QuitOnClose, false);  // the program ends with the main window
  setFont(mvdlg::DialogFont());

  Panel1 = Named(new QWidget, "Panel1");
  Panel1->setFixedHeight(34);
  Label1 = Named(new QLabel(QStringLiteral("Ｘ：")), "Label1");
  Label2 = Named(new QLabel(QStringLiteral("Ｙ：")), "Label2");
  MemoX = Named(new CoordEdit, "MemoX");
  MemoY = Named(new CoordEdit, "MemoY");
  for (QLineEdit* memo : {MemoX, MemoY}) {
    memo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A box 64 wide takes up to 8 characters.
    memo->setMaxLength(8);
    memo->setFixedWidth(64);
  }
  MemoX->setText(QStringLiteral("55555"));
  ButtonMove = Named(new QPushButton(QStringLiteral("更新(&U)")), "ButtonMove");
  ButtonSave = Named(new QPushButton(QStringLiteral("保存(&S)")), "ButtonSave");
  // Enter on a focused button clicks it, as in a dialog.
  for (QPushButton* b : {ButtonMove, ButtonSave}) b->setAutoDefault(true);
  chkHex = Named(new QCheckBox(QStringLiteral("HEX表示")), "chkHex");
  chk1 = Named(new QCheckBox(QStringLiteral("R")), "chk1");
  chk2 = Named(new QCheckBox(QStringLiteral("G")), "chk2");
  chk3 = Named(new QCheckBox(QStringLiteral("B")), "chk3");
  chk4 = Named(new QCheckBox(QStringLiteral("K")), "chk4");
  chkPut = Named(new QCheckBox(QStringLiteral("詰めて表示")), "chkPut");
  chkShowFront = Named(new QCheckBox(QStringLiteral("前面に表示")), "chkShowFront");
  // The front toggle is hidden; the constructor still checks it at the end.
  chkShowFront->setVisible(false);
  // By default every channel is shown and the packed display is on.
  for (QCheckBox* box : {chk1, chk2, chk3, chk4, chkPut}) box->setChecked(true);

  Bevel2 = Bevel("Bevel2");
  auto* coords = new QHBoxLayout(Bevel2);
  coords->setContentsMargins(4, 1, 4, 1);
  for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(MemoX), static_cast<QWidget*>(Label2),
                     static_cast<QWidget*>(MemoY), static_cast<QWidget*>(ButtonMove)})
    coords->addWidget(w);
  Bevel1 = Bevel("Bevel1");
  auto* channels = new QHBoxLayout(Bevel1);
  channels->setContentsMargins(4, 1, 4, 1);
  for (QCheckBox* box : {chk1, chk2, chk3, chk4}) channels->addWidget(box);
  auto* top = new QHBoxLayout(Panel1);
  top->setContentsMargins(4, 2, 4, 2);
  top->addWidget(Bevel2);
  top->addWidget(ButtonSave);
  top->addWidget(chkHex);
  top->addWidget(Bevel1);
  top->addWidget(chkPut);
  top->addWidget(chkShowFront);
  top->addStretch();

  PanelDraw = Named(new QWidget, "PanelDraw");
  PaintBox1 = Named(new DumpBox(this), "PaintBox1");
  // Sharp, unsmoothed digits like the bitmap font of the original grid; they
  // also draw several times faster, which a pointer move feels.
  QFont mono(QStringLiteral("Noto Sans Mono CJK JP"));
  mono.setPixelSize(12);
  mono.setStyleStrategy(QFont::NoAntialias);
  // The grid's font is set on the box alone; the rest of the window keeps the dialog font.
  PaintBox1->setFont(mono);
  // However small the stored place, the window shows a row of values.
  PaintBox1->setMinimumSize(LeastGridSize());
  auto* draw = new QVBoxLayout(PanelDraw);
  draw->setContentsMargins(0, 0, 0, 0);
  draw->addWidget(PaintBox1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 0, 4, 4);  // Panel2, Panel3, Panel4
  layout->setSpacing(0);
  layout->addWidget(Panel1);
  // The drawing panel takes all the height that the top panel leaves.
  layout->addWidget(PanelDraw, 1);

  for (QCheckBox* box : {chkHex, chk1, chk2, chk3, chk4, chkPut})
    connect(box, &QCheckBox::toggled, PaintBox1, qOverload<>(&QWidget::update));
  connect(ButtonMove, &QPushButton::clicked, this, [this] { ButtonMoveClick(); });
  connect(ButtonSave, &QPushButton::clicked, this, [this] { ButtonSaveClick(); });
  // Toggling the front box keeps the window in front or lets it go.
  connect(chkShowFront, &QCheckBox::toggled, this, [this] { ShowFrontClick(); });

  // FormCreate: the designed size at the desktop centre unless a place is stored.
  resize(687, 350);
  // A stored place wins. Otherwise the window is centred at the designed size set just before.
  if (!WindowPlaceRestore(this, iniPath_.c_str(), "sys", "dumpwindow")) WindowMoveToScreenCentre(this);
  // The box is checked last, after its toggle is connected and the place is set. The change from
  // unchecked fires ShowFrontClick, so the window starts in front.
  chkShowFront->setChecked(true);
}

TFormDump::~TFormDump() {
  // FormDestroy. The main window has saved the INI by now: save again.
  WindowPlaceStore(this, iniPath_.c_str(), "sys", "dumpwindow");
  IniFlush(iniPath_.c_str());
}

void TFormDump::ShowFrontClick() { mvdlg::KeepInFront(this, chkShowFront->isChecked()); }

void TFormDump::closeEvent(QCloseEvent* event) {
  event->accept();  // FormClose: hidden, not destroyed
}

void TFormDump::SetImage(int type, const tag_IMAGEDESC& desc) {
  type_ = type;
  desc_ = desc;
  const bool sixteen = desc.bitsPerSample == 16;
  // type picks the grey title: 8 and 16 name their bit depth, and any other value is shown as two
  // colours. Three and four channels label the boxes RGB or CMY, with K only for four. Other
  // channel counts change the title alone and leave the boxes as they were.
  switch (desc.channels) {
    case 1:
      setWindowTitle(type == 8    ? QStringLiteral("ピクセル値（グレー, 8bit）")
                     : type == 16 ? QStringLiteral("ピクセル値（グレー, 16bit）")
                                  : QStringLiteral("ピクセル値（グレー, 2色）"));
      // A grey image has no channels to pick, so the channel boxes and the packing toggle are
      // hidden.
      for (QWidget* w : {static_cast<QWidget*>(chk1), static_cast<QWidget*>(chk2), static_cast<QWidget*>(chk3),
                         static_cast<QWidget*>(chk4), static_cast<QWidget*>(Bevel1), static_cast<QWidget*>(chkPut)})
        w->setVisible(false);
      break;
    case 3:
    case 4: {
      const bool cmyk = desc.channels == 4;
      setWindowTitle(cmyk ? (sixteen ? QStringLiteral("ピクセル値（CMYK, 16bit）") : QStringLiteral("ピクセル値（CMYK, 8bit）"))
                          : (sixteen ? QStringLiteral("ピクセル値（RGB, 16bit）") : QStringLiteral("ピクセル値（RGB, 8bit）")));
      chk1->setText(cmyk ? QStringLiteral("C") : QStringLiteral("R"));
      chk2->setText(cmyk ? QStringLiteral("M") : QStringLiteral("G"));
      chk3->setText(cmyk ? QStringLiteral("Y") : QStringLiteral("B"));
      chk4->setText(QStringLiteral("K"));
      for (QWidget* w : {static_cast<QWidget*>(chk1), static_cast<QWidget*>(chk2), static_cast<QWidget*>(chk3),
                         static_cast<QWidget*>(Bevel1), static_cast<QWidget*>(chkPut)})
        w->setVisible(true);
      chk4->setVisible(cmyk);
      break;
    }
    default:
      setWindowTitle(QStringLiteral("ピクセル値"));
      break;
  }
  // The hex toggle is offered only for samples that are not 16 bits wide.
  chkHex->setVisible(!sixteen);
  PaintBox1->update();
}

void TFormDump::SetPointer(int x, int y) {
  x_ = x;
  y_ = y;
  // The pointer is valid only inside the image. Outside it, both boxes are cleared, and the grid
  // is repainted either way.
  valid_ = x >= 0 && y >= 0 && x < desc_.width && y < desc_.height;
  MemoX->setText(valid_ ? QString::number(x) : QString());
  MemoY->setText(valid_ ? QString::number(y) : QString());
  PaintBox1->update();
}

int TFormDump::Query(int x, int y) {
  // Without a main window, or once it is gone, the answer is -1. Otherwise it is the main window's
  // reply to UM_DUMPQUERY for (x, y).
  if (main_ == nullptr || !WindowExists(main_)) return -1;
  return static_cast<int>(SendMessage(main_, UM_DUMPQUERY, x, y));
}

// An image counts as present when the reply for pixel (0, 0) is not negative.
bool TFormDump::HasImage() { return Query(0, 0) >= 0; }
