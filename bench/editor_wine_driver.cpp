// The editor benchmark's driver under Wine (run by bench/editor_wine.sh): the add-site dialog's
// opening read, the time from selecting the largest site to its lists filled, and one plain walk.
//   editor_wine_driver [ROUNDS]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "bench/WineClock.h"
#include "dialogs/AddSiteForm.h"
#include "engine/IECache.h"
#include "platform/FileSystem.h"
#include "platform/win32/UrlCacheWin32.h"
#include "resources/resource.h"

namespace {

using namespace brisora;

using bench::Median;
using bench::NowMs;

class NoShell final : public IShell {
public:
    void OpenFile(const std::string&, const std::string&) override {}
    void OpenDocument(const std::string&) override {}
    void ShowInFolder(const std::string&) override {}
    std::optional<bool> SystemFlagsDangerous(const std::string&) override { return std::nullopt; }
    bool HasOpenAssociation(const std::string&) override { return false; }
};

struct Measure {
    int rounds = 5;
    std::vector<double> selections;
    int files = 0;
    int row = -1;
};
Measure Run;

// In the dialog's own loop: selects another site and then the large one, each as a click would,
// timing the large one until its handler has filled the lists.
void CALLBACK SelectTimer(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND form = FindWindowA("#32770", "Add site");
    if (!form || !IsWindowVisible(form)) return;
    KillTimer(nullptr, timer);
    HWND frame = FindWindowExA(form, nullptr, "#32770", nullptr);
    HWND sites = GetDlgItem(frame, IDC_CS_SITES);
    const auto select = [&](int row) {
        SendMessageA(sites, LB_SETCURSEL, row, 0);
        SendMessageA(frame, WM_COMMAND, MAKEWPARAM(IDC_CS_SITES, LBN_SELCHANGE), reinterpret_cast<LPARAM>(sites));
    };
    for (int i = 0; i < Run.rounds; ++i) {
        select(Run.row == 0 ? 1 : 0);
        const double start = NowMs();
        select(Run.row);
        Run.selections.push_back(NowMs() - start);
    }
    Run.files = static_cast<int>(SendDlgItemMessageA(frame, IDC_CS_FILES, LB_GETCOUNT, 0, 0));
    EndDialog(form, IDCANCEL);
}

}  // namespace

int main(int argc, char** argv) {
    Run.rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    NoShell shell;

    // Plain walks, the floor of any reading of this cache: every entry (no pattern), and the
    // content container alone (the pattern of the dialog's longest walk).
    const auto plainWalk = [](TSearchPattern pattern, size_t& entries) {
        std::vector<double> times;
        for (int i = 0; i < 3; ++i) {
            TIECache cache(PlatformUrlCache());
            cache.SetFilterOptions(TFilterOptions::All());
            cache.SetSearchPattern(pattern);
            size_t count = 0;
            cache.SetOnEntry([&](TIECache&, bool&) { ++count; });
            const double start = NowMs();
            cache.RetrieveEntries(0);
            times.push_back(NowMs() - start);
            entries = count;
        }
        return Median(times);
    };
    size_t allEntries = 0, contentEntries = 0;
    const double allWalk = plainWalk(spAll, allEntries);
    const double contentWalk = plainWalk(spUrl, contentEntries);

    const double openStart = NowMs();
    TfrmAddSite form(PlatformUrlCache(), {shell, SystemFileSystem(), {}});
    const double openMs = NowMs() - openStart;
    const auto& sites = form.Browser().Sites();
    Run.row = static_cast<int>(std::find(sites.begin(), sites.end(), "bigsite.test") - sites.begin());
    if (Run.row >= static_cast<int>(sites.size())) {
        std::printf("bigsite.test is not in the cache (%zu sites)\n", sites.size());
        return 1;
    }
    SetTimer(nullptr, 0, 50, SelectTimer);
    form.ShowModal(nullptr);

    std::printf("plain walk, no pattern (%zu entries)   %8.0f ms (median of 3)\n", allEntries, allWalk);
    std::printf("plain walk, content (%zu entries)      %8.0f ms (median of 3)\n", contentEntries, contentWalk);
    std::printf("add-site dialog's read (3 walks)   %8.0f ms (%zu sites)\n", openMs, sites.size());
    std::printf("select bigsite.test, lists filled  %8.0f ms (median of %d; %d cached files listed)\n",
                Median(Run.selections), Run.rounds, Run.files);
    return 0;
}
