// The about box, shown modally over `owner`.
#pragma once

#include <windows.h>

namespace brisora {

void ShowAboutBox(HWND owner);

}  // namespace brisora
