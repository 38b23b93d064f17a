// vexmoor-icons: writes the desktop icon at every size of the hicolor theme, as
// DIR/hicolor/NxN/apps/ID.png.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "Icons.h"

namespace {

// Draws one icon for each listed size and saves it in that size's own directory, creating missing
// directories first and stopping at the first failure. Directories are made from the top down,
// because mkdir creates a single level.
bool MakeDirs(const std::string& path) {
    // Starting at 1 passes over the leading slash of an absolute path.
    for (size_t i = 1; i <= path.size(); i++) {
        if (i == path.size() || path[i] == '/') {
            const std::string part = path.substr(0, i);
            // An existing entry is accepted, since the sizes share their parent directories.
            if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DIR ID\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1], id = argv[2];
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string n = std::to_string(size);
        const std::string sub = dir + "/hicolor/" + n + "x" + n + "/apps";
        const std::string path = sub + "/" + id + ".png";
        if (!MakeDirs(sub) || !content::DrawAppIcon(size).WritePng(path)) {
            std::fprintf(stderr, "vexmoor-icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
