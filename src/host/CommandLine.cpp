// The game's command line. Every option is one row of the table below: its spellings, the text shown by
// --help, and what it does; a new option is a new row.
#include "host/CommandLine.h"

#include <cstring>
#include <string>

#ifndef VEXMOOR_VERSION
#define VEXMOOR_VERSION "unknown"
#endif

namespace {

struct Option {
    const char* shortName;  // may be null
    const char* longName;
    const char* help;
    // Runs the option; the result is the exit code, or -1 to go on and start the game.
    int (*run)(std::FILE* out);
};

int PrintUsage(std::FILE* stream);

int Help(std::FILE* out) {
    PrintUsage(out);
    return 0;
}

int Version(std::FILE* out) {
    std::fprintf(out, "vexmoor %s\n", bbVersion());
    return 0;
}

const Option kOptions[] = {
    {"-h", "--help", "print this help and exit", Help},
    {"-V", "--version", "print the version and exit", Version},
};

int PrintUsage(std::FILE* stream) {
    std::fputs(
        "usage: vexmoor [OPTION]\n"
        "Vexmoor, a top-down arcade shooter. Without options the game starts in a window.\n",
        stream);
    for (const Option& o : kOptions) {
        std::string names =
            o.shortName ? std::string(o.shortName) + ", " + o.longName : std::string(o.longName);
        std::fprintf(stream, "  %-16s %s\n", names.c_str(), o.help);
    }
    std::fputs(
        "The game keeps its settings, scores and progress in .tarvekstate in the directory it runs in;\n"
        "the vexmoor command runs it in ${XDG_DATA_HOME:-~/.local/share}/vexmoor. See vexmoor(6).\n",
        stream);
    return 0;
}

const Option* Find(const char* arg) {
    for (const Option& o : kOptions) {
        if (std::strcmp(arg, o.longName) == 0 || (o.shortName && std::strcmp(arg, o.shortName) == 0))
            return &o;
    }
    return nullptr;
}

}  // namespace

const char* bbVersion() {
    return VEXMOOR_VERSION;
}

int bbHandleCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err) {
    for (int i = 1; i < argc; ++i) {
        const Option* option = Find(argv[i]);
        if (!option) {
            std::fprintf(err, "vexmoor: unknown option '%s'\n", argv[i]);
            PrintUsage(err);
            return 2;
        }
        const int rc = option->run(out);
        if (rc >= 0) {
            std::fflush(out);
            return rc;
        }
    }
    return -1;
}
