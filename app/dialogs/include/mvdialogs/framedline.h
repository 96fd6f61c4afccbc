// TFrameDLine: the linear-rule method of the depth and tone dialog. Each
// channel holds up to 16 rules in priority order (row 1 first); the grid
// shows the current channel's rules, and five actions add, edit, delete and
// reorder them through the rule dialog. The editor rule is what an added
// rule starts from.
#pragma once
#include "mvdialogs/depthframe.h"

class QAction;
class QGroupBox;
class QPushButton;
class QTableWidget;

class MV_CLASS_EXPORT TFrameDLine : public TDepthFrame {
 public:
  explicit TFrameDLine(QWidget* parent = nullptr);
  ~TFrameDLine() override;

  void GetRecord(tag_DEPTHPRM* record) const override;
  int ShowValues() override;
  int ReadControls() override;
  int SetDefault() override;
  int LoadTableFile(std::istream& in) override;
  int SaveTableFile(std::string* text) override;

  void AddActionExecute();
  void EditActionExecute();
  void DeleteActionExecute();
  void UpPriActionExecute();
  void DownPriActionExecute();
  // The enable tests of the five actions (and their buttons). They never
  // show a message: without a current channel everything is disabled.
  void UpdateActions();

  const tag_CHANNELRULES& Rules(int channel) const { return lines_[channel]; }
  const tag_LINERULE& EditorRule() const { return editor_; }
  // The selected grid row, 1..16, or 0 for none.
  int SelectedRow() const;
  void SelectRow(int row);

  QTableWidget* DepthGrid;
  QGroupBox* GroupBox1;
  QPushButton* Button1;  // add
  QPushButton* Button2;  // edit
  QPushButton* Button3;  // delete
  QPushButton* Button4;  // priority up
  QPushButton* Button5;  // priority down
  QAction* AddAction;
  QAction* EditAction;
  QAction* DeleteAction;
  QAction* UpPriAction;
  QAction* DownPriAction;

 protected:
  void TakeRecord(const tag_DEPTHPRM& record) override;
  void CopyChannel(int to) override;

 private:
  int Count() const;
  // The rule dialog filled from `rule`; true after OK, with the new rule.
  bool RunRuleDialog(tag_LINERULE* rule);
  void SwapWith(int offset);

  tag_CHANNELRULES lines_[4]{};
  tag_LINERULE editor_{};
};
