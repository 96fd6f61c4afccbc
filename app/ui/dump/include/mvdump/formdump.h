// TFormDump: the pixel-value window. A modeless window, in front of the
// main window, that shows the sample values of the pixels round the view's
// pointer as a grid of text cells, moves the pointer to typed coordinates
// and saves the shown neighbourhood as CSV. It never touches the image: it
// asks the main window for each pixel (UM_DUMPQUERY, which fills its pixel
// buffer) and moves the pointer with UM_DUMPMOVE; the main window tells it
// about the image and the pointer through SetImage and SetPointer. Closing
// it hides it; it lives as long as the program.
#pragma once
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

#include "mv/export.h"
#include "mv/imagedesc.h"
#include "mvplatform/window.h"

class CellFont;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;

class MV_CLASS_EXPORT TFormDump : public QWidget {
 public:
  // iniPath: the program INI, which keeps the window's place and the last
  // CSV path. owner: the main window, which the pixel-value window stays in
  // front of; the pixel-value window must be destroyed before it.
  explicit TFormDump(const std::string& iniPath, QWidget* owner = nullptr);
  ~TFormDump() override;

  // The main window: the receiver of UM_DUMPQUERY and UM_DUMPMOVE. Until it
  // is known the grid stays empty.
  void SetMainWindow(HWINDOW main) { main_ = main; }
  // The image, its type or its size changed (type 0: no image).
  void SetImage(int type, const tag_IMAGEDESC& desc);
  // The view's pointer moved; -9999 when there is none.
  void SetPointer(int x, int y);
  // Where the main window reads a pixel on UM_DUMPQUERY: four samples of the
  // image's depth (bytes, or 16-bit values) in memory order.
  void* PixelBuffer() { return pixel_; }

  // The text of the cell of pixel (x, y); empty where there is no pixel.
  QString CellText(int x, int y);
  // The grid as painting lays it out for the paint box's present size.
  struct Grid {
    int cellWidth, cellHeight, columns, rows, x0, y0;
  };
  Grid GridLayout();
  // The CSV text of the shown neighbourhood.
  std::string CsvText();

  void PaintBox1Paint(QPainter& painter);
  void ButtonMoveClick();
  void ButtonSaveClick();

  QWidget* Panel1;
  QLabel* Label1;
  QLabel* Label2;
  QLineEdit* MemoX;
  QLineEdit* MemoY;
  QPushButton* ButtonMove;
  QPushButton* ButtonSave;
  QCheckBox* chkHex;
  QCheckBox* chk1;
  QCheckBox* chk2;
  QCheckBox* chk3;
  QCheckBox* chk4;
  QCheckBox* chkPut;
  QCheckBox* chkShowFront;
  QFrame* Bevel1;
  QFrame* Bevel2;
  QWidget* PanelDraw;
  QWidget* PaintBox1;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // UM_DUMPQUERY: 0 with the pixel in the buffer; negative without one.
  int Query(int x, int y);
  bool HasImage();
  // Display positions 0..3 of the channel boxes and the memory sample each shows.
  int ShownSample(int position) const;
  bool Shown(int position) const;
  void ShowFrontClick();
  // The paint box's font, ready to place the grid's texts.
  CellFont& Cells();
  // A grid cell holding `text`, with the room around it.
  QSize CellSize(const QString& text);
  // The paint box's least size: one row of one cell of any image, with the
  // room its labels take.
  QSize LeastGridSize();

  std::string iniPath_;
  HWINDOW main_ = nullptr;
  int x_ = -999;
  int y_ = -999;
  bool valid_ = false;
  int type_ = 0;
  tag_IMAGEDESC desc_{};
  alignas(8) uint8_t pixel_[8] = {};
  std::unique_ptr<CellFont> cellFont_;
};
