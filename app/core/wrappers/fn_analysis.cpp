// Measurements: projections and features per gray value.
#include "mvanalisys.h"
#include "mvwrappers/wrappers.h"

// Both measurements hand the library the image, the record's Select word by address and its
// Result; the common block is not used.
int FnAnalyLocation(const CMovraImg* img, const tag_OPTCOMMON* /*common*/, tag_ANALYLOCPRM* record) {
  return ANALY_GetCharacteristicsByLocation(&img->GetDesc(), img->GetBits(), &record->Select, record->Result);
}

int FnAnalyColor(const CMovraImg* img, const tag_OPTCOMMON* /*common*/, tag_ANALYCOLPRM* record) {
  return ANALY_GetCharacteristicsByColor(&img->GetDesc(), img->GetBits(), &record->Select, record->Result);
}
