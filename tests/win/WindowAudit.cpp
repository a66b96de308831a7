// The window audit: mnemonics, tab order against the layout, window texts and caption fit.
#include "win/WindowAudit.h"

#include <algorithm>
#include <cctype>
#include <functional>

namespace brisora::test {

namespace {

// Class names longer than 63 characters are cut; a failed call leaves the zeroed buffer, so the
// result is empty.
std::string ClassOf(HWND control) {
    char name[64] = {};
    GetClassNameA(control, name, sizeof name);
    return name;
}

std::string TextOf(HWND control) {
    const int length = GetWindowTextLengthA(control);
    // Room for the terminator is reserved, then the string is cut to the count actually copied,
    // which also drops the terminator.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(control, text.data(), length + 1)));
    return text;
}

LONG StyleOf(HWND control) { return GetWindowLongA(control, GWL_STYLE); }
int IdOf(HWND control) { return GetDlgCtrlID(control); }

RECT ScreenRect(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    return r;
}

// Visible as the keyboard sees it: the control and every parent up to the audited window.
bool ShownIn(HWND control, HWND window) {
    // The audited window's own style is never checked; the walk also ends at a null parent, which
    // counts as shown.
    for (HWND w = control; w && w != window; w = GetParent(w))
        if (!(StyleOf(w) & WS_VISIBLE)) return false;
    return true;
}

std::vector<HWND> Descendants(HWND window) {
    std::vector<HWND> all;
    // EnumChildWindows also walks grandchildren, so controls on pages and panels are included; the
    // callback returns TRUE to keep the enumeration going.
    EnumChildWindows(
        window,
        [](HWND child, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    return all;
}

// The kinds of controls that show a caption of their own.
enum class TextKind { None, PushButton, CheckBox, GroupBox, Static, OwnerDrawn };

TextKind KindOf(HWND control) {
    const std::string cls = ClassOf(control);
    const LONG style = StyleOf(control);
    if (lstrcmpiA(cls.c_str(), "Button") == 0) {
        switch (style & BS_TYPEMASK) {
            case BS_PUSHBUTTON:
            case BS_DEFPUSHBUTTON:
                return TextKind::PushButton;
            case BS_CHECKBOX:
            case BS_AUTOCHECKBOX:
            case BS_3STATE:
            case BS_AUTO3STATE:
            // Radio buttons are measured like check boxes: a mark followed by the caption.
            case BS_RADIOBUTTON:
            case BS_AUTORADIOBUTTON:
                return TextKind::CheckBox;
            case BS_GROUPBOX:
                return TextKind::GroupBox;
            case BS_OWNERDRAW:
                return TextKind::OwnerDrawn;
            default:
                return TextKind::None;
        }
    }
    if (lstrcmpiA(cls.c_str(), "Static") == 0) {
        switch (style & SS_TYPEMASK) {
            case SS_LEFT:
            case SS_CENTER:
            case SS_RIGHT:
            case SS_LEFTNOWORDWRAP:
            case SS_SIMPLE:
                return TextKind::Static;
            case SS_OWNERDRAW:
                return TextKind::OwnerDrawn;
            default:
                return TextKind::None;  // icons, bitmaps, frames and separator lines
        }
    }
    return TextKind::None;
}

// Owner-drawn and unknown controls count as drawing no mnemonic underline; a static control shows
// one unless SS_NOPREFIX is set.
bool ShowsPrefix(HWND control) {
    const TextKind kind = KindOf(control);
    if (kind == TextKind::Static) return !(StyleOf(control) & SS_NOPREFIX);
    return kind == TextKind::PushButton || kind == TextKind::CheckBox || kind == TextKind::GroupBox;
}

// The mnemonic of a caption ("&Cancel" -> 'C'; "&&" is a plain ampersand), or 0.
char MnemonicOf(const std::string& text) {
    // The bound i + 1 < size ignores a trailing '&'; for "Save &&As &Now" the pair is skipped and
    // 'N' returned. Upper-casing makes '&c' and '&C' the same key.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

// A DC with the control's own font selected (the system font when it has none).
class TControlDC {
public:
    // The previous object is kept so the destructor can select it back before releasing the DC.
    explicit TControlDC(HWND control) : FControl(control), FDC(GetDC(control)) {
        auto font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
        FOld = SelectObject(FDC, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    }
    ~TControlDC() {
        SelectObject(FDC, FOld);
        ReleaseDC(FControl, FDC);
    }
    // Copies are deleted because each copy's destructor would restore and release the same DC
    // again.
    TControlDC(const TControlDC&) = delete;
    TControlDC& operator=(const TControlDC&) = delete;

    // The text's extent as DrawTextA lays it out within `width` (0: no wrapping).
    SIZE Measure(const std::string& text, UINT format, int width) const {
        RECT r{0, 0, width, 0};
        // DT_CALCRECT only measures: DrawTextA sets the rectangle's right and bottom to the
        // laid-out extent and draws nothing; with word wrap the given width is the limit.
        DrawTextA(FDC, text.c_str(), static_cast<int>(text.size()), &r, format | DT_CALCRECT);
        return SIZE{r.right - r.left, r.bottom - r.top};
    }
    int ZeroWidth() const {
        INT width = 0;
        // Width of the digit zero in the selected font, used for the check-box gap.
        GetCharWidth32A(FDC, '0', '0', &width);
        return width;
    }
    int LineHeight() const {
        TEXTMETRICA metrics{};
        GetTextMetricsA(FDC, &metrics);
        return metrics.tmHeight;
    }
    int AverageCharWidth() const {
        TEXTMETRICA metrics{};
        GetTextMetricsA(FDC, &metrics);
        return metrics.tmAveCharWidth;
    }

private:
    HWND FControl;
    HDC FDC;
    HGDIOBJ FOld;
};

std::string Size(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

struct TFit {
    // The Need fields hold what the caption takes, Width and Height the control's client area.
    int NeedWidth, NeedHeight, Width, Height;
    bool Fits() const { return NeedWidth <= Width && NeedHeight <= Height; }
    std::string Text() const {
        return "caption needs " + Size(NeedWidth, NeedHeight) + " pixels, the control has " + Size(Width, Height);
    }
};

// What the control's caption needs against what the control offers (nothing to measure: false).
bool MeasureFit(HWND control, TFit& fit) {
    const std::string text = TextOf(control);
    // Empty captions are not measured; AuditWindow reports them separately.
    if (text.empty()) return false;
    RECT client{};
    // The client rectangle starts at 0,0, so right and bottom are the width and height.
    GetClientRect(control, &client);
    const LONG style = StyleOf(control);
    const TControlDC dc(control);
    // Without prefix handling an '&' is drawn as a character, so it is measured as one.
    const UINT prefix = ShowsPrefix(control) ? 0 : DT_NOPREFIX;
    int needWidth = 0, needHeight = 0;
    switch (KindOf(control)) {
        case TextKind::Static: {
            // As the static control draws itself: word wrap unless it is a one-line kind.
            const LONG type = style & SS_TYPEMASK;
            // SS_LEFTNOWORDWRAP and SS_SIMPLE stay on one line and are measured at width 0, so
            // their whole length must fit across.
            const bool wraps = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT;
            const UINT format = DT_EXPANDTABS | prefix | (wraps ? DT_WORDBREAK : 0) |
                                ((style & SS_EDITCONTROL) ? DT_EDITCONTROL : 0);
            const SIZE size = dc.Measure(text, format, wraps ? client.right : 0);
            needWidth = size.cx;
            needHeight = size.cy;
            break;
        }
        case TextKind::PushButton: {
            // Inside the button's edge and the focus rectangle drawn one pixel within it.
            const int marginX = 2 * (GetSystemMetrics(SM_CXEDGE) + 1), marginY = 2 * GetSystemMetrics(SM_CYEDGE);
            const bool wraps = (style & BS_MULTILINE) != 0;
            // Only a multiline button wraps, within its client width less the margins; others are
            // measured as one line.
            const SIZE size = dc.Measure(text, prefix | (wraps ? DT_WORDBREAK : DT_SINGLELINE),
                                         wraps ? client.right - marginX : 0);
            needWidth = size.cx + marginX;
            needHeight = size.cy + marginY;
            break;
        }
        case TextKind::CheckBox: {
            // The box, then the caption half a digit's width from it.
            const int box = GetSystemMetrics(SM_CXMENUCHECK);
            const bool wraps = (style & BS_MULTILINE) != 0;
            // Integer halving: a zero 7 pixels wide gives a 3-pixel gap.
            const int gap = dc.ZeroWidth() / 2;
            const SIZE size = dc.Measure(text, prefix | (wraps ? DT_WORDBREAK : DT_SINGLELINE),
                                         wraps ? client.right - box - gap : 0);
            needWidth = box + gap + size.cx;
            // The row is at least as high as the check mark, even for a short caption.
            needHeight = std::max<int>(size.cy, GetSystemMetrics(SM_CYMENUCHECK));
            break;
        }
        case TextKind::GroupBox: {
            // The caption sits in the top edge, indented by about a character on each side.
            const SIZE size = dc.Measure(text, prefix | DT_SINGLELINE, 0);
            needWidth = size.cx + 2 * dc.AverageCharWidth();
            // Only the caption line's height is needed, though it is compared with the whole
            // client height.
            needHeight = size.cy;
            break;
        }
        default:
            // Owner-drawn and other kinds give nothing to measure.
            return false;
    }
    fit = TFit{needWidth, needHeight, static_cast<int>(client.right), static_cast<int>(client.bottom)};
    return true;
}

// Items of a drop-down list wider than its face (the arrow button takes the right end).
std::string ComboProblem(HWND combo) {
    RECT client{};
    GetClientRect(combo, &client);
    const TControlDC dc(combo);
    // Room left for text: the client width less the arrow button's width and both edges.
    const int room = client.right - GetSystemMetrics(SM_CXVSCROLL) - 2 * GetSystemMetrics(SM_CXEDGE);
    const auto count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // Each item is read as TextOf reads a caption: room for the terminator, then cut to the
        // returned length.
        std::string item(static_cast<size_t>(SendMessageA(combo, CB_GETLBTEXTLEN, i, 0)) + 1, '\0');
        item.resize(static_cast<size_t>(SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
        // Items are measured without prefix handling, since the list shows '&' as typed.
        const SIZE size = dc.Measure(item, DT_SINGLELINE | DT_NOPREFIX, 0);
        // Only the first item that is too wide is reported; an empty result means every item fits.
        if (size.cx > room)
            return "item \"" + item + "\" needs " + std::to_string(size.cx) + " pixels, the face has " +
                   std::to_string(room);
    }
    return {};
}

bool IsTabStop(HWND control, HWND window) {
    const LONG style = StyleOf(control);
    // A page or panel that holds controls is not a stop itself; the keyboard goes into it.
    if (GetWindowLongA(control, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) return false;
    // Tab skips disabled and hidden controls, so they are not counted as stops.
    return (style & WS_TABSTOP) && !(style & WS_DISABLED) && ShownIn(control, window);
}

std::string Names(const std::vector<HWND>& controls) {
    std::string names;
    // Each control on its own indented line under the message's heading.
    for (HWND control : controls) names += "\n    " + Describe(control);
    return names;
}

}  // namespace

std::string Describe(HWND control) {
    return ClassOf(control) + " " + std::to_string(IdOf(control)) + " \"" + TextOf(control) + "\"";
}

std::vector<HWND> TabOrder(HWND window) {
    std::vector<HWND> order;
    HWND first = GetNextDlgTabItem(window, nullptr, FALSE);
    // GetNextDlgTabItem cycles through the stops; the walk ends when it returns to the first, or
    // after 200 controls if the cycle never comes back to it. A window with no stops gives an
    // empty order.
    for (HWND control = first; control && order.size() < 200;) {
        order.push_back(control);
        control = GetNextDlgTabItem(window, control, FALSE);
        if (control == first) break;
    }
    return order;
}

// Reading order by recursive cuts: split into rows where no control spans the gap between
// them, each row into columns the same way, and so on; controls that overlap (a list lying on
// its tab control) go top to bottom, then left to right. `tolerance` pixels of overlap still
// count as a gap, so that neighbours whose rounded edges touch stay apart.
std::vector<HWND> LayoutOrder(const std::vector<HWND>& controls, int tolerance) {
    struct TItem {
        HWND control;
        RECT r;
    };
    // A std::function lets the lambda call itself; rowsFirst picks the axis being cut, otherTried
    // whether the other axis already failed to cut these same items.
    std::function<std::vector<HWND>(std::vector<TItem>, bool, bool)> order =
        [&](std::vector<TItem> items, bool rowsFirst, bool otherTried) -> std::vector<HWND> {
        if (items.size() <= 1) {
            std::vector<HWND> one;
            for (const TItem& item : items) one.push_back(item.control);
            return one;
        }
        auto low = [rowsFirst](const RECT& r) { return rowsFirst ? r.top : r.left; };
        auto high = [rowsFirst](const RECT& r) { return rowsFirst ? r.bottom : r.right; };
        // Stable, so controls with equal edges keep their earlier order.
        std::stable_sort(items.begin(), items.end(), [&](const TItem& a, const TItem& b) { return low(a.r) < low(b.r); });
        std::vector<std::vector<TItem>> bands;
        LONG bandEnd = 0;
        for (const TItem& item : items) {
            // With tolerance 3, after a band ending at 30 an item starting at 28 opens a new band
            // (28 > 27), while one starting at 26 joins it and may push its end further.
            if (bands.empty() || low(item.r) > bandEnd - tolerance) {
                bands.emplace_back();
                bandEnd = high(item.r);
            } else {
                bandEnd = std::max(bandEnd, high(item.r));
            }
            bands.back().push_back(item);
        }
        if (bands.size() == 1) {
            // No cut on this axis: the other one is tried once before giving up.
            if (!otherTried) return order(std::move(items), !rowsFirst, true);
            // Neither axis cuts, so the controls overlap; they are ordered by top edge, then left
            // edge.
            std::stable_sort(items.begin(), items.end(), [](const TItem& a, const TItem& b) {
                return a.r.top != b.r.top ? a.r.top < b.r.top : a.r.left < b.r.left;
            });
            std::vector<HWND> flat;
            for (const TItem& item : items) flat.push_back(item.control);
            return flat;
        }
        std::vector<HWND> result;
        for (auto& band : bands) {
            // Each band is cut afresh on the other axis, so rows split into columns and columns
            // into rows; every band holds fewer items than its parent, so the recursion ends.
            const std::vector<HWND> inner = order(std::move(band), !rowsFirst, false);
            result.insert(result.end(), inner.begin(), inner.end());
        }
        return result;
    };
    std::vector<TItem> items;
    for (HWND control : controls) items.push_back({control, ScreenRect(control)});
    // The first cut is into rows, so reading goes top to bottom before left to right.
    return order(std::move(items), true, false);
}

std::vector<std::string> AuditWindow(HWND window, const TAuditRules& rules) {
    std::vector<std::string> problems;
    if (TextOf(window).empty()) problems.push_back("the window has no title");
    const std::vector<HWND> controls = Descendants(window);

    // Keyed on the upper-cased mnemonic; the first control keeps the key and each later one is
    // reported against it.
    std::map<char, HWND> mnemonics;
    for (HWND control : controls) {
        // Hidden controls and those whose '&' is drawn as text cannot clash.
        if (!ShownIn(control, window) || !ShowsPrefix(control)) continue;
        const char key = MnemonicOf(TextOf(control));
        if (!key) continue;
        const auto [known, added] = mnemonics.emplace(key, control);
        if (!added)
            problems.push_back(std::string("mnemonic ") + key + " on both " + Describe(known->second) + " and " +
                               Describe(control));
    }

    for (HWND control : controls) {
        const TextKind kind = KindOf(control);
        if (kind == TextKind::None) continue;
        const int id = IdOf(control);
        // The empty-caption check also covers hidden controls; only IDs in MayBeEmpty are exempt.
        if (TextOf(control).empty() && !rules.MayBeEmpty.count(id))
            problems.push_back(Describe(control) + " shows a caption but holds no window text");
        if (kind == TextKind::OwnerDrawn) {
            // Owner-drawn controls cannot be measured here, so each must be listed in NotMeasured.
            if (!rules.NotMeasured.count(id)) problems.push_back(Describe(control) + " is owner-drawn: say why it is not measured");
            continue;
        }
        if (!ShownIn(control, window) || rules.NotMeasured.count(id)) continue;
        TFit fit{};
        if (MeasureFit(control, fit) && !fit.Fits()) problems.push_back(Describe(control) + ": " + fit.Text());
    }
    for (HWND control : controls) {
        // Every visible combo box is checked for items wider than its face.
        if (!ShownIn(control, window) || lstrcmpiA(ClassOf(control).c_str(), "ComboBox") != 0) continue;
        const std::string fit = ComboProblem(control);
        if (!fit.empty()) problems.push_back(Describe(control) + ": " + fit);
    }

    std::vector<HWND> stops;
    for (HWND control : controls)
        if (IsTabStop(control, window)) stops.push_back(control);
    const std::vector<HWND> tabbed = TabOrder(window);
    HDC screen = GetDC(nullptr);
    // Three pixels at 96 DPI, scaled to the screen: at 192 DPI the tolerance is 6.
    const int tolerance = MulDiv(3, GetDeviceCaps(screen, LOGPIXELSX), 96);
    ReleaseDC(nullptr, screen);
    const std::vector<HWND> layout = LayoutOrder(stops, tolerance);
    // The whole sequences must match; any difference lists both orders in full.
    if (tabbed != layout)
        problems.push_back("Tab visits" + Names(tabbed) + "\n  but the layout reads" + Names(layout));
    return problems;
}

std::string TightestFit(HWND window) {
    std::string tightest = "nothing measured";
    // Starts far above any real slack, so the first measured control replaces it; a negative slack
    // means the caption overflows.
    int least = 1 << 30;
    for (HWND control : Descendants(window)) {
        TFit fit{};
        if (!ShownIn(control, window) || KindOf(control) == TextKind::OwnerDrawn || !MeasureFit(control, fit)) continue;
        // Across: one-line texts are as high as their line by design, so height says nothing.
        const int slack = fit.Width - fit.NeedWidth;
        // The strict comparison keeps the first of equally tight controls.
        if (slack < least) {
            least = slack;
            tightest = Describe(control) + ": " + fit.Text();
        }
    }
    return tightest;
}

}  // namespace brisora::test
