// The page manager's navigation: by index, no history, events in a fixed order.
#include "ui/PageManager.h"

#include <utility>

namespace brisora {

void TPageManager::AddPage(HWND page, std::string name) { FPages.push_back({page, std::move(name)}); }

void TPageManager::SetNextBtn(HWND owner, int id, std::function<void()> ownClick) {
    FNext = id ? TButton{owner, id, std::move(ownClick)} : TButton{};
}

void TPageManager::SetPriorBtn(HWND owner, int id, std::function<void()> ownClick) {
    FPrior = id ? TButton{owner, id, std::move(ownClick)} : TButton{};
}

void TPageManager::Load(const std::string& name) {
    for (int i = 0; i < PageCount(); ++i)
        if (FPages[static_cast<size_t>(i)].Name == name) {
            ShowPage(i);
            UpdateButtons();
            return;
        }
}

bool TPageManager::Click(int id) {
    if (id == 0 || (id != FNext.Id && id != FPrior.Id)) return false;
    const bool next = id == FNext.Id;
    const int target = next ? NextPage() : PriorPage();
    if (target != NoPage) SetActivePage(target);
    // The move may have released the button (or handed its role on): then its own handler was
    // given back to the form and does not run for this click.
    const TButton& button = next ? FNext : FPrior;
    if (button.Id == id && button.OwnClick) {
        auto ownClick = button.OwnClick;  // it may change the roles again
        ownClick();
    }
    return true;
}

int TPageManager::NextPage() const {
    int page = FActive + 1 < PageCount() ? FActive + 1 : NoPage;
    if (OnGetNextPage) OnGetNextPage(FActive, page);
    return page;
}

int TPageManager::PriorPage() const {
    int page = FActive > 0 ? FActive - 1 : NoPage;
    if (OnGetPriorPage) OnGetPriorPage(FActive, page);
    return page;
}

void TPageManager::SetActivePage(int index) {
    ShowPage(index);
    UpdateButtons();
    if (OnPageChanged) OnPageChanged();
}

void TPageManager::ShowPage(int index) {
    if (index < 0 || index >= PageCount()) return;
    HWND shown = FPages[static_cast<size_t>(index)].Window;
    ShowWindow(shown, SW_SHOW);
    for (const TPage& page : FPages)
        if (page.Window != shown) {
            // A hidden page must not keep the keyboard focus: it would go nowhere.
            HWND focus = GetFocus();
            if (focus && (focus == page.Window || IsChild(page.Window, focus))) SetFocus(GetParent(page.Window));
            ShowWindow(page.Window, SW_HIDE);
        }
    FActive = index;
}

void TPageManager::UpdateButtons() {
    if (FPrior.Id) {
        const TButton prior = FPrior;
        EnableWindow(GetDlgItem(prior.Owner, prior.Id), PriorPage() != NoPage);
    }
    // The next button as it stood before the question: the question may release it.
    const TButton next = FNext;
    const bool hasNext = NextPage() != NoPage;
    if (next.Id) EnableWindow(GetDlgItem(next.Owner, next.Id), hasNext);
    if (OnCheckButtons) OnCheckButtons();
}

}  // namespace brisora
