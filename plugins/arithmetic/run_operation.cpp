// Process: the operation from the backup (source) and the operand file into
// the current image (destination).
#include <cstdint>

#include "dlgarithmetic.h"
#include "mvcomposite.h"
#include "mvimage/mvimage.h"
#include "operand_check.h"
#include "plugin_state.h"

namespace arith {
namespace {

// An 8-bit gray (type 8) or 24-bit RGB (type 24) image as the host hands it.
bool IsImageOf(int32_t wanted, int32_t type, const tag_IMAGEDESC* d, const void* bits) {
  const int channels = wanted / 8;
  return type == wanted && d != nullptr && bits != nullptr && d->bitsPerSample == 8 && d->channels == channels &&
         d->colourType == (channels == 1 ? 0 : 3) && d->width > 0 && d->height > 0 &&
         int64_t{d->stride} >= int64_t{d->width} * channels;
}

}  // namespace

int32_t Process(int function, int32_t type, tag_IMAGEDESC* desc, void* bits, int32_t backupType,
                tag_IMAGEDESC* backupDesc, void* backupBits, tag_OPTCOMMON* work) {
  if (work == nullptr) return -1;
  PluginState& st = State();
  ArithmeticSettings& settings = st.settings[function];
  // Previews and the final run take what the dialog shows now; without a
  // dialog (a run the host did not prepare) the stored settings serve.
  if (st.dialog && st.dialogFunction == function) st.dialog->GetParams(work, &settings);

  // The library trusts its callers: the images must be of the function's
  // type and alike, or nothing is touched.
  const int32_t wanted = kFunctions[function].imageType;
  if (!IsImageOf(wanted, type, desc, bits) || !IsImageOf(wanted, backupType, backupDesc, backupBits) ||
      desc->width != backupDesc->width || desc->height != backupDesc->height || desc->stride != backupDesc->stride)
    return -1;

  // The operand is described by its own file, read now: it may have changed
  // since the dialog looked at it.
  CImg operand;
  if (LoadOperand(operand, settings.FileName, *desc) != 0) return -1;
  operand.FlipRows();
  tag_IMAGEDESC operandDesc{};
  if (MakeImageDesc(&operandDesc, operand.Width(), operand.Height(), desc->bitsPerSample, desc->colourType, 4, 0, 0, 0,
                    0) != 0)
    return -1;
  operandDesc.stride = operand.Stride();
  return COMPOSITE_Arithmetic(desc, bits, backupDesc, backupBits, &operandDesc, operand.Rows(), settings.Type,
                              &work->PostProc);
}

}  // namespace arith
