// TPageManager: steps through the pages of a notebook (child windows shown one at a time) and
// keeps a "next" and a "prior" button in line with where it stands.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace brisora {

class TPageManager {
public:
    // (current page index, the answer preset by the manager that the handler may change)
    using TPageRequestEvent = std::function<void(int current, int& page)>;
    static constexpr int NoPage = -1;

    TPageRequestEvent OnGetNextPage;
    TPageRequestEvent OnGetPriorPage;
    std::function<void()> OnCheckButtons;
    std::function<void()> OnPageChanged;

    // The notebook's pages in index order, each with its name.
    void AddPage(HWND page, std::string name);
    int PageCount() const { return static_cast<int>(FPages.size()); }
    int ActivePageIndex() const { return FActive; }

    // Takes over the clicks of button `id` of `owner` (0: none), keeping its own click handler
    // aside; a click moves a page on (or back) and then runs that handler, if it is still kept.
    // Setting none releases the button: its clicks then belong to the form alone.
    void SetNextBtn(HWND owner, int id, std::function<void()> ownClick = {});
    void SetPriorBtn(HWND owner, int id, std::function<void()> ownClick = {});
    int NextBtn() const { return FNext.Id; }
    int PriorBtn() const { return FPrior.Id; }

    // Shows the page named `name` and updates the buttons, without OnPageChanged.
    void Load(const std::string& name);
    // The form's WM_COMMAND for a click on `id`: true when the manager took it.
    bool Click(int id);

    int NextPage() const;   // after OnGetNextPage; NoPage at the end
    int PriorPage() const;  // after OnGetPriorPage; NoPage at the start
    void SetActivePage(int index);  // shows it, updates the buttons, then OnPageChanged

private:
    struct TButton {
        HWND Owner = nullptr;
        int Id = 0;
        std::function<void()> OwnClick;
    };
    struct TPage {
        HWND Window;
        std::string Name;
    };
    void ShowPage(int index);
    void UpdateButtons();

    std::vector<TPage> FPages;
    int FActive = NoPage;
    TButton FNext;
    TButton FPrior;
};

}  // namespace brisora
