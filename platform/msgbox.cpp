// The QMessageBox backend and its replaceable hook.
#include "mvplatform/msgbox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <mutex>
#include <utility>
#include <vector>

namespace {
// One lock guards handler and context together, so a reader never pairs one handler with another's
// context.
std::mutex g_mutex;
MessageBoxHandler g_handler = nullptr;
void* g_context = nullptr;

QMessageBox::Icon iconOf(int icon) {
  switch (icon) {
    case MV_ICON_ERROR: return QMessageBox::Critical;
    case MV_ICON_QUESTION: return QMessageBox::Question;
    case MV_ICON_WARNING: return QMessageBox::Warning;
    case MV_ICON_INFORMATION: return QMessageBox::Information;
    // An unknown icon code shows no icon rather than failing.
    default: return QMessageBox::NoIcon;
  }
}

// The buttons of a set, in order, with the answer each gives.
std::vector<std::pair<QMessageBox::StandardButton, int>> buttonsOf(int set) {
  using B = QMessageBox;
  // Only the low four bits choose the set; the default-button flags above them are read in
  // showWithQt. An unknown set gives a lone OK.
  switch (set & 0xF) {
    case MV_BUTTONS_OKCANCEL: return {{B::Ok, MV_ANSWER_OK}, {B::Cancel, MV_ANSWER_CANCEL}};
    case MV_BUTTONS_ABORTRETRYIGNORE:
      return {{B::Abort, MV_ANSWER_ABORT}, {B::Retry, MV_ANSWER_RETRY}, {B::Ignore, MV_ANSWER_IGNORE}};
    case MV_BUTTONS_YESNOCANCEL:
      return {{B::Yes, MV_ANSWER_YES}, {B::No, MV_ANSWER_NO}, {B::Cancel, MV_ANSWER_CANCEL}};
    case MV_BUTTONS_YESNO: return {{B::Yes, MV_ANSWER_YES}, {B::No, MV_ANSWER_NO}};
    case MV_BUTTONS_RETRYCANCEL: return {{B::Retry, MV_ANSWER_RETRY}, {B::Cancel, MV_ANSWER_CANCEL}};
    default: return {{B::Ok, MV_ANSWER_OK}};
  }
}

int showWithQt(const char* text, const char* caption, int icon, int buttons) {
  // With no QApplication there is no widget to show, so the answer is Cancel, as for a dismissed
  // box.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return MV_ANSWER_CANCEL;
  QString title = caption ? QString::fromUtf8(caption) : QApplication::applicationDisplayName();
  QMessageBox box(iconOf(icon), title, QString::fromUtf8(text ? text : ""), QMessageBox::NoButton,
                  QApplication::activeWindow());
  auto set = buttonsOf(buttons);
  // The third-button flag is tested first, so it wins when both are set. An index past the set,
  // such as BUTTON3 with OK and Cancel, makes no button the default here.
  size_t defaultIndex = (buttons & MV_DEFAULT_BUTTON3) ? 2 : (buttons & MV_DEFAULT_BUTTON2) ? 1 : 0;
  for (size_t i = 0; i < set.size(); ++i) {
    QPushButton* b = box.addButton(set[i].first);
    if (i == defaultIndex) box.setDefaultButton(b);
  }
  box.exec();
  // Closing the box without a button leaves no clicked button, which maps to NoButton and matches
  // no entry of the set.
  QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
  for (const auto& [button, answer] : set)
    if (button == clicked) return answer;
  // Closed without a button: the answer of Esc where the set has one.
  for (int escape : {MV_ANSWER_CANCEL, MV_ANSWER_NO})
    for (const auto& [button, answer] : set)
      if (answer == escape) return answer;
  // Reached only when the set has neither Cancel nor No, e.g. Abort, Retry, Ignore closed without
  // a click answers Abort.
  return set.front().second;
}
}  // namespace

int MessageBoxShow(const char* text, const char* caption, int icon, int buttons) {
  // The pair is copied under the lock and called outside it, so a handler may itself set a handler
  // or show a box without deadlock.
  MessageBoxHandler handler;
  void* context;
  {
    std::lock_guard lock(g_mutex);
    handler = g_handler;
    context = g_context;
  }
  // A null text reaches the handler as an empty string, but the caption is passed as given and may
  // be null.
  if (handler != nullptr) return handler(context, text ? text : "", caption, icon, buttons);
  return showWithQt(text, caption, icon, buttons);
}

void MessageBoxSetHandler(MessageBoxHandler handler, void* context) {
  std::lock_guard lock(g_mutex);
  g_handler = handler;
  g_context = context;
}
