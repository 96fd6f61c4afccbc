// What the main window and its controller need of the document: file
// front ends, clipboard, the processing actions and the messages it takes.
// The document of the program implements it; BasicDocument below serves
// until then and in tests: it opens and saves and runs no processing.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "mv/export.h"
#include "mv/imagedesc.h"
#include "mvimage/movrachildimg.h"
#include "mvview/childproc.h"

class QAction;

class MV_CLASS_EXPORT MainDocument : public ViewDocument {
 public:
  // The file name shown in the caption ("新規" after a paste or capture).
  virtual std::string FileName() const = 0;
  // The current image holds changes that no file has (the save-changes question asks then).
  virtual bool Modified() const { return false; }
  // Type of the current image (1, 8, 16, 24, 32, 48, 64), 0 without one.
  virtual int CurrentType() const;
  virtual int OpenFile(const std::string& path, int format) = 0;
  virtual int SaveFile(const std::string& path, int format) = 0;

  // Processing actions by FuncId (undo 0, redo 1, 3..70).
  virtual void ActionExecute(QAction* action, int funcId);
  virtual void ActionUpdate(QAction* action, int funcId);
  // Update rules of the file, copy and paste actions.
  virtual bool IsIdle() const { return true; }
  virtual bool CanUseImage() const;  // idle with an image
  virtual bool CanPaste(bool clipboardHasImage) const { return IsIdle() && clipboardHasImage; }

  virtual int CopyDib() { return -1; }
  virtual int PasteDib() { return -1; }
  virtual int CaptureBoard1() { return -1; }
  virtual int CaptureBoard2() { return -1; }
  // Update rule of the capture actions (board 1 or 2).
  virtual bool CanCapture(int /*board*/) const { return IsIdle(); }
  virtual void RefreshAllDisplays() {}

  // Messages the main window routes to the document.
  virtual void RunPreview() {}
  virtual void RelayUserFuncMsg(intptr_t, intptr_t) {}
  virtual void HighlightValue(intptr_t, intptr_t) {}
  virtual void ReleaseResultForm(intptr_t, intptr_t) {}
};

// One image slot, opened and saved through the image classes.
class MV_CLASS_EXPORT BasicDocument : public MainDocument {
 public:
  // tables: the display conversion's tables; rawDesc: layout of raw files.
  BasicDocument(const tag_DISPLAYLUT* tables, const tag_IMAGEDESC* rawDesc);
  CMovraChildImg* CurrentSlot() const override;
  std::string FileName() const override { return fileName_; }
  int OpenFile(const std::string& path, int format) override;
  int SaveFile(const std::string& path, int format) override;
  void RefreshAllDisplays() override;
  // Receives UM_IMAGERESIZED and UM_IMAGECHANGED after an open.
  void SetHost(HWINDOW host) { host_ = host; }

 private:
  HWINDOW host_ = nullptr;
  const tag_DISPLAYLUT* tables_;
  const tag_IMAGEDESC* rawDesc_;
  std::unique_ptr<CMovraChildImg> slot_;
  std::string fileName_;
};
