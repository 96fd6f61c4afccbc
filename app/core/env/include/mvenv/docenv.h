// The environment as the document sees it: display tables and the entries of
// the plug-in functions, SetSize and ProcMsg behind the host's checks. Header-only, for
// the program that links both.
#pragma once
#include "mvdocument/docservices.h"
#include "mvenv/env.h"

class clsEnvDocServices final : public IMvrDocEnv {
 public:
  explicit clsEnvDocServices(clsEnv& env) : env_(env) {}

  tag_DISPLAYLUT DisplayTables() const override { return env_.DisplayTables(); }

  bool UserFuncCalls(int slot, int entry, MvrUserFuncCalls* calls) const override {
    if (calls == nullptr || slot < 0 || slot >= clsEnv::kUserFuncSlots || entry < 0 ||
        entry >= clsEnv::kUserFuncEntries)
      return false;
    const int funcId = clsEnv::kFirstUserFuncId + clsEnv::kUserFuncEntries * slot + entry;
    const UserFuncEntry* f = env_.UserFunc(funcId);
    if (f == nullptr) return false;
    calls->CanExec = f->CanExec;
    calls->Prepare = f->Prepare;
    calls->SetSize = env_.CheckedSetSizeEntry(funcId);
    calls->Process = f->Process;
    calls->PostProc = f->PostProc;
    calls->ProcMsg = env_.CheckedProcMsgEntry(funcId);
    return true;
  }

 private:
  clsEnv& env_;
};
