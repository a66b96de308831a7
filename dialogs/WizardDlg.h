// The setup wizard, shown modally over `owner`.
#pragma once

#include <windows.h>

#include <functional>

namespace brisora {

// "Finish" takes the choices over into the settings (no save); "&Cancel", Esc and the close box
// take nothing over. "Set up 'black' list..." saves the choices and opens the black list editor.
void ShowSetupWizard(HWND owner);
// The same with `blackListEditor` in place of the black list editor (tests); it gets the wizard
// as its owner.
void ShowSetupWizard(HWND owner, const std::function<void(HWND)>& blackListEditor);

}  // namespace brisora
