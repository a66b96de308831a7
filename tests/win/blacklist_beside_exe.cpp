// Helper of the program-folder tests: the black list beside this executable, wherever it lies.
// "check SITE" exits 0 when the list there holds exactly SITE, else 1; "save SITE" saves a list of
// SITE alone. An error of the store exits 2 with its text on stderr.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "store/BlackList.h"

int main(int argc, char** argv) {
    if (argc != 3) return 3;
    const std::string command = argv[1];
    const std::string site = argv[2];
    try {
        brisora::TBlackList list;
        if (command == "check") {
            brisora::LoadBlackList(list);
            return list.size() == 1 && list[0]->Site == site ? 0 : 1;
        }
        if (command == "save") {
            list.push_back(std::make_unique<brisora::TBlackListItem>(
                brisora::TBlackListItem{site, true, true, true, true, true, 0, 0, 2}));
            brisora::SaveBlackList(list);
            return 0;
        }
        return 3;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
}
