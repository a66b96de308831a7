// The program's start with Windows: the Run value it writes for itself.
#pragma once

#include <string>

namespace brisora::package {

// Deletes HKCU\...\Run "Brisora" when it starts a program inside `folder` (a portable copy
// elsewhere keeps its own). A missing value is success; false only when deleting failed.
bool ForgetAutostartOf(const std::wstring& folder);

}  // namespace brisora::package
