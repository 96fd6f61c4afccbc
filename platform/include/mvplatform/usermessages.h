// The program's private window messages. Plug-ins get UM_PREVIEW and
// UM_USERFUNCMSG handed over at open and send them to the host window, so the
// numbers are fixed.
#pragma once

enum : unsigned {
  UM_CAPTURENOTIFY = 0x500,    // capture worker -> its dialog (sent)
  UM_STARTUP = 0x8191,         // posted once when the main window is first shown
  UM_STATUSTEXT = 0x8192,      // view: coordinate or pixel text changed
  UM_POINTERMOVED = 0x8193,    // view: pointer at (wParam, lParam), -9999 none
  UM_IMAGECHANGED = 0x8194,    // image, its type or size, or the zoom changed
  UM_PREVIEW = 0x81A5,         // option dialogs and plug-ins: run the pending operation again
  UM_REFRESHVIEW = 0x81A6,     // repaint now (lParam != 0) or invalidate
  UM_IMAGERESIZED = 0x81A7,    // lParam 1 new image, 0 size changed
  UM_USERFUNCMSG = 0x81A8,     // plug-in message: wParam = slot << 16 | entry
  UM_LUTPAGE = 0x81B8,         // look-up-table frame to itself: new page
  UM_DUMPMOVE = 0x8259,        // pixel-value window: move the pointer there
  UM_DUMPQUERY = 0x825A,       // pixel-value window: read the pixel there
  UM_HIGHLIGHTVALUE = 0x82BD,  // feature view: highlight a value
  UM_CENTERON = 0x82BE,        // result window: centre the view there
  UM_RESULTCLOSED = 0x82BF,    // result window closed (posted)
};
