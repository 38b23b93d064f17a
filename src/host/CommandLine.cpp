// The game's command line. Every option is one row of a table: the host's own below, the program's given
// by its entry; a new option is a new row.
#include "host/CommandLine.h"

#include <cstring>
#include <string>

#ifndef VEXMOOR_VERSION
// Used only when the build defines no version; --version then prints "vexmoor unknown".
#define VEXMOOR_VERSION "unknown"
#endif

namespace {

// The program's options, known while the command line is read, so that --help can list them.
const bbCommandOption* g_extra = nullptr;
// Stays 0 whenever g_extra is null, so walking the rows needs no null check.
int g_extraCount = 0;

// Declared ahead because Help calls it, while it walks the table that holds Help.
int PrintUsage(std::FILE* stream);

int Help(const char*, std::FILE* out) {
    PrintUsage(out);
    return 0;
}

int Version(const char*, std::FILE* out) {
    std::fprintf(out, "vexmoor %s\n", bbVersion());
    return 0;
}

const bbCommandOption kOptions[] = {
    {"-h", "--help", nullptr, "print this help and exit", Help},
    {"-V", "--version", nullptr, "print the version and exit", Version},
};

// The host's rows come first, which sets both the order in the usage and which row wins in Find.
template <typename F>
void ForEachOption(F f) {
    for (const bbCommandOption& o : kOptions) f(o);
    for (int i = 0; i < g_extraCount; ++i) f(g_extra[i]);
}

int PrintUsage(std::FILE* stream) {
    std::fputs(
        "usage: vexmoor [OPTION]\n"
        "Vexmoor, a top-down arcade shooter. Without options the game starts in a window.\n",
        stream);
    ForEachOption([stream](const bbCommandOption& o) {
        std::string names =
            o.shortName ? std::string(o.shortName) + ", " + o.longName : std::string(o.longName);
        if (o.valueName) names += std::string(" ") + o.valueName;
        std::fprintf(stream, "  %-16s %s\n", names.c_str(), o.help);
    });
    std::fputs(
        "The game keeps its settings, scores and progress in .tarvekstate in the directory it runs in;\n"
        "the vexmoor command runs it in ${XDG_DATA_HOME:-~/.local/share}/vexmoor. See vexmoor(6).\n",
        stream);
    return 0;
}

// The walk cannot stop early, so the test of found keeps the first match: a program's row spelled
// -h never replaces the host's. Null when nothing matches.
const bbCommandOption* Find(const char* arg) {
    const bbCommandOption* found = nullptr;
    ForEachOption([&](const bbCommandOption& o) {
        if (!found &&
            (std::strcmp(arg, o.longName) == 0 || (o.shortName && std::strcmp(arg, o.shortName) == 0)))
            found = &o;
    });
    return found;
}

int Refuse(std::FILE* err, const char* what, const char* arg) {
    std::fprintf(err, "vexmoor: %s '%s'\n", what, arg);
    PrintUsage(err);
    return 2;
}

}  // namespace

const char* bbVersion() {
    return VEXMOOR_VERSION;
}

int bbHandleCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err, const bbCommandOption* extra,
                        int extraCount) {
    g_extra = extra;
    g_extraCount = extra ? extraCount : 0;
    int rc = -1;
    // Stops at the first option that answers with 0 or more: with "--version --bogus" the version
    // is printed, 0 is returned and --bogus is never looked at.
    for (int i = 1; i < argc && rc < 0; ++i) {
        const bbCommandOption* option = Find(argv[i]);
        if (!option) {
            rc = Refuse(err, "unknown option", argv[i]);
            break;
        }
        const char* value = nullptr;
        if (option->valueName) {
            // An empty value counts as missing, but one that begins with a dash is taken as it
            // stands.
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                rc = Refuse(err, "a value is missing after", argv[i]);
                break;
            }
            // Steps over the value, so that the loop does not read it as an option.
            value = argv[++i];
        }
        rc = option->run(value, out);
        if (rc >= 0) std::fflush(out);
    }
    // Refusals above break instead of returning so that they also get here: the caller's table is
    // not kept after the call.
    g_extra = nullptr;
    g_extraCount = 0;
    return rc;
}
