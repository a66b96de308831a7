// The black list editor "Sites Black List", shown modally over `owner`: not built yet, the command does nothing.
#include "dialogs/restorefrm.h"

namespace brisora {

void ShowBlackListEditor(HWND /*owner*/) {}

}  // namespace brisora
