// The confirmation before a clean run removes anything: the full list of files, "Yes" or "No".
#pragma once

#include <string>

namespace brisora {

// Shows TfrmConfirmDelete modally with `text`, one path per line; true only for "Yes".
// "No", Escape (also from the text box) and closing the window answer false.
bool ConfirmSecureDelete(const std::string& text);

}  // namespace brisora
