// The clean run's stop flag: cleared by the main window before a run, set by STOP, read by the run.
#pragma once

namespace brisora {

// Written and read on the user-interface thread only (the run yields to the UI at fixed points).
extern bool StopRequested;

}  // namespace brisora
