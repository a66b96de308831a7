// The setup wizard, shown modally over `owner`: not built yet, the command does nothing.
#include "dialogs/WizardDlg.h"

namespace brisora {

void ShowSetupWizard(HWND /*owner*/) {}

}  // namespace brisora
