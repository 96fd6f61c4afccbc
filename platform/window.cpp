// The handle registry and message delivery.
#include "mvplatform/window.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace {
struct Receiver {
  WindowHandler handler;
  QPointer<QObject> owner;   // null for plain registrations
  bool attached = false;
  QThread* thread = nullptr;  // the thread that registered the handle
};

std::mutex g_mutex;
std::unordered_map<uintptr_t, Receiver> g_receivers;
uintptr_t g_nextId = 0x10000;  // never reused, so an old handle stays unknown

uintptr_t idOf(HWINDOW window) { return reinterpret_cast<uintptr_t>(window); }
HWINDOW handleOf(uintptr_t id) { return reinterpret_cast<HWINDOW>(id); }

std::optional<Receiver> find(HWINDOW window) {
  std::lock_guard lock(g_mutex);
  auto it = g_receivers.find(idOf(window));
  if (it == g_receivers.end()) return std::nullopt;
  return it->second;
}

HWINDOW add(Receiver receiver) {
  std::lock_guard lock(g_mutex);
  uintptr_t id = g_nextId;
  g_nextId += 0x10;
  g_receivers.emplace(id, std::move(receiver));
  return handleOf(id);
}

// Delivers in the receiver's thread once the message is due, if it still exists.
intptr_t deliver(HWINDOW window, unsigned message, intptr_t wParam, intptr_t lParam) {
  auto receiver = find(window);
  if (!receiver || (receiver->attached && receiver->owner.isNull())) return 0;
  return receiver->handler(message, wParam, lParam);
}

// Messages sent from other threads to UI-thread windows, waiting to be run.
// They pass through a lock of our own: everything a sender did before the
// send happens before the handler, and the handler before the sender goes
// on, in a way thread checkers see too (not only through Qt's queue).
struct PendingSend {
  HWINDOW window;
  unsigned message;
  intptr_t wParam, lParam;
  intptr_t result = 0;
  bool answered = false;
};
std::mutex g_sendMutex;
std::condition_variable g_sendAnswered;
std::deque<PendingSend*> g_sends;

// On the UI thread: runs every waiting send.
void deliverPendingSends() {
  for (;;) {
    PendingSend* send = nullptr;
    {
      std::lock_guard lock(g_sendMutex);
      if (g_sends.empty()) return;
      send = g_sends.front();
      g_sends.pop_front();
    }
    const intptr_t result = deliver(send->window, send->message, send->wParam, send->lParam);
    {
      std::lock_guard lock(g_sendMutex);
      send->result = result;
      send->answered = true;
    }
    g_sendAnswered.notify_all();
  }
}
}  // namespace

HWINDOW WindowRegister(WindowProc proc, void* context) {
  if (proc == nullptr) return nullptr;
  Receiver r;
  r.handler = [proc, context](unsigned m, intptr_t w, intptr_t l) { return proc(context, m, w, l); };
  r.thread = QThread::currentThread();
  return add(std::move(r));
}

HWINDOW WindowAttach(QObject* owner, WindowHandler handler) {
  if (owner == nullptr || !handler) return nullptr;
  Receiver r;
  r.handler = std::move(handler);
  r.owner = owner;
  r.attached = true;
  r.thread = owner->thread();
  HWINDOW window = add(std::move(r));
  QObject::connect(owner, &QObject::destroyed, [window] { WindowUnregister(window); });
  return window;
}

void WindowUnregister(HWINDOW window) {
  std::lock_guard lock(g_mutex);
  g_receivers.erase(idOf(window));
}

int WindowExists(HWINDOW window) { return find(window) ? 1 : 0; }

QObject* WindowObject(HWINDOW window) {
  auto receiver = find(window);
  return receiver ? receiver->owner.data() : nullptr;
}

HWINDOW WindowOf(const QObject* owner) {
  if (owner == nullptr) return nullptr;
  std::lock_guard lock(g_mutex);
  for (const auto& [id, receiver] : g_receivers)
    if (receiver.attached && receiver.owner == owner) return handleOf(id);
  return nullptr;
}

intptr_t SendMessage(HWINDOW window, unsigned message, intptr_t wParam, intptr_t lParam) {
  auto receiver = find(window);
  if (!receiver) return 0;
  QThread* here = QThread::currentThread();
  QCoreApplication* app = QCoreApplication::instance();
  if (receiver->thread == here || app == nullptr || receiver->thread != app->thread())
    return deliver(window, message, wParam, lParam);
  // A worker thread reaching a UI-thread window waits for the UI thread to run it.
  PendingSend send{window, message, wParam, lParam};
  std::unique_lock lock(g_sendMutex);
  g_sends.push_back(&send);
  // Posted with the lock held, so the UI thread takes the send only after it.
  QMetaObject::invokeMethod(app, [] { deliverPendingSends(); }, Qt::QueuedConnection);
  g_sendAnswered.wait(lock, [&send] { return send.answered; });
  return send.result;
}

int PostMessage(HWINDOW window, unsigned message, intptr_t wParam, intptr_t lParam) {
  auto receiver = find(window);
  QCoreApplication* app = QCoreApplication::instance();
  if (!receiver || app == nullptr) return 0;
  QObject* context = receiver->attached ? receiver->owner.data() : app;
  if (context == nullptr) return 0;
  QMetaObject::invokeMethod(
      context, [=] { deliver(window, message, wParam, lParam); }, Qt::QueuedConnection);
  return 1;
}
