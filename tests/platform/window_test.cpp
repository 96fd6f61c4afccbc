/*
 * Tests the window-handle message layer: handlers registered with a context or attached to a
 * QObject, SendMessage calling the handler at once, and PostMessage queuing on the Qt event loop.
 * It also covers handles that go stale on unregister or when the attached object is destroyed.
 * record logs each call and its thread and returns w + l, so results can be traced.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>

#include <atomic>
#include <thread>
#include <vector>

#include "mvplatform/usermessages.h"
#include "mvplatform/window.h"
#include "qt_test_app.h"

namespace {
struct Log {
  std::vector<std::tuple<unsigned, intptr_t, intptr_t>> calls;
  std::thread::id thread;
};

intptr_t record(void* context, unsigned message, intptr_t w, intptr_t l) {
  auto* log = static_cast<Log*>(context);
  log->calls.emplace_back(message, w, l);
  log->thread = std::this_thread::get_id();
  // Returning the sum lets results be checked: -9999 + 3 = -9996, and 40 + 2 = 42.
  return w + l;
}
}  // namespace

TEST(Window, MessageNumbersKeepTheirValues) {
  EXPECT_EQ(UM_CAPTURENOTIFY, 0x500u);
  EXPECT_EQ(UM_STARTUP, 0x8191u);
  EXPECT_EQ(UM_IMAGECHANGED, 0x8194u);
  EXPECT_EQ(UM_PREVIEW, 0x81A5u);
  EXPECT_EQ(UM_USERFUNCMSG, 0x81A8u);
  EXPECT_EQ(UM_LUTPAGE, 0x81B8u);
  EXPECT_EQ(UM_DUMPQUERY, 0x825Au);
  EXPECT_EQ(UM_RESULTCLOSED, 0x82BFu);
}

TEST(Window, SendRunsTheHandlerAtOnceAndReturnsItsResult) {
  Log log;
  HWINDOW w = WindowRegister(record, &log);
  ASSERT_NE(w, nullptr);
  // The handler runs before SendMessage returns, and its result comes back.
  EXPECT_EQ(SendMessage(w, UM_DUMPQUERY, -9999, 3), -9996);
  ASSERT_EQ(log.calls.size(), 1u);
  EXPECT_EQ(std::get<0>(log.calls[0]), UM_DUMPQUERY);
  WindowUnregister(w);
  EXPECT_EQ(WindowExists(w), 0);
  EXPECT_EQ(SendMessage(w, UM_DUMPQUERY, 1, 1), 0);  // stale handle: no call
  EXPECT_EQ(log.calls.size(), 1u);
  EXPECT_EQ(SendMessage(nullptr, 1, 0, 0), 0);
}

TEST(Window, PostQueuesOnTheEventLoopInOrderAndDropsForGoneReceivers) {
  mvtest::TestApp();
  Log log, gone;
  HWINDOW w = WindowRegister(record, &log);
  HWINDOW g = WindowRegister(record, &gone);
  // PostMessage returns 1 when queued, but nothing runs until the event loop does.
  EXPECT_EQ(PostMessage(w, UM_STARTUP, 1, 0), 1);
  EXPECT_EQ(PostMessage(g, UM_RESULTCLOSED, 0, 1), 1);
  EXPECT_EQ(PostMessage(w, UM_STARTUP, 2, 0), 1);
  EXPECT_TRUE(log.calls.empty());
  // Unregistering g before the loop runs drops the message already queued for it.
  WindowUnregister(g);
  // The queued messages run here, in the order posted: w values 1, then 2.
  QCoreApplication::processEvents();
  ASSERT_EQ(log.calls.size(), 2u);
  EXPECT_EQ(std::get<1>(log.calls[0]), 1);
  EXPECT_EQ(std::get<1>(log.calls[1]), 2);
  EXPECT_TRUE(gone.calls.empty());
  // Posting to an unregistered handle returns 0 and queues nothing.
  EXPECT_EQ(PostMessage(g, UM_STARTUP, 0, 0), 0);
  WindowUnregister(w);
}

TEST(Window, AnAttachedObjectIsFoundByItsHandleAndUnregistersWhenDestroyed) {
  mvtest::TestApp();
  auto* owner = new QObject;
  int seen = 0;
  HWINDOW w = WindowAttach(owner, [&](unsigned m, intptr_t, intptr_t) { seen = static_cast<int>(m); return intptr_t{5}; });
  EXPECT_EQ(WindowObject(w), owner);
  EXPECT_EQ(WindowOf(owner), w);
  EXPECT_EQ(SendMessage(w, UM_PREVIEW, 0, 0), 5);
  EXPECT_EQ(seen, static_cast<int>(UM_PREVIEW));
  PostMessage(w, UM_REFRESHVIEW, 0, 0);
  // Deleting the owner unregisters its handle, so the posted UM_REFRESHVIEW is dropped and seen
  // stays 0.
  delete owner;
  seen = 0;
  QCoreApplication::processEvents();
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(WindowExists(w), 0);
  EXPECT_EQ(WindowObject(w), nullptr);
}

TEST(Window, ASendFromAWorkerRunsOnTheUiThreadWhileTheWorkerWaits) {
  mvtest::TestApp();
  Log log;
  HWINDOW w = WindowRegister(record, &log);
  std::atomic<intptr_t> answer{-1};
  // The worker's SendMessage waits while the main thread pumps events in 10 ms slices until the
  // handler's answer arrives.
  std::thread worker([&] { answer = SendMessage(w, UM_CAPTURENOTIFY, 40, 2); });
  while (answer == -1) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  worker.join();
  EXPECT_EQ(answer, 42);
  // The handler ran on the test's main thread, not on the worker.
  EXPECT_EQ(log.thread, std::this_thread::get_id());
  WindowUnregister(w);
}
