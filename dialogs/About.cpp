// The about box, shown modally over `owner`: not built yet, the command does nothing.
#include "dialogs/About.h"

namespace brisora {

void ShowAboutBox(HWND /*owner*/) {}

}  // namespace brisora
