// The setup wizard, shown modally over `owner`.
#pragma once

#include <windows.h>

namespace brisora {

void ShowSetupWizard(HWND owner);

}  // namespace brisora
