// libmvfrontends.so: the document's ways in and out for files, the
// clipboard and the capture boards. An image brought in (open, paste,
// capture) replaces the current image
// and empties the undo and redo stacks; an image taken out is the current
// image in its own format (files) or as shown on screen (clipboard). Every
// failure leaves the previous image, the stacks and the file name as they were.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "mv/export.h"
#include "mv/imagedesc.h"
#include "mvplatform/library.h"
#include "mvplatform/memblock.h"
#include "mvplatform/window.h"

class QWidget;
class clsMvrChild;
class clsEnv;

class MV_CLASS_EXPORT clsMvrFrontEnds {
 public:
  // `mainWindow` receives UM_REFRESHVIEW, UM_IMAGERESIZED and UM_IMAGECHANGED;
  // `owner` owns the file-description dialog.
  clsMvrFrontEnds(clsMvrChild& doc, clsEnv& env, HWINDOW mainWindow, QWidget* owner);
  ~clsMvrFrontEnds();
  clsMvrFrontEnds(const clsMvrFrontEnds&) = delete;
  clsMvrFrontEnds& operator=(const clsMvrFrontEnds&) = delete;

  // format 0 raw (its layout asked first), 1 BMP, 2 TIFF. 0, 998 cancelled,
  // or the code that was shown.
  int OpenFile(const std::string& path, int format);
  // 0, -105 (silently: no image or a function runs) or the code that was shown.
  int SaveFile(const std::string& path, int format);
  // 0 or the code that was shown: -105 not idle or no image on the clipboard,
  // -1030 no clipboard, -602 no memory, -201 not importable, -199 neither
  // two-level, 8-bit gray nor 24-bit RGB.
  int PasteDib();
  // The displayed image to the clipboard; failures are shown.
  void CopyDib();
  // A frame of the first capture board, or of its test pattern when the
  // board fails and the user agrees, as the new image. 0, 998 cancelled
  // (dialog, question), or the code that was shown: -105 not idle, -994
  // the capture failed, image codes.
  int CaptureBoard1();
  // The capture action's enable test: idle, with the board's library there.
  bool CanCaptureBoard1() const;
  // The same with board 0 of the second capture board: its test pattern
  // when the board cannot be opened and the user agrees. The board is closed
  // again on every path.
  int CaptureBoard2();
  bool CanCaptureBoard2() const;

  // The first board's capture export (dib out, test mode). Bound from
  // libzephcap.so beside the program; empty when that library is missing or
  // does not load, which leaves the capture disabled. Tests replace it.
  using CaptureImageFn = std::function<int32_t(HMEMBLOCK* dib, int32_t testMode)>;
  CaptureImageFn Board1Capture;

  // The second board's API as the capture uses it. Bound from
  // libqel9700api.so beside the program, whose dialog lives in
  // libqel9700cap.so beside it; empty when either is missing or does not
  // load, which leaves the capture disabled. Tests replace it.
  struct Board2Api {
    std::function<int32_t(int32_t board)> Open;
    std::function<int32_t(int32_t board)> Close;
    std::function<int32_t(int32_t board, int32_t width)> SetDummyMode;
    std::function<int32_t(int32_t board)> GetWidthPixel;
    std::function<int32_t(int32_t board, void* pixels, int32_t bits, int32_t noFlip)> CaptureDialog;
    bool Bound() const { return Open && Close && SetDummyMode && GetWidthPixel && CaptureDialog; }
  };
  Board2Api Board2;

  // Asks for a raw file's layout (0 with `desc` set, 998 cancelled, or a
  // message code); the file-description dialog unless replaced (tests).
  using RawDescAsker = std::function<int(const std::string& path, tag_IMAGEDESC& desc)>;
  RawDescAsker AskRawDesc;

 private:
  int AskWithDialog(const std::string& path, tag_IMAGEDESC& desc);
  int TakeBackup();
  // `path`: the file the image came from; null for a paste or capture.
  void ImportEnding(const char* path);
  void BindBoard1();
  void BindBoard2();
  // What both captures share: the test-mode question, the import of a
  // captured DIB as the new image, and the ending.
  static bool AskTestMode();
  int ImportCapture(HMEMBLOCK dib, bool* backedUp);
  void EndCapture(int rc, bool backedUp);

  clsMvrChild& m_Doc;
  clsEnv& m_Env;
  HWINDOW m_hMain;
  QWidget* m_pOwner;
  HLIBRARY m_hBoard1 = nullptr;  // libzephcap.so, loaded while the front ends live
  HLIBRARY m_hBoard2Api = nullptr;     // libqel9700api.so, likewise
  HLIBRARY m_hBoard2Dialog = nullptr;  // libqel9700cap.so, likewise
};
