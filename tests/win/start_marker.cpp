// Stands in for a program a site put into the URL cache: whatever starts it, it leaves
// "<its own file name>.started" in the temporary folder, where the tests look for it.
#include <windows.h>

#include <string>

int main() {
    char self[MAX_PATH] = {};
    char temp[MAX_PATH] = {};
    if (!GetModuleFileNameA(nullptr, self, MAX_PATH) || !GetTempPathA(MAX_PATH, temp)) return 1;
    const std::string name(self);
    const std::string marker = std::string(temp) + name.substr(name.find_last_of('\\') + 1) + ".started";
    HANDLE file = CreateFileA(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    CloseHandle(file);
    return 0;
}
