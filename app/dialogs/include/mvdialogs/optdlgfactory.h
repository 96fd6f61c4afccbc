// The option dialogs as the document asks for them: the dialog of a
// function, created for one run with the run's records and caption.
#pragma once
#include <memory>

#include "mv/export.h"
#include "mvdocument/docservices.h"

// The function's dialog, filled from the request's records; null for a
// function without one (it then runs with its stored parameters).
MV_CLASS_EXPORT std::unique_ptr<IMvrOptionDlg> CreateOptionDlg(const MvrOptionDlgRequest& request);
