// The document's way to the option dialogs.
#include "mvdialogs/optdlgfactory.h"

#include "mvdialogs/affinedlg.h"
#include "mvdialogs/analyoptdlg.h"
#include "mvdialogs/avedlg.h"
#include "mvdialogs/chmixerdlg.h"
#include "mvdialogs/coorddlg.h"
#include "mvdialogs/customdlg.h"
#include "mvdialogs/deinterlacedlg.h"
#include "mvdialogs/depthdlg.h"
#include "mvdialogs/edgedlg.h"
#include "mvdialogs/monodlg.h"
#include "mvdialogs/morphdlg.h"
#include "mvdialogs/rankdlg.h"
#include "mvdialogs/recanvasdlg.h"
#include "mvplatform/busy_cursor.h"

namespace {

// One dialog class behind the document's interface: records go out as the
// dialog's own record type.
template <typename Dialog, typename Record>
class OptionDlgAdapter : public IMvrOptionDlg {
 public:
  // The adapter owns the dialog, and the dialog is destroyed with it.
  explicit OptionDlgAdapter(std::unique_ptr<Dialog> dialog) : dialog_(std::move(dialog)) {}
  int ShowModal() override {
    // The document's hourglass is for its work, not for the user's choice.
    BusyCursorLifted lifted;
    // An accepted dialog gives 1; any other result gives 0.
    return dialog_->exec() == QDialog::Accepted ? 1 : 0;
  }
  void GetParams(tag_OPTCOMMON* common, void* record) override {
    // record must point at the dialog's record type, as the static_cast assumes.
    dialog_->GetParams(common, static_cast<Record*>(record));
  }
  bool IsVisible() const override { return dialog_->isVisible(); }

 private:
  std::unique_ptr<Dialog> dialog_;
};

template <typename Dialog, typename Record, typename... Extra>
std::unique_ptr<IMvrOptionDlg> Make(const MvrOptionDlgRequest& request, Extra... extra) {
  // The dialog is built on the request's owner. Extra arguments, such as a channel count or a
  // mode, come before the block and the record in SetParams.
  auto dialog = std::make_unique<Dialog>(request.owner);
  dialog->SetParams(extra..., *request.block, *static_cast<const Record*>(request.record));
  // Without a caption, the dialog keeps its own title.
  if (request.caption) dialog->setWindowTitle(QString::fromUtf8(request.caption));
  return std::make_unique<OptionDlgAdapter<Dialog, Record>>(std::move(dialog));
}

}  // namespace

std::unique_ptr<IMvrOptionDlg> CreateOptionDlg(const MvrOptionDlgRequest& request) {
  // Without a parameter block or a record, no dialog is made and callers get null, as they do for
  // an unknown funcId.
  if (request.block == nullptr || request.record == nullptr) return nullptr;
  switch (request.funcId) {
    case 3:
    case 4:
    case 5: return Make<TDepthOptDlg, tag_DEPTHPRM>(request);
    // The channel mixer also gets the request's channel count.
    case 8: return Make<TChMixerOptDlg, tag_CHMIXPRM>(request, int32_t{request.channels});
    case 9: return Make<TMonoOptDlg, tag_MONOPRM>(request);
    case 11: return Make<TAveOptDlg, tag_AVEPRM>(request);
    case 12:
    case 13:
    case 14: return Make<TRankOptDlg, tag_RANKPRM>(request);
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22: return Make<TEdgeOptDlg, tag_EDGEPRM>(request);
    case 26: return Make<TMorphOptDlg, tag_MORPHPRM>(request);
    case 27: return Make<TCustomOptDlg, tag_CUSTOMPRM>(request);
    case 28: return Make<TReCanvasOptDlg, tag_RECANVASPRM>(request);
    case 29: return Make<TDeInterlaceOptDlg, tag_DEINTERPRM>(request);
    case 30:
    case 31:
    case 32:
    // Four functions share the coordinate dialog and are told apart by the request's mode.
    // Function 34 reads the same record type with the affine dialog.
    case 33: return Make<TCoordinateOptDlg, tag_AFFINEPRM>(request, int32_t{request.mode});
    case 34: return Make<TAffineOptDlg, tag_AFFINEPRM>(request);
    case 37: return Make<TAnalyLocOptDlg, tag_ANALYLOCPRM>(request);
    case 38: return Make<TAnalyColOptDlg, tag_ANALYCOLPRM>(request);
    default: return nullptr;
  }
}
