// Answers message boxes and file dialogs in tests and records what was asked.
// Header-only: a test that includes it links mvplatform.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "mvplatform/filedialog.h"
#include "mvplatform/msgbox.h"

namespace mvtest {

struct RecordedMessage {
  std::string text;
  std::string caption;  // "(null)" when the caller passed none
  int icon;
  int buttons;
};

// Installed for its lifetime. Each box takes the next queued answer, or OK
// (Yes for sets without OK) when the queue is empty.
class MessageRecorder {
 public:
  MessageRecorder() { MessageBoxSetHandler(&MessageRecorder::Handle, this); }
  ~MessageRecorder() { MessageBoxSetHandler(nullptr, nullptr); }
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  void QueueAnswer(int answer) { answers_.push_back(answer); }
  const std::vector<RecordedMessage>& messages() const { return messages_; }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& m : messages_) out.push_back(m.text);
    return out;
  }
  void Clear() { messages_.clear(); }

 private:
  static int Handle(void* self, const char* text, const char* caption, int icon, int buttons) {
    auto* r = static_cast<MessageRecorder*>(self);
    r->messages_.push_back({text, caption ? caption : "(null)", icon, buttons});
    if (!r->answers_.empty()) {
      int answer = r->answers_.front();
      r->answers_.pop_front();
      return answer;
    }
    int set = buttons & 0xF;
    return set == MV_BUTTONS_YESNO || set == MV_BUTTONS_YESNOCANCEL ? MV_ANSWER_YES : MV_ANSWER_OK;
  }
  std::vector<RecordedMessage> messages_;
  std::deque<int> answers_;
};

// Installed for its lifetime. Each dialog takes the next queued path (an
// empty path cancels); with an empty queue every dialog is cancelled.
class FileDialogRecorder {
 public:
  FileDialogRecorder() {
    FileDialogSetHandler([this](FileDialogRequest& request) {
      requests_.push_back(request);
      if (answers_.empty() || answers_.front().first.empty()) {
        if (!answers_.empty()) answers_.pop_front();
        return false;
      }
      request.fileName = answers_.front().first;
      if (answers_.front().second > 0) request.filterIndex = answers_.front().second;
      answers_.pop_front();
      return true;
    });
  }
  ~FileDialogRecorder() { FileDialogSetHandler({}); }
  FileDialogRecorder(const FileDialogRecorder&) = delete;
  FileDialogRecorder& operator=(const FileDialogRecorder&) = delete;

  // filterIndex 0 keeps the request's own index.
  void QueueAnswer(const std::string& path, int filterIndex = 0) { answers_.emplace_back(path, filterIndex); }
  const std::vector<FileDialogRequest>& requests() const { return requests_; }

 private:
  std::vector<FileDialogRequest> requests_;
  std::deque<std::pair<std::string, int>> answers_;
};

}  // namespace mvtest
