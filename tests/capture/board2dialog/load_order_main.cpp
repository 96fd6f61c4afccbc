// Loads the two libraries of the second board in the order given, from the
// folder given, and calls the dialog through the API's name for it: a board
// that is not open is refused by the dialog library (-9), which shows that
// the call got there. Exit status 0 when all holds.
#include <cstdio>
#include <cstring>
#include <string>

#include "mvplatform/library.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string folder = argv[1];
  const bool dialogFirst = std::strcmp(argv[2], "dialog-first") == 0;
  const std::string api = folder + "/libqel9700api.so", dialog = folder + "/libqel9700cap.so";
  HLIBRARY first = LibraryLoad((dialogFirst ? dialog : api).c_str());
  if (first == nullptr) return std::printf("%s\n", LibraryError()), 1;
  using Dialog = int (*)(int, void*, int, int);
  // API first: the dialog is loaded by the call itself.
  if (!dialogFirst) {
    auto forward = reinterpret_cast<Dialog>(LibrarySymbol(first, "QEL9700_CaptureDialog2"));
    unsigned char pixels[4];
    if (forward == nullptr || forward(0, pixels, 24, 1) != -9) return std::printf("not forwarded\n"), 1;
  }
  HLIBRARY second = LibraryLoad((dialogFirst ? api : dialog).c_str());
  if (second == nullptr) return std::printf("%s\n", LibraryError()), 1;
  HLIBRARY apiHandle = dialogFirst ? second : first, dialogHandle = dialogFirst ? first : second;
  auto forward = reinterpret_cast<Dialog>(LibrarySymbol(apiHandle, "QEL9700_CaptureDialog2"));
  auto direct = reinterpret_cast<Dialog>(LibrarySymbol(dialogHandle, "QEL9700CAP_CaptureDialog"));
  unsigned char pixels[4];
  if (forward == nullptr || direct == nullptr || forward(0, pixels, 24, 1) != -9 || direct(1, pixels, 24, 1) != -9)
    return std::printf("not forwarded\n"), 1;
  // One API in the process, whichever way it came.
  if (LibrarySymbol(dialogHandle, "QEL9700_Open") != LibrarySymbol(apiHandle, "QEL9700_Open"))
    return std::printf("two copies of the API\n"), 1;
  return 0;
}
