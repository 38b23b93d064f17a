// Verifying runs: the one place the server calls the game's run player, and the forking verifier process.
#include "server/Verifier.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "game/MyApp.h"
#include "runs/RunFile.h"
#include "runs/RunPlayer.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEXMOOR_ASAN 1
#endif
#endif

namespace {

// The verifier's and its children's nice value.
constexpr int kVerifierNice = 5;

Verdict Rejected(std::string reason) {
    Verdict v;
    v.reason = std::move(reason);
    return v;
}

// The run player's reason for a changed run speaks of its check (and may name the value the replay
// reached); a forger must not learn from us what the check is or that it decided: the reason ends before.
std::string WithoutCheck(const std::string& reason) {
    const size_t check = reason.find("check");
    if (check == std::string::npos) return reason;
    const size_t open = reason.rfind(" (", check);
    return reason.substr(0, open == std::string::npos ? check : open);
}

bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, void* data, size_t size) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Frames from the verifier to a worker: 'R', a 32-bit length and the child's verdict as JSON; then 'S' and
// the child's 32-bit wait status and its CPU seconds (a double), once the verifier has reaped it.
bool WriteFrame(int fd, char kind, const std::string& body) {
    const uint32_t n = static_cast<uint32_t>(body.size());
    return WriteAll(fd, &kind, 1) && WriteAll(fd, &n, sizeof n) && WriteAll(fd, body.data(), body.size());
}

std::string StatusBody(int32_t status, const rusage& usage) {
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::string body(sizeof status + sizeof cpu, '\0');
    std::memcpy(body.data(), &status, sizeof status);
    std::memcpy(body.data() + sizeof status, &cpu, sizeof cpu);
    return body;
}

[[noreturn]] void RunChild(int fd, const std::string& text, const std::string& dataDir,
                           const RunLimits& limits) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const rlimit cpu{static_cast<rlim_t>(limits.cpuSeconds), static_cast<rlim_t>(limits.cpuSeconds + 5)};
    const rlimit mem{static_cast<rlim_t>(limits.memoryBytes), static_cast<rlim_t>(limits.memoryBytes)};
    const rlimit core{0, 0};
    setrlimit(RLIMIT_CPU, &cpu);
    // AddressSanitizer's shadow memory alone is far larger than any address-space limit, so a sanitized
    // build (for tests) goes without one.
#if !defined(__SANITIZE_ADDRESS__) && !defined(VEXMOOR_ASAN)
    setrlimit(RLIMIT_AS, &mem);
#else
    (void)mem;
#endif
    setrlimit(RLIMIT_CORE, &core);
    signal(SIGALRM, SIG_DFL);
    alarm(static_cast<unsigned>(limits.wallSeconds));
    // The game's status lines are of no use here.
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, 1);
        dup2(null, 2);
    }
    // Tests hold a verification open to kill its worker in the middle of it, or to run out its time.
    if (const char* delay = std::getenv("VEXMOOR_SERVER_TEST_DELAY_MS"))
        usleep(static_cast<useconds_t>(std::atoi(delay)) * 1000);
    const Verdict v = VerifyRunHere(text, dataDir, limits);
    WriteFrame(fd, 'R', VerdictToJson(v));
    _exit(0);
}

// A descriptor that becomes readable when the child ends, so that the verifier reaps it at once instead of
// on its next look; -1 where the kernel has none (before Linux 5.3), and the verifier then looks every 50 ms.
int ChildEndFd(pid_t pid) {
#ifdef SYS_pidfd_open
    const long fd = syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0) {
        fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
        return static_cast<int>(fd);
    }
#endif
    (void)pid;
    return -1;
}

[[noreturn]] void ServeVerifier(const std::vector<int>& fds, const std::string& dataDir,
                                const RunLimits& limits) {
    struct Child {
        size_t channel;
        int endFd;
    };
    std::map<pid_t, Child> running;
    std::vector<bool> busy(fds.size(), false);
    for (;;) {
        std::vector<pollfd> polls;
        std::vector<size_t> which;
        bool blind = false;  // a running child without an end descriptor
        for (size_t i = 0; i < fds.size(); ++i) {
            if (busy[i]) continue;
            polls.push_back({fds[i], POLLIN, 0});
            which.push_back(i);
        }
        const size_t channelPolls = polls.size();
        for (const auto& [pid, child] : running) {
            if (child.endFd >= 0)
                polls.push_back({child.endFd, POLLIN, 0});
            else
                blind = true;
        }
        const int ready = poll(polls.data(), polls.size(), blind ? 50 : -1);
        if (ready < 0 && errno != EINTR) _exit(1);
        for (size_t k = 0; ready > 0 && k < channelPolls; ++k) {
            if (!(polls[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const size_t ch = which[k];
            uint64_t size = 0;
            // The server is gone: so are we, and our children with us.
            if (!ReadAll(fds[ch], &size, sizeof size) || size > limits.maxBytes + 1) _exit(0);
            std::string text(size, '\0');
            if (!ReadAll(fds[ch], text.data(), size)) _exit(0);
            const pid_t pid = fork();
            if (pid == 0) {
                for (size_t i = 0; i < fds.size(); ++i)
                    if (i != ch) close(fds[i]);
                for (const auto& [other, child] : running)
                    if (child.endFd >= 0) close(child.endFd);
                RunChild(fds[ch], text, dataDir, limits);
            }
            if (pid < 0) {
                WriteFrame(fds[ch], 'S', StatusBody(-1, rusage{}));
                continue;
            }
            running[pid] = Child{ch, ChildEndFd(pid)};
            busy[ch] = true;
        }
        for (;;) {
            int status = 0;
            rusage usage{};
            const pid_t pid = wait4(-1, &status, WNOHANG, &usage);
            if (pid <= 0) break;
            const auto it = running.find(pid);
            if (it == running.end()) continue;
            WriteFrame(fds[it->second.channel], 'S', StatusBody(status, usage));
            busy[it->second.channel] = false;
            if (it->second.endFd >= 0) close(it->second.endFd);
            running.erase(it);
        }
    }
}

}  // namespace

Verdict VerifyRunHere(const std::string& text, const std::string& dataDir, const RunLimits& limits) {
    std::string reason;
    if (!CheckRunUpload(text, limits, reason)) return Rejected(reason);
    RunFile run;
    std::string error;
    if (!ParseRunFile(text, run, error)) return Rejected("the run file cannot be read: " + error);
    if (!CheckRunHeader(run, limits, reason)) return Rejected(reason);
    setenv("VEXMOOR_RECORD_RUNS", "0", 1);
    UseNoPictureGL();
    RunPlayer player(run, dataDir);
    // The verifier's mode: picture sizes from the files' headers, no sound decoded.
    player.SetSizesOnly(true);
    if (!player.Start(error)) return Rejected(error);
    while (!player.Done()) player.Step();
    Verdict v;
    const c_MyApp& app = player.App();
    v.station = app.flow.level;
    v.score = app.play.score;
    v.outcome = RunEndWord(RunEndOf(app.flow.gameOutcome));
    v.date = run.date;
    v.gameSeconds = run.script.lastUpdate / 60.0;
    if (!player.Verify(reason)) {
        v.reason = WithoutCheck(reason);
        return v;
    }
    v.verified = true;
    return v;
}

std::string VerdictToJson(const Verdict& v) {
    return nlohmann::json{
        {"verified", v.verified}, {"reason", v.reason}, {"station", v.station},        {"score", v.score},
        {"outcome", v.outcome},   {"date", v.date},     {"gameSeconds", v.gameSeconds}}
        .dump();
}

bool VerdictFromJson(const std::string& text, Verdict& v) {
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    try {
        v.verified = j.at("verified").get<bool>();
        v.reason = j.at("reason").get<std::string>();
        v.station = j.at("station").get<int>();
        v.score = j.at("score").get<int>();
        v.outcome = j.at("outcome").get<std::string>();
        v.date = j.at("date").get<std::string>();
        v.gameSeconds = j.at("gameSeconds").get<double>();
    } catch (const nlohmann::json::exception&) {
        return false;
    }
    return true;
}

VerifierProcess::VerifierProcess(int channels, std::string dataDir, RunLimits limits) : limits_(limits) {
    std::vector<int> theirs;
    for (int i = 0; i < channels; ++i) {
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
            throw std::runtime_error(std::string("socketpair: ") + std::strerror(errno));
        fds_.push_back(pair[0]);
        theirs.push_back(pair[1]);
    }
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(0);
        for (int fd : fds_) close(fd);
        signal(SIGPIPE, SIG_IGN);
        // Verifying yields to the API's threads when the machine is busy.
        setpriority(PRIO_PROCESS, 0, kVerifierNice);
        PrepareToVerify(dataDir);
        ServeVerifier(theirs, dataDir, limits);
    }
    for (int fd : theirs) close(fd);
}

VerifierProcess::~VerifierProcess() {
    for (int fd : fds_) close(fd);
    if (pid_ > 0) {
        int status = 0;
        waitpid(pid_, &status, 0);
    }
}

Verdict VerifierProcess::Verify(int channel, const std::string& text) {
    const int fd = fds_.at(static_cast<size_t>(channel));
    const auto start = std::chrono::steady_clock::now();
    const uint64_t size = text.size();
    if (!WriteAll(fd, &size, sizeof size) || !WriteAll(fd, text.data(), text.size()))
        throw std::runtime_error("the verifier process is gone");
    std::string result;
    bool haveResult = false;
    int32_t status = 0;
    double cpu = 0;
    for (;;) {
        char kind = 0;
        uint32_t n = 0;
        if (!ReadAll(fd, &kind, 1) || !ReadAll(fd, &n, sizeof n) || n > (1u << 20))
            throw std::runtime_error("the verifier process is gone");
        std::string body(n, '\0');
        if (!ReadAll(fd, body.data(), n)) throw std::runtime_error("the verifier process is gone");
        if (kind == 'R') {
            result = body;
            haveResult = true;
        } else if (kind == 'S' && n == sizeof status + sizeof cpu) {
            std::memcpy(&status, body.data(), sizeof status);
            std::memcpy(&cpu, body.data() + sizeof status, sizeof cpu);
            break;
        }
    }
    Verdict v;
    if (haveResult && VerdictFromJson(result, v)) {
    } else if (status == -1) {
        throw std::runtime_error("the verifier cannot fork");
    } else if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        if (sig == SIGXCPU || sig == SIGKILL)
            v = Rejected("the replay used more than " + std::to_string(limits_.cpuSeconds) +
                         " s of CPU time");
        else if (sig == SIGALRM)
            v = Rejected("the replay took longer than " + std::to_string(limits_.wallSeconds) + " s");
        else
            v = Rejected("the replay crashed (signal " + std::to_string(sig) + ")");
    } else {
        v = Rejected("the run ends the program before its last update");
    }
    v.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    v.cpuSeconds = cpu;
    return v;
}
