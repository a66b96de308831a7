// Storage of the clean run's stop flag.
#include "engine/StopFlag.h"

namespace brisora {

bool StopRequested = true;  // no run is under way at start

}  // namespace brisora
