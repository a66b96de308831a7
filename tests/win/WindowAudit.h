// Audits one open window the way keyboard and screen-reader users meet it: unique mnemonics,
// a tab order that follows the layout, captions held as window text, and captions that fit
// their controls when measured with each control's own font.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace brisora::test {

struct TAuditRules {
    // Text controls allowed to be empty, each with the reason (control id -> reason).
    std::map<int, std::string> MayBeEmpty;
    // Controls whose caption is not measured (owner-drawn in a font of their own), with the reason.
    std::map<int, std::string> NotMeasured;
};

// Every fault found in `window` and its descendants, one readable line each (empty: none).
// Call it on the thread that owns the window or while that thread pumps messages.
std::vector<std::string> AuditWindow(HWND window, const TAuditRules& rules);

// The keyboard's tab stops in the order Tab visits them, and in the layout's reading order
// (rows top to bottom, columns left to right inside a row); exposed for the audit's own test.
std::vector<HWND> TabOrder(HWND window);
std::vector<HWND> LayoutOrder(const std::vector<HWND>& controls, int tolerance);

// The measured caption with the least room to spare across, described (for the test's log).
std::string TightestFit(HWND window);

// A readable name of a control: its class, id and text.
std::string Describe(HWND control);

}  // namespace brisora::test
