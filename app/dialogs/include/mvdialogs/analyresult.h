// TFormAnalyResult: the modeless window with the result of a measurement.
// The projection view lists the projections per coordinate; the feature view
// lists the features per level and lets the user pick a level, which the
// main window then centres on and shows highlighted. The window reaches the
// main window only through UM_CENTERON, UM_HIGHLIGHTVALUE and, once it has
// closed, the posted UM_RESULTCLOSED; the document deletes it after that.
#pragma once
#include <QWidget>

#include <string>

#include "mv/export.h"
#include "mvdialogs/resulttable.h"
#include "mvplatform/memblock.h"
#include "mvplatform/window.h"

class QCheckBox;
class QPushButton;
class QTableView;
class ResultGridModel;

class MV_CLASS_EXPORT TFormAnalyResult : public QWidget {
 public:
  enum class View { None, Location, Color };

  // owner: the main window. iniPath: the program INI (its folder is where
  // the first CSV is proposed).
  TFormAnalyResult(HWINDOW owner, const std::string& iniPath);
  ~TFormAnalyResult() override;

  // Exactly one of them fills the grid, before the window is shown; the
  // record's arrays are read only during the call.
  void ShowLocation(const tag_ANALYLOCPRM& record);
  void ShowColor(const tag_ANALYCOLPRM& record);

  View Kind() const { return kind_; }
  const TResultTable& Table() const { return table_; }
  // The grid row of the current cell (1 = the first data row), 0 without one.
  int CurrentRow() const;
  // Makes grid row `row` current as a click on it would.
  void SelectRow(int row);

  QTableView* ResultGrid;
  QWidget* Panel5;
  QCheckBox* DispSelLabelCheck;
  QCheckBox* InversePalleteCheckBox;
  QWidget* Panel6;
  QCheckBox* ShowFrontCheck;
  QPushButton* Button1;
  QPushButton* Button2;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void SetTable(TResultTable table);
  void FormShow();
  // The level of grid row `row` centred on (when it has pixels) and
  // highlighted while DispSelLabelCheck is ticked; no level otherwise.
  void SelectionStep(int row);
  void ShowFrontCheckClick();
  void Button2Click();
  void FreeBoxes();

  HWINDOW owner_;
  std::string iniPath_;
  std::string saveFolder_;
  View kind_ = View::None;
  TResultTable table_;
  ResultGridModel* model_ = nullptr;
  HMEMBLOCK boxBlock_ = nullptr;    // the feature view's copy of the 256 boxes
  const int32_t* boxes_ = nullptr;  // locked while the window lives
  bool filling_ = false;            // programmatic changes: no selection step
  bool closed_ = false;             // UM_RESULTCLOSED goes once
};
