// Start-up failures told plainly: why GLFW could not start, and a data directory that is missing.
#include "host/glfw/StartupErrors.h"

#include <GLFW/glfw3.h>
#include <dirent.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/Error.h"
#include "host/Files.h"
#include "host/glfw/BBGlfwGame.h"

namespace {

// Words start-up failures as single printable lines. A GLFW callback keeps the newest error
// description in a shared string, so bbWatchGlfwErrors has to run before glfwInit for a failed
// start to have a reason to show. The data check is separate: bbRequireGameData resolves the data
// folder, lets bbDataDirProblem test it, and prints and exits when a problem comes back.
std::string g_lastGlfwError;

void KeepGlfwError(int, const char* description) {
    g_lastGlfwError = description ? description : "";
}

}  // namespace

void bbWatchGlfwErrors() {
    glfwSetErrorCallback(KeepGlfwError);
}

const char* bbLastGlfwError() {
    // The pointer leads into the shared string, so a later GLFW error can make it stale.
    return g_lastGlfwError.empty() ? nullptr : g_lastGlfwError.c_str();
}

std::string bbGlfwFailureAdvice(const char* glfwDescription, const char* display, const char* wayland) {
    std::string line = "vexmoor: cannot open a window";
    if (glfwDescription && *glfwDescription) line += std::string(" (") + glfwDescription + ")";
    // A variable that is set but empty counts as unset.
    const bool noDisplay = (!display || !*display) && (!wayland || !*wayland);
    if (noDisplay) {
        line += ": no graphical display is available; start the game from a desktop session, or set DISPLAY";
    } else if (display && *display) {
        line += std::string(": check that the display ") + display +
                " is running and that you may use it (for example start the game from that desktop session)";
    } else {
        line += ": the game needs an X display (DISPLAY); on Wayland, make sure Xwayland is running";
    }
    return line;
}

std::string bbDataDirProblem(const std::string& dir, const std::string& probe) {
    DIR* d = opendir(dir.c_str());
    if (!d) {
        return "vexmoor: the game's data folder " + dir + " is missing or unreadable (" +
               std::strerror(errno) + "); reinstall the game, or build it again with make";
    }
    closedir(d);
    // The folder opened, so a failure from here on means missing contents and gets its own
    // wording.
    const std::string file = dir + "/" + probe;
    std::FILE* f = OpenRegularFile(file, "rb");
    if (!f) {
        return "vexmoor: the game's data folder " + dir + " lacks its generated files (" + probe + ": " +
               std::strerror(errno) + "); reinstall the game, or build it again with make";
    }
    std::fclose(f);
    return std::string();
}

void bbRequireGameData(const char* probe) {
    // Resolving the path needs the game object, so without one the check is skipped.
    if (!BBGlfwGame::_glfwGame) return;
    std::string dir = BBGlfwGame::_glfwGame->PathToFilePath(String("tarvek://data/")).ToUtf8();
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    const std::string problem = bbDataDirProblem(dir, probe);
    if (problem.empty()) return;
    std::fprintf(stderr, "%s\n", problem.c_str());
    bbExit(-1);
}
