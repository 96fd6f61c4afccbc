// Window handles and messages. A widget (or any receiver) registers a handle
// with its handler; senders, plug-ins included, reach it through the handle
// alone. Handles are numbers looked up in a registry: a stale handle is
// harmless (sends answer 0, posts fail), never a dangling pointer.
#pragma once
#include <cstdint>
#include "mv/export.h"

typedef struct MvWindowTag* HWINDOW;
typedef intptr_t (*WindowProc)(void* context, unsigned message, intptr_t wParam, intptr_t lParam);

// A new handle whose messages go to proc(context, ...); null for a null proc.
MV_EXPORT HWINDOW WindowRegister(WindowProc proc, void* context);
// The handle stops receiving; posted messages not yet delivered are dropped.
MV_EXPORT void WindowUnregister(HWINDOW window);
// 1 while the handle is registered, else 0.
MV_EXPORT int WindowExists(HWINDOW window);
// Runs the receiver's handler at once and returns its result; 0 for an
// unknown handle. From another thread than the receiver's (the UI thread),
// the handler runs on the receiver's thread while the sender waits.
MV_EXPORT intptr_t SendMessage(HWINDOW window, unsigned message, intptr_t wParam, intptr_t lParam);
// Queues the message on the Qt event loop and returns 1; 0 for an unknown
// handle or when there is no application object.
MV_EXPORT int PostMessage(HWINDOW window, unsigned message, intptr_t wParam, intptr_t lParam);

#ifdef __cplusplus
#include <functional>
class QObject;
using WindowHandler = std::function<intptr_t(unsigned message, intptr_t wParam, intptr_t lParam)>;
// Registers `owner` (usually a widget); the handle is unregistered when the
// owner is destroyed. Posted messages are delivered in the owner's thread.
// Owners whose handler uses members of a derived class unregister in their
// own destructor.
MV_CLASS_EXPORT HWINDOW WindowAttach(QObject* owner, WindowHandler handler);
// The object a handle was attached to (a plug-in parents its dialogs to the
// host window this way); null for other handles.
MV_CLASS_EXPORT QObject* WindowObject(HWINDOW window);
// The handle attached to `owner`, or null.
MV_CLASS_EXPORT HWINDOW WindowOf(const QObject* owner);
#endif
