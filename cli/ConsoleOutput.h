// Whether brisora-cli's standard output is a console window rather than a file, pipe or device.
#pragma once

namespace brisora::cli {

// True only for a console screen buffer: a character device such as NUL or a serial port is
// not one, although the C runtime's _isatty says it is.
bool StandardOutputIsConsole();

}  // namespace brisora::cli
