// The black list editor "Sites Black List", shown modally over `owner`.
#pragma once

#include <windows.h>

namespace brisora {

void ShowBlackListEditor(HWND owner);

}  // namespace brisora
