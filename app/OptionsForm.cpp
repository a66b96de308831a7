// The preferences dialog, shown modally over `owner`: not built yet, the command does nothing.
#include "app/OptionsForm.h"

namespace brisora {

void ShowPreferences(HWND /*owner*/) {}

}  // namespace brisora
