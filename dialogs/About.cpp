// TfmAbout: name, systems and version, the web and mail links, and the legal notice.
#include "dialogs/About.h"

#include "platform/Shell.h"
#include "resources/resource.h"
#include "store/Options.h"
#include "ui/Application.h"
#include "ui/Dialog.h"
#include "ui/GdiHandle.h"

namespace brisora {

namespace {

// Set over the label when the dialog starts.
constexpr char Label2Text[] = "For comments, bug reports and suggestions \r\nplease write here :";
constexpr char LegalNotice[] =
    "This program is provided \"as is\", without warranty of any kind, express\r\n"
    "or implied. In no event shall the authors be liable for any claim, damages\r\n"
    "or other liability arising from the use of the program.\r\n"
    "Wiped files can not be brought back: check the 'black' list and the\r\n"
    "security level before you remove traces.";

// The program's shared way to open a document or address (the main window is its owner).
void ShellOpenLink(HWND /*owner*/, const std::string& target) { ShellOpen(target); }

// A function-local static, so SetAboutLinkOpener can replace the opener, and every click calls
// whichever opener is current.
TLinkOpener& LinkOpener() {
    static TLinkOpener opener = ShellOpenLink;
    return opener;
}

class TfmAbout final : public TDialog {
public:
    explicit TfmAbout(HWND owner) : FOwner(owner) {}

    void Execute() { ShowModal(MAKEINTRESOURCEA(IDD_ABOUT), FOwner); }

protected:
    // The font is made first because FitLinksToText measures with FLinkFont, and the link texts
    // must be set before it runs.
    bool OnInitDialog() override {
        FLinkFont = LinkFont();
        for (int id : {IDC_ABOUT_WEBLINK, IDC_ABOUT_MAILLINK}) SendMessageA(Item(id), WM_SETFONT, reinterpret_cast<WPARAM>(FLinkFont.get()), FALSE);
        // LinkLabel2Click reads these tags: 0 opens the link's text as an address, and 1 opens it
        // with "mailto:" in front.
        SetWindowLongPtrA(Item(IDC_ABOUT_WEBLINK), GWLP_USERDATA, 0);  // the links' tags
        SetWindowLongPtrA(Item(IDC_ABOUT_MAILLINK), GWLP_USERDATA, 1);
        SetItemText(IDC_ABOUT_WEBLINK, AboutWebAddress);
        SetItemText(IDC_ABOUT_MAILLINK, AboutMailAddress);
        SetItemText(IDC_ABOUT_LEGAL, LegalNotice);
        SetItemText(IDC_ABOUT_LABEL2, Label2Text);
        FitLinksToText();
        FormCreate();
        return true;  // the focus goes to "O&K", first in the tab order
    }

    bool OnCommand(int id, int code) override {
        switch (id) {
            case IDOK:
                OKButtonClick();
                return true;
            case IDCANCEL:  // Esc from any control, and the close box
                EndModal(IDCANCEL);
                return true;
            case IDC_ABOUT_WEBLINK:
            case IDC_ABOUT_MAILLINK:
                // Only a click opens a link; the links' other notifications are still reported as
                // handled.
                if (code == STN_CLICKED) LinkLabel2Click(Item(id));
                return true;
            default:
                return false;
        }
    }

    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override {
        // For this message the dialog returns the background brush through result;
        // GetSysColorBrush gives a system brush, which is never deleted.
        if (message == WM_CTLCOLORSTATIC && IsLink(reinterpret_cast<HWND>(lParam))) {
            // The links in the active caption's colour on the dialog's own background.
            HDC dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, GetSysColor(COLOR_ACTIVECAPTION));
            SetBkMode(dc, TRANSPARENT);
            result = reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
            return true;
        }
        if (message == WM_SETCURSOR) {
            const HWND over = reinterpret_cast<HWND>(wParam);
            // The icon gets the hand cursor as well as the two links.
            if (!IsLink(over) && over != Item(IDC_ABOUT_ICON)) return false;
            SetCursor(LoadCursorA(nullptr, IDC_HAND));
            // A dialog procedure passes a message's result through DWLP_MSGRESULT; TRUE keeps the
            // default handling from setting the arrow cursor again.
            SetWindowLongPtrA(Handle(), DWLP_MSGRESULT, TRUE);
            result = TRUE;
            return true;
        }
        return false;
    }

private:
    bool IsLink(HWND control) const { return control == Item(IDC_ABOUT_WEBLINK) || control == Item(IDC_ABOUT_MAILLINK); }

    void FormCreate() {
        SendMessageA(Item(IDC_ABOUT_ICON), STM_SETICON, reinterpret_cast<WPARAM>(ApplicationIcon(32)), 0);
        // The version comes from Options.Version as it stands when the dialog opens.
        std::string version = std::string(kApplicationTitle) + " for Windows 9x/NT/2000";
        version += "\nVersion " + Options.Version + "\n";
        version += AboutNoticeLine;
        SetItemText(IDC_ABOUT_VERSION, version);
    }

    void OKButtonClick() { EndModal(IDOK); }

    // Serves both links, by the tag of the one clicked.
    void LinkLabel2Click(HWND link) {
        // GetWindowTextA cuts text beyond 255 characters and keeps the buffer NUL-terminated.
        char text[256] = {};
        GetWindowTextA(link, text, sizeof text);
        // A link with any other tag opens nothing.
        switch (GetWindowLongPtrA(link, GWLP_USERDATA)) {
            case 0:
                LinkOpener()(FOwner, text);
                break;
            case 1:
                LinkOpener()(FOwner, std::string("mailto:") + text);
                break;
            default:
                break;
        }
    }

    // A link reacts where its text is, not across the whole row.
    void FitLinksToText() {
        // Measures with the bold, underlined link font selected into the dialog's DC, then puts
        // the old font back before releasing the DC.
        HDC dc = GetDC(Handle());
        const HGDIOBJ old = SelectObject(dc, FLinkFont.get());
        for (int id : {IDC_ABOUT_WEBLINK, IDC_ABOUT_MAILLINK}) {
            char text[256] = {};
            GetWindowTextA(Item(id), text, sizeof text);
            SIZE extent{};
            GetTextExtentPoint32A(dc, text, lstrlenA(text), &extent);
            RECT r{};
            GetWindowRect(Item(id), &r);
            // The new width is the text width plus 2 pixels, so a text 120 pixels wide gives 122;
            // the height, position and Z order stay as they are.
            SetWindowPos(Item(id), nullptr, 0, 0, extent.cx + 2, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        SelectObject(dc, old);
        ReleaseDC(Handle(), dc);
    }

    // A copy of the dialog's own font, bold and underlined; FLinkFont owns it for the life of the
    // dialog object, which outlasts the modal run that uses it.
    UniqueFont LinkFont() const {
        LOGFONTA font{};
        GetObjectA(reinterpret_cast<HFONT>(SendMessageA(Handle(), WM_GETFONT, 0, 0)), sizeof font, &font);
        font.lfWeight = FW_BOLD;
        font.lfUnderline = TRUE;
        return UniqueFont(CreateFontIndirectA(&font));
    }

    // The owner of the modal box, also passed to the link opener on every click.
    HWND FOwner;
    UniqueFont FLinkFont;
};

}  // namespace

// A null opener brings back the shell opener, so LinkOpener is never left without one.
void SetAboutLinkOpener(TLinkOpener opener) { LinkOpener() = opener ? opener : ShellOpenLink; }

// Blocks until the box is closed; the form lives on the stack for the whole modal run.
void ShowAboutBox(HWND owner) {
    TfmAbout form(owner);
    form.Execute();
}

}  // namespace brisora
