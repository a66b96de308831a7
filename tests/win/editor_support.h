// Helpers of the editor's dialog tests: reading and driving controls of the GUI thread from the
// driver thread, recording shells, and a URL cache that notes its walks.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/TraceOpening.h"
#include "fakes/FakeShell.h"
#include "platform/Shell.h"
#include "platform/win32/UrlCacheWin32.h"

namespace brisora::wintest {

// Polls for a top-level dialog with `title` (null after about 5 s).
HWND WaitForDialog(const char* title);
// Waits until `window` is gone; false after about 5 s.
bool WaitGone(HWND window);

std::vector<std::string> ListRows(HWND list);
int ListSelection(HWND list);
int ComboSelection(HWND combo);
// Selects a row as the user would: the selection, then the notification the parent gets.
void UserSelectsRow(HWND list, int row);
void UserSelectsComboItem(HWND combo, int item);
// The notification of a double-click on `list`.
void UserDoubleClicks(HWND list);
void SetText(HWND window, const std::string& text);

using fakes::RecordingShell;

// Records what would have been opened, with the system's own verdicts on file types.
class SystemJudgedShell final : public RecordingShell {
public:
    std::optional<bool> SystemFlagsDangerous(const std::string& type) override {
        return SystemShell().SystemFlagsDangerous(type);
    }
    bool HasOpenAssociation(const std::string& type) override { return SystemShell().HasOpenAssociation(type); }
};

// The real file system and the cache's folders, with `shell`.
TraceOpenServices SystemOpening(IShell& shell);

// The real cache; notes the pattern of every walk that starts and whether the wait window
// was up then.
class WalkNotingCache final : public IUrlCache {
public:
    bool ProbeLibrary() override { return FCache.ProbeLibrary(); }
    CacheFindHandle FindFirstEntry(const char* pattern, uint32_t filter, int64_t groupId, CacheEntryBuffer* buffer,
                                   uint32_t* size) override;
    bool FindNextEntry(CacheFindHandle find, CacheEntryBuffer* buffer, uint32_t* size) override {
        return FCache.FindNextEntry(find, buffer, size);
    }
    void FindClose(CacheFindHandle find) override { FCache.FindClose(find); }
    bool GetEntryInfo(const char* url, CacheEntryBuffer* buffer, uint32_t* size) override {
        return FCache.GetEntryInfo(url, buffer, size);
    }
    bool DeleteEntry(const char* url) override { return FCache.DeleteEntry(url); }
    uint32_t LastError() override { return FCache.LastError(); }
    bool FileTimeToLocalSystemTime(const CacheFileTime& utc, CacheSystemTime& local) override {
        return FCache.FileTimeToLocalSystemTime(utc, local);
    }

    // Consecutive calls for one pattern (a size query and the read) count as one walk.
    std::vector<std::string> walks;
    bool waitWindowUpAtEveryWalk = true;

private:
    IUrlCache& FCache = PlatformUrlCache();
};

}  // namespace brisora::wintest
