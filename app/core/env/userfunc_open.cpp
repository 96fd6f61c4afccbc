// Opening the plug-ins at the first activation and closing them at the end.
#include <cstring>

#include "mvenv/env.h"
#include "mvplatform/sjis.h"
#include "mvplatform/usermessages.h"

namespace {
// The caption a plug-in left in the buffer: its Shift-JIS text up to the NUL,
// at most 66 bytes, never cut inside a character.
std::string CaptionText(const char (&buffer)[kUserFuncCaptionBytes]) {
  const size_t length = SjisFitLength(buffer, kUserFuncCaptionBytes - 1);
  return SjisToUtf8(buffer, length);
}
}  // namespace

void clsEnv::OpenUserFuncs(HWINDOW host, tag_OPTCOMMON (&blocks)[4][8]) {
  if (m_bUserFuncsOpened) return;
  m_bUserFuncsOpened = true;
  for (int s = 0; s < kUserFuncSlots; ++s) {
    UserFuncSlot& slot = UserFuncs[s];
    if (slot.Library == nullptr) continue;
    char caption[kUserFuncCaptionBytes];
    std::memset(caption, 0, sizeof caption);
    if (slot.Open != nullptr) slot.Open(s, host, UM_PREVIEW, UM_USERFUNCMSG, slot.Path, caption);
    SlotCaption[s] = CaptionText(caption);
    for (int j = 0; j < kUserFuncEntries; ++j) {
      const UserFuncEntry& entry = slot.Entry[j];
      if (entry.Process == nullptr) continue;
      std::memset(caption, 0, sizeof caption);
      if (entry.Init != nullptr) entry.Init(j, caption, &blocks[s][j]);
      FuncCaption[s][j] = CaptionText(caption);
      Actions[kFirstUserFuncId + 8 * s + j].Unavailable = 0;
    }
    slot.Opened = 1;
  }
}

void clsEnv::CloseUserFuncs(tag_OPTCOMMON (&blocks)[4][8]) {
  for (int s = 0; s < kUserFuncSlots; ++s) {
    UserFuncSlot& slot = UserFuncs[s];
    if (slot.Library == nullptr || !slot.Opened) continue;
    for (int j = 0; j < kUserFuncEntries; ++j) {
      const UserFuncEntry& entry = slot.Entry[j];
      if (entry.Process != nullptr && entry.Term != nullptr) entry.Term(&blocks[s][j]);
    }
    if (slot.Close != nullptr) slot.Close();
    slot.Opened = 0;
  }
}
