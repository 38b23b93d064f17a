// The server's command line.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "server/Server.h"

// Turns the server's command line and one environment variable into a ServerOptions, or into a
// message for the caller to print. The environment is read first, then the arguments left to right
// as pairs of option and value, each checked before it is stored. A store address may instead come
// from a file, read under a fixed size limit. The first bad argument stops the parse, and the
// usage text serves both as the help and as the tail of some errors.
std::string ServerUsage() {
    return "usage: vexmoor-server [OPTION...]\n"
           "  --listen HOST:PORT      where the API listens (default 127.0.0.1:8420)\n"
           "  --database WHERE        a SQLite file (default ./vexmoor-server.sqlite) or postgresql://...\n"
           "  --database-file FILE    read WHERE from the first line of FILE (keeps a password out of ps)\n"
           "  --role api|worker|all   serve the API, verify runs, or both (default all)\n"
           "  --workers N             verifying workers of this process (default one per core)\n"
           "  --data DIR              the game's data directory (default: data beside the program)\n"
           "  --web DIR               the browser build, served under /play/\n"
           "  --lease SECONDS         a worker's hold on a run before another may take it (default 600)\n"
           "  --queue-max N           queued runs before submissions are refused with 503 (default 10000)\n"
           "  --rate-token N          runs per minute one player may send (default 30)\n"
           "  --rate-address N        runs per minute one address may send (default 120)\n"
           "  --cpu-seconds N         CPU time of one verification (default 120)\n"
           "  --max-updates N         longest run verified, in updates (default 216000, one hour)\n"
           "The environment variable VEXMOOR_DATABASE stands for --database.\n";
}

namespace {

// The longest store address a --database-file may hold.
constexpr size_t kDatabaseFileMax = 4096;

// The store's address from the first line of `path`, without its line end. The file is read no further
// than the longest address taken, and its text never goes into a message: it may hold a password.
bool ReadDatabaseFile(const std::string& path, std::string& where, std::string& message) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        message = "vexmoor-server: cannot read --database-file " + path + ": " + std::strerror(errno) + "\n";
        return false;
    }
    // One byte more than the limit is asked for, so that a line of exactly 4096 bytes can be told
    // from a longer one.
    std::string text(kDatabaseFileMax + 1, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), f));
    // The error state must be taken before fclose, after which the stream may no longer be used.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    const size_t end = text.find('\n');
    // With no line end, 4096 bytes read are the whole file and pass; 4097 mean the line goes on
    // past the limit. Cutting it there would yield a wrong address.
    if (!failed && end == std::string::npos && text.size() > kDatabaseFileMax) {
        message = "vexmoor-server: the first line of --database-file " + path + " is longer than " +
                  std::to_string(kDatabaseFileMax) + " bytes\n";
        return false;
    }
    if (end != std::string::npos) text.resize(end);
    // A file with "\r\n" line ends leaves the "\r" behind, which would become part of the address.
    // Blanks at the front are kept.
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    if (failed || text.empty()) {
        message =
            "vexmoor-server: --database-file " + path + (failed ? " cannot be read\n" : " names no store\n");
        return false;
    }
    where = text;
    return true;
}

}  // namespace

// True with `help` set means `message` holds the usage text; false means it holds the error. On
// false, `o` may already carry the options read before the bad one.
bool ParseServerOptions(int argc, char** argv, ServerOptions& o, std::string& message, bool& help) {
    help = false;
    // From the environment, whose values other users cannot see as they see a command line; an option
    // given on the command line wins.
    if (const char* env = std::getenv("VEXMOOR_DATABASE"); env && *env) o.database = env;
    // A repeated option overwrites the earlier one. --database and --database-file fill the same
    // field, so the later of the two wins.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Help takes no value, so it is tested before the value is required. It ends the parse at
        // once, leaving later arguments unchecked.
        if (arg == "--help" || arg == "-h") {
            help = true;
            message = ServerUsage();
            return true;
        }
        if (i + 1 >= argc) {
            message = "vexmoor-server: " + arg + " needs a value or is unknown\n" + ServerUsage();
            return false;
        }
        const std::string value = argv[++i];
        // Stores into `out` only once the whole value has passed, so a refused number leaves the
        // field as it was.
        auto number = [&](int lo, int hi, int& out) {
            char* end = nullptr;
            const long v = std::strtol(value.c_str(), &end, 10);
            // `*end` refuses trailing text: "12x" stops at the "x".
            if (value.empty() || *end || v < lo || v > hi) {
                message = "vexmoor-server: " + arg + " takes a number from " + std::to_string(lo) + " to " +
                          std::to_string(hi) + "\n";
                return false;
            }
            out = static_cast<int>(v);
            return true;
        };
        if (arg == "--listen") {
            // The last colon splits the value, so "[::1]:8420" gives host "[::1]" and port 8420.
            const size_t colon = value.rfind(':');
            if (colon == std::string::npos || colon == 0) {
                message = "vexmoor-server: --listen takes HOST:PORT\n";
                return false;
            }
            o.host = value.substr(0, colon);
            char* end = nullptr;
            const long port = std::strtol(value.c_str() + colon + 1, &end, 10);
            // For "localhost:" strtol gives 0 with nothing left over, which would pass as port 0;
            // the size test catches the missing port.
            if (*end || port < 0 || port > 65535 || colon + 1 == value.size()) {
                message = "vexmoor-server: --listen takes HOST:PORT\n";
                return false;
            }
            o.port = static_cast<int>(port);
        } else if (arg == "--database") {
            o.database = value;
        } else if (arg == "--database-file") {
            if (!ReadDatabaseFile(value, o.database, message)) return false;
        } else if (arg == "--role") {
            if (value != "api" && value != "worker" && value != "all") {
                message = "vexmoor-server: --role is api, worker or all\n";
                return false;
            }
            o.role = value;
        } else if (arg == "--workers") {
            if (!number(1, 256, o.workers)) return false;
        } else if (arg == "--data") {
            o.dataDir = value;
        } else if (arg == "--web") {
            o.webDir = value;
        } else if (arg == "--lease") {
            if (!number(1, 86400, o.leaseSeconds)) return false;
        } else if (arg == "--queue-max") {
            if (!number(1, 100000000, o.queueMax)) return false;
        } else if (arg == "--rate-token") {
            if (!number(1, 1000000, o.submitsPerMinuteToken)) return false;
        } else if (arg == "--rate-address") {
            if (!number(1, 1000000, o.submitsPerMinuteAddress)) return false;
        } else if (arg == "--cpu-seconds") {
            if (!number(1, 3600, o.limits.cpuSeconds)) return false;
            // The wall clock limit follows the CPU limit: 100 CPU seconds allow 200 seconds of
            // real time. Without this option both keep the values they came with.
            o.limits.wallSeconds = 2 * o.limits.cpuSeconds;
        } else if (arg == "--max-updates") {
            if (!number(1, kRunMaxUpdates, o.limits.maxUpdates)) return false;
        } else {
            message = "vexmoor-server: unknown option " + arg + "\n" + ServerUsage();
            return false;
        }
    }
    // The option's range starts at 1, so 0 here means no count was given. hardware_concurrency may
    // return 0 when the cores cannot be told; one worker is then used.
    if (o.workers == 0) o.workers = std::max(1u, std::thread::hardware_concurrency());
    return true;
}
