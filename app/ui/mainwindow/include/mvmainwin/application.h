// TMovraApplication: the program's application object. An exception of the
// standard library's kind that leaves an event handler ends the event loop;
// it is shown, as one that reaches the program entry is, before the program
// ends. Other exceptions pass on.
#pragma once
#include <QApplication>

#include <exception>

#include "mv/export.h"

class MV_CLASS_EXPORT TMovraApplication : public QApplication {
 public:
  TMovraApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
  // The event loop: its result, or 1 after showing the exception that
  // ended it (one that came before it starts keeps it from running).
  int Run();

 private:
  std::exception_ptr escaped_;
};

// Shows an exception that ended the program: its text in the application's
// message box with the application title and the error icon.
MV_CLASS_EXPORT void ShowEscapedException(const std::exception& e);
