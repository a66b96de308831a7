// Actions and the controls, menus, shortcuts and tool tips that follow them.
#include "ui/Action.h"

#include <commctrl.h>

namespace brisora {

TAction::TAction(int id, std::string caption, std::string hint, TShortcut shortcut)
    : FId(id), FCaption(std::move(caption)), FHint(std::move(hint)), FShortcut(std::move(shortcut)) {}

// The bound controls follow at once through Update. Menus do not: AppendTo reads the state only
// when an item is appended.
void TAction::SetChecked(bool checked) {
    FChecked = checked;
    Update();
}

void TAction::SetEnabled(bool enabled) {
    FEnabled = enabled;
    Update();
}

// A disabled action, or one with no handler, returns false. An exception from OnExecute passes on
// to the caller.
bool TAction::Execute() {
    if (!FEnabled || !OnExecute) return false;
    OnExecute();
    return true;
}

// The caption is written once, here; Update then applies the current enabled and check state to
// the new control.
void TAction::Bind(HWND control) {
    FControls.push_back(control);
    SetWindowTextA(control, FCaption.c_str());
    Update();
}

void TAction::AppendTo(HMENU menu) const {
    std::string text = FCaption;
    if (!FShortcut.text.empty()) text += "\t" + FShortcut.text;
    const UINT flags = MF_STRING | (FChecked ? MF_CHECKED : MF_UNCHECKED) | (FEnabled ? MF_ENABLED : MF_GRAYED);
    AppendMenuA(menu, flags, static_cast<UINT_PTR>(FId), text.c_str());
}

void TAction::Update() const {
    for (HWND control : FControls) {
        // A destroyed control stays in the list but is skipped.
        if (!IsWindow(control)) continue;
        EnableWindow(control, FEnabled);
        // Only plain and automatic check boxes get the check mark; other buttons follow just the
        // enabled state.
        const LONG_PTR type = GetWindowLongPtrA(control, GWL_STYLE) & BS_TYPEMASK;
        if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX)
            SendMessageA(control, BM_SETCHECK, FChecked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

HACCEL CreateActionAccelerators(const std::vector<const TAction*>& actions) {
    std::vector<ACCEL> table;
    for (const TAction* action : actions) {
        // Key 0 means no shortcut, so the action gets no accelerator entry.
        if (action->Shortcut().key == 0) continue;
        table.push_back({static_cast<BYTE>(FVIRTKEY | action->Shortcut().modifiers), action->Shortcut().key,
                         static_cast<WORD>(action->Id())});
    }
    // With no shortcuts at all, no table is created and nullptr is returned.
    return table.empty() ? nullptr : CreateAcceleratorTableA(table.data(), static_cast<int>(table.size()));
}

void AddActionToolTips(HWND window, const std::vector<std::pair<HWND, const TAction*>>& bindings) {
    // The tool tip window belongs to `window` and goes with it.
    HWND tips = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    if (!tips) return;
    for (const auto& [control, action] : bindings) {
        if (action->Hint().empty()) continue;
        TOOLINFOA tool{};
        tool.cbSize = TTTOOLINFOA_V1_SIZE;
        // TTF_IDISHWND makes uId the control's handle, and TTF_SUBCLASS lets the tool tip see the
        // control's mouse messages without relaying them.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = window;
        tool.uId = reinterpret_cast<UINT_PTR>(control);
        tool.lpszText = const_cast<char*>(action->Hint().c_str());  // copied by the control
        SendMessageA(tips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

}  // namespace brisora
