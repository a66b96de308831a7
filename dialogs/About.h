// The about box, shown modally over `owner`.
#pragma once

#include <windows.h>

#include <string>

namespace brisora {

// Hands a web address or "mailto:" address to the shell's "open" verb; the outcome is ignored.
using TLinkOpener = void (*)(HWND owner, const std::string& target);

// The about box's links open through `opener` from now on (null: the shell's "open" verb).
void SetAboutLinkOpener(TLinkOpener opener);

void ShowAboutBox(HWND owner);

// What the about box shows.
inline constexpr char AboutWebAddress[] = "https://brisora.invalid/download/";
inline constexpr char AboutMailAddress[] = "support@brisora.invalid";
inline constexpr char AboutNoticeLine[] = "Copyright (C) 2024 Halvorn. All rights reserved.";

}  // namespace brisora
