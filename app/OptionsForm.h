// The preferences dialog, shown modally over `owner`.
#pragma once

#include <windows.h>

namespace brisora {

void ShowPreferences(HWND owner);

}  // namespace brisora
