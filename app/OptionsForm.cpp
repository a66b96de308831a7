// TfrmPref: the settings the other windows don't edit, and the Run value kept in line with them.
#include "app/OptionsForm.h"

#include <commctrl.h>

#include <algorithm>
#include <charconv>
#include <string>

#include "app/RunEntry.h"
#include "dialogs/SecLevelNames.h"
#include "platform/Registry.h"
#include "platform/win32/ProgramFolder.h"
#include "resources/resource.h"
#include "store/Options.h"
#include "ui/Controls.h"
#include "ui/Dialog.h"

namespace brisora {

namespace {

// The spin range and every clamp in this dialog use the settings' own bounds, so the dialog never
// stores a period outside them.
constexpr int MinPeriod = TOptions::MinDetectPeriod, MaxPeriod = TOptions::MaxDetectPeriod;

// The number the spin edit's text stands for, brought into range; text that is not a number is 1.
int PeriodFromText(const std::string& text) {
    // The value is parsed as long long, so numbers beyond int's range are still read and can then
    // be clamped instead of wrapping.
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars accepts no leading blank or '+', so " 5", "+5" and "5x" all stop early and give
    // MinPeriod. An empty string leaves stop equal to end, which is why it is tested separately.
    if (stop != end || text.empty()) return MinPeriod;
    // On overflow from_chars consumes every digit but leaves value at 0, so the sign picks the
    // bound: twenty 9s give MaxPeriod, and the same with a leading minus give MinPeriod.
    if (error == std::errc::result_out_of_range) return text[0] == '-' ? MinPeriod : MaxPeriod;
    // The clamp happens before the narrowing cast, so any long long outside the range lands on the
    // nearer bound.
    return static_cast<int>(std::clamp<long long>(value, MinPeriod, MaxPeriod));
}

bool IsNumber(const std::string& text) {
    // The count of leading characters to skip before the digits: 1 for a minus sign, else 0.
    const size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
    // The size test demands at least one digit, so "" and "-" are not numbers; "12a" fails the
    // digit scan.
    return text.size() > digits && text.find_first_not_of("0123456789", digits) == std::string::npos;
}

// Options are copied into the controls when the dialog opens and copied back only on OK, followed
// by the Run value update. Cancel leaves Options untouched.
class TfrmPref final : public TDialog {
public:
    // Only a reference is kept, so the registry must outlive the dialog; ShowPreferences ensures
    // this by running the whole modal loop inside the call.
    explicit TfrmPref(IRegistry& runRegistry) : FRunRegistry(runRegistry) {}

    void Execute(HWND owner) { ShowModal(MAKEINTRESOURCEA(IDD_PREFERENCES), owner); }

protected:
    bool OnInitDialog() override {
        // Rows are added in SecLevelNames order, so a row index equals the level value; both
        // FormCreate and Button2Click rely on this.
        for (std::string_view name : SecLevelNames)
            SendDlgItemMessageA(Handle(), IDC_PREF_SECLEVEL, CB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(std::string(name).c_str()));
        // The range is set before FormCreate positions the spin, so the stored period is placed
        // against these bounds.
        SendDlgItemMessageA(Handle(), IDC_PREF_PERIOD_SPIN, UDM_SETRANGE32, MinPeriod, MaxPeriod);
        FormCreate();
        return true;
    }

    // For the four ids handled here, notification codes other than the ones tested are swallowed.
    // Every other id is left to the base dialog.
    bool OnCommand(int id, int code) override {
        switch (id) {
            case IDOK:
                // Button2Click ends the dialog itself.
                Button2Click();
                return true;
            case IDCANCEL:
                // Nothing needs undoing, because edits live only in the controls until OK.
                EndModal(IDCANCEL);
                return true;
            case IDC_PREF_AUTOSTART:
                if (code == BN_CLICKED) cbxAutoStartClick();
                return true;
            case IDC_PREF_PERIOD:
                if (code == EN_KILLFOCUS) seIEDetectPeriodExit();
                return true;
            default:
                return false;
        }
    }

private:
    void FormCreate() {
        // A hand-stored level outside the list selects no row (-1). OK then leaves that stored
        // level unchanged.
        SetComboSelection(Handle(), IDC_PREF_SECLEVEL, Options.SecLevel < SecLevelCount ? Options.SecLevel : -1);
        SetChecked(Handle(), IDC_PREF_AUTOSTART, Options.AutoStart);
        SetChecked(Handle(), IDC_PREF_AUTOCLEAR, Options.ClearOnStartUp);
        // The same rule as cbxAutoStartClick, applied to the loaded state. The clear box keeps its
        // checked value while disabled, and OK still stores it.
        EnableWindow(Item(IDC_PREF_AUTOCLEAR), IsChecked(Handle(), IDC_PREF_AUTOSTART));
        SetChecked(Handle(), IDC_PREF_DETECTIE, Options.IEAutoDetection);
        // A stored period outside the range is shown as the nearer bound.
        SetPeriod(std::clamp<int32_t>(Options.IEDetectPeriod, MinPeriod, MaxPeriod));
        SetChecked(Handle(), IDC_PREF_RUNCLEAN, Options.AutoCleanOnProgStartUp);
        SetChecked(Handle(), IDC_PREF_NOTIFY, Options.ShowCleanNotification);
    }

    void cbxAutoStartClick() { EnableWindow(Item(IDC_PREF_AUTOCLEAR), IsChecked(Handle(), IDC_PREF_AUTOSTART)); }

    // A typed number is brought into range when the focus leaves; other text stays for OK.
    void seIEDetectPeriodExit() {
        const std::string text = ItemText(IDC_PREF_PERIOD);
        // A number outside the range is pulled in at once; for example, a number above MaxPeriod
        // becomes MaxPeriod. Non-numeric text such as "abc" is left for OK, where PeriodFromText
        // turns it into MinPeriod.
        if (IsNumber(text)) SetPeriod(PeriodFromText(text));
    }

    void SetPeriod(int period) { SendDlgItemMessageA(Handle(), IDC_PREF_PERIOD_SPIN, UDM_SETPOS32, 0, period); }

    void Button2Click() {
        // The result is settled first: a failed Run value is reported and the dialog closes
        // all the same, with the settings taken over.
        EndModal(IDOK);
        // CB_GETCURSEL returns -1 (CB_ERR) when no row is selected.
        const int level = static_cast<int>(SendDlgItemMessageA(Handle(), IDC_PREF_SECLEVEL, CB_GETCURSEL, 0, 0));
        if (level >= 0) Options.SecLevel = static_cast<uint8_t>(level);  // no row: the stored level stays
        Options.AutoStart = IsChecked(Handle(), IDC_PREF_AUTOSTART);
        Options.ClearOnStartUp = IsChecked(Handle(), IDC_PREF_AUTOCLEAR);
        Options.IEAutoDetection = IsChecked(Handle(), IDC_PREF_DETECTIE);
        // The period is read from the edit's text rather than the spin position, so text typed
        // without leaving the field is still parsed and clamped here.
        Options.IEDetectPeriod = PeriodFromText(ItemText(IDC_PREF_PERIOD));
        Options.AutoCleanOnProgStartUp = IsChecked(Handle(), IDC_PREF_RUNCLEAN);
        Options.ShowCleanNotification = IsChecked(Handle(), IDC_PREF_NOTIFY);
        // The path callable is only run when AutoStart is set. A throw from here leaves this
        // handler after Options are already updated and the dialog is already ending.
        UpdateRunEntry(FRunRegistry, AnsiExecutablePath, Options.AutoStart, Options.ClearOnStartUp);
    }

    IRegistry& FRunRegistry;
};

}  // namespace

// The Run value is kept in the current user's registry.
void ShowPreferences(HWND owner) { ShowPreferences(owner, CurrentUserRegistry()); }

void ShowPreferences(HWND owner, IRegistry& runRegistry) {
    // The form lives on this stack frame, so the registry reference stays valid for the whole
    // modal loop.
    TfrmPref form(runRegistry);
    form.Execute(owner);
}

}  // namespace brisora
