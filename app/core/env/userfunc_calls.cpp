// The calls of the plug-in contract and the host codes of their answers.
#include <array>
#include <cstring>
#include <utility>

#include "mvenv/env.h"

namespace {
// SetSize answers are held to this bound: stride times height must not exceed it.
constexpr int64_t kMaxImageBytes = INT32_MAX;

// Channels of a typed image's colour type; 0 for one the host cannot make.
int ChannelsOf(int colourType) {
  // Colour types 0, 3 and 5 give 1, 3 and 4 channels.
  switch (colourType) {
    case 0: return 1;
    case 3: return 3;
    case 5: return 4;
    default: return 0;
  }
}

// An image without pixels (none loaded, or the backup outside a run)
// reaches the plug-in as an empty triple, never with the sizes it once had.
struct Triple {
  // The given values are kept only when both descriptor and pixels are non-null. Otherwise the
  // triple stays type 0 with desc pointing at its own zeroed `empty` and bits null. CallProcMsg
  // takes triples by reference so that desc keeps pointing into the same object.
  Triple(int32_t t, tag_IMAGEDESC* d, void* b) {
    if (d != nullptr && b != nullptr) type = t, desc = d, bits = b;
  }
  explicit Triple(const UserFuncImage* image)
      : Triple(image ? image->type : 0, image ? image->desc : nullptr, image ? image->bits : nullptr) {}
  int32_t type = 0;
  tag_IMAGEDESC empty{};
  tag_IMAGEDESC* desc = &empty;
  void* bits = nullptr;
};

int32_t CallProcMsg(PFN_USERFUNC_PROCMSG procMsg, intptr_t lParam, const Triple& c, const Triple& b,
                    tag_OPTCOMMON* stored) {
  return procMsg(lParam, c.type, c.desc, c.bits, b.type, b.desc, b.bits, stored);
}
}  // namespace

// Example mapping: -990 gives 998, -991 gives 999, and any other nonzero answer, such as 5, gives
// -999.
int clsEnv::MapUserFuncResult(int32_t answer) {
  switch (answer) {
    case USERFUNC_OK: return 0;
    case USERFUNC_CANCELLED: return 998;
    case USERFUNC_ABORTED: return 999;
    default: return -999;
  }
}

// For funcId 50 the index is 11, which is slot 1, entry 3. The entry is returned only when its
// slot holds a library and its Process is bound.
const UserFuncEntry* clsEnv::UserFunc(int funcId) const {
  const int index = funcId - kFirstUserFuncId;
  if (index < 0 || index >= kUserFuncSlots * kUserFuncEntries) return nullptr;
  const UserFuncSlot& slot = UserFuncs[index / kUserFuncEntries];
  const UserFuncEntry& entry = slot.Entry[index % kUserFuncEntries];
  return slot.Library != nullptr && entry.Process != nullptr ? &entry : nullptr;
}

// The masks leave both halves non-negative, so only upper bounds need checking. For wParam
// 0x00020005 the slot is 2 and the entry 5, giving FuncId 39 + 16 + 5 = 60.
int clsEnv::UserFuncIdOfMessage(intptr_t wParam) const {
  const int slot = static_cast<int>((wParam >> 16) & 0xFFFF);
  const int entry = static_cast<int>(wParam & 0xFFFF);
  if (slot >= kUserFuncSlots || entry >= kUserFuncEntries) return -1;
  const int funcId = kFirstUserFuncId + kUserFuncEntries * slot + entry;
  return UserFunc(funcId) != nullptr ? funcId : -1;
}

bool clsEnv::UserFuncCanExec(int funcId, int type, const tag_IMAGEDESC* desc, tag_OPTCOMMON* stored) const {
  const UserFuncEntry* f = UserFunc(funcId);
  return f != nullptr && f->CanExec != nullptr && f->CanExec(type, desc, stored) != 0;
}

int clsEnv::UserFuncPrepare(int funcId, const UserFuncImage& current, const UserFuncImage& backup,
                            tag_OPTCOMMON* work) const {
  const UserFuncEntry* f = UserFunc(funcId);
  // An unknown function fails, while a missing Prepare counts as done.
  if (f == nullptr) return -999;
  if (f->Prepare == nullptr) return 0;
  return MapUserFuncResult(
      f->Prepare(current.type, current.desc, current.bits, backup.type, backup.desc, backup.bits, work));
}

int clsEnv::UserFuncProcess(int funcId, const UserFuncImage& current, const UserFuncImage& backup,
                            tag_OPTCOMMON* work) const {
  const UserFuncEntry* f = UserFunc(funcId);
  if (f == nullptr) return -999;
  // Process needs no null check because UserFunc returns only entries whose Process is bound.
  return MapUserFuncResult(
      f->Process(current.type, current.desc, current.bits, backup.type, backup.desc, backup.bits, work));
}

int clsEnv::UserFuncPostProc(int funcId, const UserFuncImage& current, const UserFuncImage& backup,
                             tag_OPTCOMMON* work) const {
  const UserFuncEntry* f = UserFunc(funcId);
  // Unlike Prepare, a missing PostProc and an unknown function both give 0.
  if (f == nullptr || f->PostProc == nullptr) return 0;
  return MapUserFuncResult(
      f->PostProc(current.type, current.desc, current.bits, backup.type, backup.desc, backup.bits, work));
}

void clsEnv::UserFuncProcMsg(int funcId, intptr_t lParam, const UserFuncImage* current,
                             const UserFuncImage* backup, tag_OPTCOMMON* stored) const {
  const UserFuncEntry* f = UserFunc(funcId);
  if (f == nullptr || f->ProcMsg == nullptr) return;
  // The plug-in's answer is discarded.
  CallProcMsg(f->ProcMsg, lParam, Triple(current), Triple(backup), stored);
}

namespace {
// SetSize through the host's check: the plug-in answers into copies, which
// reach the caller only when they describe an image the host can make; any
// other answer fails (-999) and leaves the caller's values.
int32_t CallCheckedSetSize(PFN_USERFUNC_SETSIZE setSize, int32_t* type, tag_IMAGEDESC* desc, tag_OPTCOMMON* work) {
  int32_t answerType = *type;
  tag_IMAGEDESC answer = *desc;
  // The plug-in answers into copies. A nonzero answer is returned unmapped, so MapUserFuncResult
  // is left to the caller. An unchanged answer is accepted without validation.
  const int32_t rc = setSize(&answerType, &answer, work);
  if (rc != 0) return rc;
  if (answerType == *type && std::memcmp(&answer, desc, sizeof answer) == 0) return 0;
  if (!clsEnv::ValidImageAnswer(answerType, answer)) return -999;
  *type = answerType;
  *desc = answer;
  return 0;
}

// One checked entry per plug-in function, for callers that take plain entry
// addresses (the document).
constexpr int kFunctions = clsEnv::kUserFuncSlots * clsEnv::kUserFuncEntries;
// One raw entry per function index 0..31, shared by every clsEnv and overwritten by each later
// call of the matching Checked...Entry.
PFN_USERFUNC_SETSIZE g_setSize[kFunctions];
PFN_USERFUNC_PROCMSG g_procMsg[kFunctions];

// Each instantiation reads only its own slot N, so a bare function address with no context still
// reaches the right plug-in entry.
template <int N>
int32_t CheckedSetSize(int32_t* type, tag_IMAGEDESC* desc, tag_OPTCOMMON* work) {
  return g_setSize[N] ? CallCheckedSetSize(g_setSize[N], type, desc, work) : -999;
}

template <int N>
int32_t CheckedProcMsg(intptr_t lParam, int32_t type, tag_IMAGEDESC* desc, void* bits, int32_t backupType,
                       tag_IMAGEDESC* backupDesc, void* backupBits, tag_OPTCOMMON* stored) {
  if (g_procMsg[N] == nullptr) return -999;
  return CallProcMsg(g_procMsg[N], lParam, Triple(type, desc, bits), Triple(backupType, backupDesc, backupBits),
                     stored);
}

template <int... N>
constexpr auto SetSizeThunks(std::integer_sequence<int, N...>) {
  return std::array<PFN_USERFUNC_SETSIZE, sizeof...(N)>{&CheckedSetSize<N>...};
}
template <int... N>
constexpr auto ProcMsgThunks(std::integer_sequence<int, N...>) {
  return std::array<PFN_USERFUNC_PROCMSG, sizeof...(N)>{&CheckedProcMsg<N>...};
}
// Expands 0..31 into 32 thunk addresses, one instantiation per index.
constexpr auto kCheckedSetSize = SetSizeThunks(std::make_integer_sequence<int, kFunctions>{});
constexpr auto kCheckedProcMsg = ProcMsgThunks(std::make_integer_sequence<int, kFunctions>{});
}  // namespace

PFN_USERFUNC_SETSIZE clsEnv::CheckedSetSizeEntry(int funcId) const {
  const UserFuncEntry* f = UserFunc(funcId);
  if (f == nullptr || f->SetSize == nullptr) return nullptr;
  const int index = funcId - kFirstUserFuncId;
  // The raw entry is stored before the thunk is handed out. The index is 0..31 because UserFunc
  // has already checked funcId.
  g_setSize[index] = f->SetSize;
  return kCheckedSetSize[index];
}

PFN_USERFUNC_PROCMSG clsEnv::CheckedProcMsgEntry(int funcId) const {
  const UserFuncEntry* f = UserFunc(funcId);
  if (f == nullptr || f->ProcMsg == nullptr) return nullptr;
  const int index = funcId - kFirstUserFuncId;
  g_procMsg[index] = f->ProcMsg;
  return kCheckedProcMsg[index];
}

int clsEnv::UserFuncSetSize(int funcId, int& type, tag_IMAGEDESC& desc, tag_OPTCOMMON* work,
                            bool& changed) const {
  // Cleared first so that every return leaves `changed` defined.
  changed = false;
  const UserFuncEntry* f = UserFunc(funcId);
  if (f == nullptr) return -999;
  if (f->SetSize == nullptr) return 0;
  int32_t answerType = type;
  tag_IMAGEDESC answer = desc;
  // CallCheckedSetSize has already rejected an invalid answer with -999, which maps to -999. A
  // plug-in's -990 reaches the caller as 998.
  const int rc = MapUserFuncResult(CallCheckedSetSize(f->SetSize, &answerType, &answer, work));
  if (rc != 0) return rc;
  changed = answerType != type || std::memcmp(&answer, &desc, sizeof desc) != 0;
  type = answerType;
  desc = answer;
  return 0;
}

bool clsEnv::ValidImageAnswer(int type, const tag_IMAGEDESC& desc) {
  const int channels = ChannelsOf(desc.colourType);
  const int bits = desc.bitsPerSample;
  if (channels == 0 || (bits != 8 && bits != 16) || desc.channels != channels) return false;
  // Two-level images are 8-bit gray; every other type is bits times channels.
  const bool typeFits = type == 1 ? bits == 8 && channels == 1 : type == bits * channels;
  if (!typeFits) return false;
  if (desc.width <= 0 || desc.height <= 0) return false;
  // Rows are padded to 4 bytes: width 100 at 8 bits and 3 channels gives (2400 + 31) / 32 * 4 =
  // 300 bytes.
  const int64_t stride = (int64_t{desc.width} * bits * channels + 31) / 32 * 4;
  return stride * desc.height <= kMaxImageBytes;
}
