// The control semantics the forms rely on: setting a check box from code runs its click
// handler exactly when the state changes; selecting a list item from code runs no handler.
#pragma once

#include <windows.h>

namespace brisora {

bool IsChecked(HWND dialog, int id);

// Sets the check box `id` of `dialog`; when its state changes, the dialog receives the same
// BN_CLICKED command as for a click, so its click handler runs (behind the dialog's boundary).
void SetChecked(HWND dialog, int id, bool checked);

// Selects item `index` (-1: none) of a list box or a drop-down list. The system sends no
// selection notification for these, so no handler runs.
void SetListSelection(HWND dialog, int id, int index);
void SetComboSelection(HWND dialog, int id, int index);

}  // namespace brisora
