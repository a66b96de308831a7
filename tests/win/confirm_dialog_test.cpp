// The confirmation driven from inside its modal loop: the answers, the full file list, the
// design size, and coming to the front with the focus.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "dialogs/RemoveFilesConfirmDlg.h"
#include "ui/Application.h"
#include "win/WindowDriver.h"

namespace brisora {
namespace {

constexpr char kCaption[] = "Are you sure to secure delete these files?";
constexpr int kFiles = 1001;

struct AnswerCase {
    const char* name;
    void (*answer)(HWND form);
    bool expected;
};

const AnswerCase kAnswers[] = {
    {"Yes", [](HWND form) { PostMessageA(GetDlgItem(form, IDOK), BM_CLICK, 0, 0); }, true},
    {"No", [](HWND form) { PostMessageA(GetDlgItem(form, IDCANCEL), BM_CLICK, 0, 0); }, false},
    {"Enter on Yes", [](HWND form) { PostMessageA(GetDlgItem(form, IDOK), WM_KEYDOWN, VK_RETURN, 0); }, true},
    {"Escape in the text box",
     [](HWND form) {
         HWND box = GetDlgItem(form, kFiles);
         PostMessageA(box, WM_CHAR, 'x', 0);  // typing there changes no answer
         PostMessageA(box, WM_KEYDOWN, VK_ESCAPE, 0);
     },
     false},
    {"Enter in the text box is a line break, then No",
     [](HWND form) {
         PostMessageA(GetDlgItem(form, kFiles), WM_KEYDOWN, VK_RETURN, 0);  // must not answer "Yes"
         Sleep(300);  // the answer is given once: a "Yes" from Enter would already have ended it
         PostMessageA(GetDlgItem(form, IDCANCEL), BM_CLICK, 0, 0);
     },
     false},
    {"close box", [](HWND form) { PostMessageA(form, WM_SYSCOMMAND, SC_CLOSE, 0); }, false},
};

class ConfirmAnswer : public testing::TestWithParam<AnswerCase> {};

TEST_P(ConfirmAnswer, ReturnsTrueOnlyForYes) {
    test::TWindowDriver driver(kCaption, GetParam().answer);
    const bool answer = ConfirmSecureDelete("C:\\a\\one.htm\r\nC:\\b.gif");
    EXPECT_TRUE(driver.Found());
    EXPECT_FALSE(driver.Stuck());
    EXPECT_EQ(answer, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Answers, ConfirmAnswer, testing::ValuesIn(kAnswers), [](const testing::TestParamInfo<AnswerCase>& p) {
    return test::CaseName(p.param.name);
});

TEST(ConfirmDialog, ShowsSeveralHundredPathsInFullAtTheDesignSizeInFront) {
    // Several hundred long paths: 600 of them, some 80,000 characters.
    std::string given, shown;
    for (int i = 0; i < 600; ++i) {
        const std::string path = "C:\\users\\someone\\AppData\\Local\\Microsoft\\Windows\\INetCache\\Content.IE5\\"
                                 "ABCD1234\\a-rather-long-file-name-of-a-cached-page-" + std::to_string(i) + "[1].htm";
        given += path + "\n";  // plain line feeds become line breaks in the box
        shown += path + "\r\n";
    }
    bool restored = false;
    SetApplicationRestore([&] { restored = true; });

    std::string text, caption;
    LONG_PTR style = 0, exStyle = 0;
    RECT client{};
    GUITHREADINFO focus{};
    focus.cbSize = sizeof focus;
    HWND foreground = nullptr, form = nullptr, box = nullptr;
    test::TWindowDriver driver(kCaption, [&](HWND window) {
        form = window;
        Sleep(300);  // the show handler runs once the window is up
        box = GetDlgItem(window, kFiles);
        text = test::WindowText(box);
        caption = test::WindowText(window);
        style = GetWindowLongPtrA(box, GWL_STYLE);
        exStyle = GetWindowLongPtrA(window, GWL_EXSTYLE);
        GetClientRect(window, &client);
        foreground = GetForegroundWindow();
        GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &focus);
        PostMessageA(GetDlgItem(window, IDCANCEL), BM_CLICK, 0, 0);
    });
    EXPECT_FALSE(ConfirmSecureDelete(given));
    SetApplicationRestore(nullptr);
    ASSERT_TRUE(driver.Found());

    EXPECT_EQ(caption, kCaption);
    EXPECT_EQ(text.size(), shown.size());
    EXPECT_TRUE(text == shown) << "the box does not hold the list as given";
    EXPECT_EQ(style & (WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY), WS_VSCROLL | WS_HSCROLL | ES_MULTILINE);
    EXPECT_TRUE(exStyle & WS_EX_TOPMOST);

    // Designed as 578 x 304 pixels at 120 pixels per inch, scaled to the screen. Dialog units
    // follow the font's real metrics: Wine's stand-in for "MS Sans Serif" 8 is a pixel lower
    // than the Windows font (12 against 13), so the height may come out 8 % short.
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    EXPECT_NEAR(client.right, 578.0 * dpi / 120, 578.0 * dpi / 120 * 0.03);
    EXPECT_NEAR(client.bottom, 304.0 * dpi / 120, 304.0 * dpi / 120 * 0.09);

    EXPECT_TRUE(restored) << "the application was not restored from the tray";
    EXPECT_EQ(foreground, form);
    EXPECT_EQ(focus.hwndActive, form);
    EXPECT_EQ(focus.hwndFocus, box);
}

}  // namespace
}  // namespace brisora
