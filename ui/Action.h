// Actions: one object per command with its caption, hint, shortcut, check mark and enabled
// state; the buttons and check boxes bound to it follow its state, and menus are built from it.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace brisora {

struct TShortcut {
    BYTE modifiers = 0;  // FSHIFT, FALT, FCONTROL
    WORD key = 0;        // a virtual key; 0: none
    std::string text;    // as menus show it: "Shift+Del"
};

class TAction {
public:
    TAction(int id, std::string caption, std::string hint = {}, TShortcut shortcut = {});
    TAction(const TAction&) = delete;
    TAction& operator=(const TAction&) = delete;

    int Id() const { return FId; }
    const std::string& Caption() const { return FCaption; }
    const std::string& Hint() const { return FHint; }
    const TShortcut& Shortcut() const { return FShortcut; }

    bool Checked() const { return FChecked; }
    void SetChecked(bool checked);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);

    // What executing the action does; it may throw (the caller's boundary reports it).
    std::function<void()> OnExecute;
    // Runs OnExecute when the action is enabled; false when it did nothing.
    bool Execute();

    // A button or check box that shows the caption and follows the enabled state (and, for a
    // check box, the check mark). Its clicks reach the action through the owner's commands.
    void Bind(HWND control);
    // Appends a menu item for the action: caption, shortcut text, check mark, enabled state.
    void AppendTo(HMENU menu) const;

private:
    void Update() const;

    int FId;
    std::string FCaption;
    std::string FHint;
    TShortcut FShortcut;
    bool FChecked = false;
    bool FEnabled = true;
    std::vector<HWND> FControls;
};

// An accelerator table of the actions' shortcuts, each sending the action's id as a command.
HACCEL CreateActionAccelerators(const std::vector<const TAction*>& actions);

// A tool tip on every bound control of an action that has a hint (owned by `window`).
void AddActionToolTips(HWND window, const std::vector<std::pair<HWND, const TAction*>>& bindings);

}  // namespace brisora
