// Check-box and list helpers with the semantics the forms rely on.
#include "ui/Controls.h"

namespace brisora {

bool IsChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

void SetChecked(HWND dialog, int id, bool checked) {
    // An unchanged state sends nothing, so the click handler runs only on a real change.
    if (IsChecked(dialog, id) == checked) return;
    CheckDlgButton(dialog, id, checked ? BST_CHECKED : BST_UNCHECKED);
    // Sent, not posted, so the handler has run before SetChecked returns.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void SetListSelection(HWND dialog, int id, int index) { SendDlgItemMessageA(dialog, id, LB_SETCURSEL, index, 0); }

void SetComboSelection(HWND dialog, int id, int index) { SendDlgItemMessageA(dialog, id, CB_SETCURSEL, index, 0); }

}  // namespace brisora
