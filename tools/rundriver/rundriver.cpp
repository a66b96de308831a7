// Drives a running brisora.exe from outside, one step per call, for scripts/run and
// scripts/screenshots:
//   rundriver show [RECTFILE]   a click on the tray icon: the main window shows
//   rundriver menu RECTFILE     a right click on the tray icon: the tray menu opens at the cursor
//   rundriver close-menu        Escape closes the tray menu
//   rundriver confirm RECTFILE  a clean request: waits for the confirmation
//   rundriver yes RECTFILE      answers Yes, waits for the progress window a few files in, and
//                               freezes the program there so that it can be photographed
//   rundriver resume            lets the program go on and waits until the clean has ended
//   rundriver exit              "Exit", as the user chooses it
// RECTFILE receives "x y width height" of the window in question (screen pixels).
// Exit code 0 when the step was done, 1 when the program did not get there in time, 2 for usage.
#include <windows.h>
#include <shellapi.h>
#include <commctrl.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// The main window's command ids and private messages, as any other process sends them.
constexpr UINT kWmCleanNow = WM_USER + 154;
constexpr UINT kWmTrayNotify = WM_APP + 1;
constexpr int kIdCleanNow = 210, kIdSilentMode = 214, kIdExit = 217;
constexpr int kIdFilesBar = 11;  // the progress window's files bar
constexpr char kConfirmTitle[] = "Are you sure to secure delete these files?";
// Files removed before the progress window is photographed: its bar and counter have moved.
constexpr int kFilesBeforePhoto = 3;

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

template <class Condition>
bool WaitFor(Condition condition, DWORD milliseconds = 20000) {
    for (DWORD waited = 0; waited < milliseconds; waited += 50) {
        if (condition()) return true;
        Sleep(50);
    }
    return condition();
}

std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string TitleOf(HWND window) {
    char title[256] = {};
    GetWindowTextA(window, title, sizeof title);
    return title;
}

DWORD ProcessOf(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process;
}

// The first top-level window that `matches`.
template <class Match>
HWND FindTopLevel(Match matches) {
    struct Search {
        Match& matches;
        HWND found;
    } search{matches, nullptr};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            if (!s.matches(window)) return TRUE;
            s.found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The main window: the dialog titled "Brisora" with "Remove traces now!".
HWND MainWindow() {
    return FindTopLevel([](HWND window) {
        return ClassOf(window) == "#32770" && TitleOf(window) == "Brisora" && GetDlgItem(window, kIdCleanNow);
    });
}

// A visible top-level window of the main window's process besides the main window itself.
template <class Match>
HWND VisibleWindowOfProgram(HWND main, Match matches) {
    const DWORD process = ProcessOf(main);
    return FindTopLevel([&](HWND window) {
        return window != main && ProcessOf(window) == process && IsWindowVisible(window) && matches(window);
    });
}

HWND ConfirmationOf(HWND main) {
    return VisibleWindowOfProgram(main, [](HWND window) {
        return ClassOf(window) == "#32770" && TitleOf(window) == kConfirmTitle;
    });
}

HWND ProgressWindowOf(HWND main) {
    return VisibleWindowOfProgram(main, [](HWND window) {
        HWND bar = GetDlgItem(window, kIdFilesBar);
        return ClassOf(window) == "#32770" && bar && ClassOf(bar) == PROGRESS_CLASSA;
    });
}

HWND MenuOf(HWND main) {
    return VisibleWindowOfProgram(main, [](HWND window) { return ClassOf(window) == "#32768"; });
}

bool WriteRect(const char* path, HWND window) {
    RECT r{};
    if (!GetWindowRect(window, &r)) return false;
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    std::fprintf(file, "%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
    return std::fclose(file) == 0;
}

int Fail(const char* what) {
    std::fprintf(stderr, "rundriver: %s\n", what);
    return 1;
}

// The program's user-interface thread (the main window's, which also runs the clean).
UniqueHandle ProgramThread(HWND main) {
    const DWORD thread = GetWindowThreadProcessId(main, nullptr);
    return UniqueHandle(OpenThread(THREAD_SUSPEND_RESUME, FALSE, thread));
}

// Gives the window time to be painted and shown on the screen before it is photographed.
void LetPaint() { Sleep(700); }

int Show(HWND main, const char* rectFile) {
    // For a photograph: a cursor left over a button would show its tool tip.
    if (rectFile) SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    // Both callback shapes: the program acts on the one of the version its shell took.
    PostMessageA(main, kWmTrayNotify, 0, WM_LBUTTONUP);
    PostMessageA(main, kWmTrayNotify, 0, MAKELPARAM(NIN_SELECT, 1));
    if (!WaitFor([&] { return IsWindowVisible(main) != FALSE; })) return Fail("the main window did not show");
    LetPaint();
    if (rectFile && !WriteRect(rectFile, main)) return Fail("cannot write the rectangle file");
    return 0;
}

int Menu(HWND main, const char* rectFile) {
    // The menu opens at the cursor: just right of the main window's top, as if the icon sat there.
    RECT r{};
    GetWindowRect(main, &r);
    SetCursorPos(r.right + 24, r.top);
    PostMessageA(main, kWmTrayNotify, 0, WM_RBUTTONUP);
    PostMessageA(main, kWmTrayNotify, MAKEWPARAM(r.right + 24, r.top), MAKELPARAM(WM_CONTEXTMENU, 1));
    HWND menu = nullptr;
    if (!WaitFor([&] { return (menu = MenuOf(main)) != nullptr; })) return Fail("the tray menu did not open");
    LetPaint();
    return WriteRect(rectFile, menu) ? 0 : Fail("cannot write the rectangle file");
}

int CloseMenu(HWND main) {
    // The menu's loop runs in the program's thread and takes the keys posted to that thread.
    PostMessageA(main, WM_KEYDOWN, VK_ESCAPE, 0);
    return WaitFor([&] { return MenuOf(main) == nullptr; }) ? 0 : Fail("the tray menu stayed open");
}

int Confirm(HWND main, const char* rectFile) {
    PostMessageA(main, kWmCleanNow, 0, 0);
    HWND confirmation = nullptr;
    if (!WaitFor([&] { return (confirmation = ConfirmationOf(main)) != nullptr; }))
        return Fail("no confirmation came (nothing to remove?)");
    LetPaint();
    return WriteRect(rectFile, confirmation) ? 0 : Fail("cannot write the rectangle file");
}

int Yes(HWND main, const char* rectFile) {
    HWND confirmation = ConfirmationOf(main);
    if (!confirmation) return Fail("no confirmation is open");
    PostMessageA(confirmation, WM_COMMAND, IDOK, 0);
    UniqueHandle thread = ProgramThread(main);
    if (!thread) return Fail("cannot open the program's thread");
    HWND progress = nullptr;
    const bool reached = WaitFor([&] {
        progress = ProgressWindowOf(main);
        DWORD_PTR position = 0;
        return progress &&
               SendMessageTimeoutA(GetDlgItem(progress, kIdFilesBar), PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 1000,
                                   &position) &&
               position >= kFilesBeforePhoto;
    });
    if (!reached) return Fail("the progress window did not come");
    // The clean waits between files in the program's one thread: held there, the window stays
    // as it is on the screen until "resume".
    if (SuspendThread(thread.get()) == static_cast<DWORD>(-1)) return Fail("cannot hold the program");
    if (!IsWindowVisible(progress) || !WriteRect(rectFile, progress)) {
        ResumeThread(thread.get());
        return Fail("the progress window went before it was held");
    }
    return 0;
}

int Resume(HWND main) {
    UniqueHandle thread = ProgramThread(main);
    if (!thread) return Fail("cannot open the program's thread");
    if (ResumeThread(thread.get()) == static_cast<DWORD>(-1)) return Fail("cannot let the program go on");
    // Idle again: no progress window, and "Remove traces now!" enabled.
    const bool ended = WaitFor([&] {
        return !ProgressWindowOf(main) && !ConfirmationOf(main) && IsWindowEnabled(GetDlgItem(main, kIdCleanNow));
    }, 120000);
    return ended ? 0 : Fail("the clean did not end");
}

// The shell's notification on the screen: Wine's tray draws it as a balloon tool tip.
HWND VisibleBalloon() {
    HWND found = nullptr;
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            if (ClassOf(window) != TOOLTIPS_CLASSA || !IsWindowVisible(window) ||
                !(GetWindowLongA(window, GWL_STYLE) & TTS_BALLOON))
                return TRUE;
            *reinterpret_cast<HWND*>(data) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// A silent clean started as the user starts it ("Remove traces now!" with dialogs silenced for
// it), and the notification that follows; the silent mode is set back afterwards.
int Notify(HWND main, const char* rectFile) {
    // Without a window manager's tray Wine shows its own tray window at the screen's corner, and
    // the balloon above it would leave the screen: the tray window goes to the middle first.
    if (HWND tray = FindWindowA("__winex11_standalone_tray", nullptr))
        SetWindowPos(tray, nullptr, GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PostMessageA(main, WM_COMMAND, kIdSilentMode, 0);
    PostMessageA(main, WM_COMMAND, kIdCleanNow, 0);
    HWND balloon = nullptr;
    const bool shown = WaitFor([&] { return (balloon = VisibleBalloon()) != nullptr; }, 60000);
    PostMessageA(main, WM_COMMAND, kIdSilentMode, 0);
    if (!shown) return Fail("no notification came");
    Sleep(2000);  // Wine's balloon grows to its size after it first shows
    LetPaint();
    return WriteRect(rectFile, balloon) ? 0 : Fail("cannot write the rectangle file");
}

int Exit(HWND main) {
    PostMessageA(main, WM_COMMAND, kIdExit, 0);
    return WaitFor([] { return MainWindow() == nullptr; }) ? 0 : Fail("the program did not end");
}

int Usage() {
    std::fprintf(stderr,
                 "usage: rundriver show [RECTFILE] | menu RECTFILE | close-menu | confirm RECTFILE |"
                 " yes RECTFILE | resume | notify RECTFILE | exit\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) return Usage();
    const std::string step = argv[1];
    const char* rectFile = argc == 3 ? argv[2] : nullptr;
    const bool needsRect = step == "menu" || step == "confirm" || step == "yes" || step == "notify";
    if (needsRect && !rectFile) return Usage();

    HWND main = nullptr;
    if (!WaitFor([&] { return (main = MainWindow()) != nullptr; })) return Fail("brisora.exe's main window not found");
    if (step == "show") return Show(main, rectFile);
    if (step == "menu") return Menu(main, rectFile);
    if (step == "close-menu") return CloseMenu(main);
    if (step == "confirm") return Confirm(main, rectFile);
    if (step == "yes") return Yes(main, rectFile);
    if (step == "resume") return Resume(main);
    if (step == "notify") return Notify(main, rectFile);
    if (step == "exit") return Exit(main);
    return Usage();
}
