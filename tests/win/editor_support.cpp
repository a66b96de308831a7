// Helpers of the editor's dialog tests.
#include "editor_support.h"

#include "platform/CacheFolders.h"
#include "platform/FileSystem.h"

namespace brisora::wintest {

// Polls for a window of the standard dialog class "#32770" with exactly this title, 500 times with
// a 10 ms sleep between tries. A dialog that already exists but is still hidden counts as not
// there yet, so a caller only gets a window that is up.
HWND WaitForDialog(const char* title) {
    for (int i = 0; i < 500; ++i) {
        if (HWND window = FindWindowA("#32770", title); window && IsWindowVisible(window)) return window;
        Sleep(10);
    }
    return nullptr;
}

bool WaitGone(HWND window) {
    // The loop stops as soon as the window is destroyed. The final IsWindow check alone decides
    // the result, so a window that goes during the last sleep still gives true.
    for (int i = 0; i < 500 && IsWindow(window); ++i) Sleep(10);
    return !IsWindow(window);
}

std::vector<std::string> ListRows(HWND list) {
    std::vector<std::string> rows;
    const auto count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // The buffer holds the reported length plus one for the terminator that LB_GETTEXT writes;
        // a row "abc" gets 4 bytes.
        std::string row(static_cast<size_t>(SendMessageA(list, LB_GETTEXTLEN, i, 0)) + 1, '\0');
        // LB_GETTEXT returns the number of characters copied without the terminator, so resizing
        // to it drops the trailing zero.
        row.resize(static_cast<size_t>(SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(row.data()))));
        rows.push_back(row);
    }
    return rows;
}

int ListSelection(HWND list) { return static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0)); }
int ComboSelection(HWND combo) { return static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0)); }

void UserSelectsRow(HWND list, int row) {
    SendMessageA(list, LB_SETCURSEL, row, 0);
    // LB_SETCURSEL changes the selection without notifying anyone, so the parent's WM_COMMAND with
    // LBN_SELCHANGE is sent by hand, as a click would produce it.
    SendMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

void UserSelectsComboItem(HWND combo, int item) {
    SendMessageA(combo, CB_SETCURSEL, item, 0);
    SendMessageA(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

void UserDoubleClicks(HWND list) {
    // Only the notification is sent and the selection is left as it is, so a caller picks the row
    // first with UserSelectsRow.
    SendMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
}

void SetText(HWND window, const std::string& text) { SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())); }

TraceOpenServices SystemOpening(IShell& shell) { return {shell, SystemFileSystem(), UrlCacheFolders()}; }

CacheFindHandle WalkNotingCache::FindFirstEntry(const char* pattern, uint32_t filter, int64_t groupId,
                                                CacheEntryBuffer* buffer, uint32_t* size) {
    // A null pattern is noted as "(all)", so it can be stored and compared like any other pattern.
    const std::string name = pattern ? pattern : "(all)";
    // Only a pattern that differs from the last one noted starts a new walk. The sequence A, A, B,
    // A gives three walks.
    if (walks.empty() || walks.back() != name) {
        walks.push_back(name);
        // Checked only when a walk starts. One walk without a "TSplashWindow" window clears the
        // flag for good, since nothing sets it back.
        if (!FindWindowA("TSplashWindow", nullptr)) waitWindowUpAtEveryWalk = false;
    }
    return FCache.FindFirstEntry(pattern, filter, groupId, buffer, size);
}

}  // namespace brisora::wintest
