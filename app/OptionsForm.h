// The preferences dialog, shown modally over `owner`.
#pragma once

#include <windows.h>

namespace brisora {

class IRegistry;

// Edits the settings in memory and, at OK, writes the Run value to the current user's registry.
void ShowPreferences(HWND owner);
// The same with the Run value kept in `runRegistry` (tests).
void ShowPreferences(HWND owner, IRegistry& runRegistry);

}  // namespace brisora
