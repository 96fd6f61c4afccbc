// TAboutDlg: the program's description, version and legal notice from its
// version record, and the maker's web address (none is published, so the
// link stays hidden), which opens on a click.
#pragma once
#include <QDialog>

#include <functional>
#include <optional>
#include <string>

#include "mv/export.h"

class QLabel;
class QPushButton;

// What the program's version record holds; a missing entry ends what the
// About box takes from it.
struct TVersionInfo {
  std::optional<std::string> FileDescription;
  std::optional<std::string> FileVersion;
  std::optional<std::string> LegalCopyright;
};
// The record built into the program (the version is the project's).
MV_CLASS_EXPORT TVersionInfo ProgramVersionInfo();

class MV_CLASS_EXPORT TAboutDlg : public QDialog {
 public:
  explicit TAboutDlg(QWidget* owner, std::function<TVersionInfo()> versionInfo = ProgramVersionInfo);
  ~TAboutDlg() override;

  // Opens the address of Comments in the web browser.
  void CommentsClick();

  QLabel* ProgramIcon;
  QLabel* ProductNameLabel;
  QLabel* Label1;
  QLabel* VersionLabel;
  QLabel* CopyrightLabel;
  QLabel* Comments;
  QPushButton* OKButton;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  std::function<TVersionInfo()> versionInfo_;
};

MV_CLASS_EXPORT void RunAboutDlg(QWidget* owner);
