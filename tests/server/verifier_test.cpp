// The ready verifier: runs verified by children forked from it reach the verdicts a fresh process reaches,
// whatever was verified before them. A genuine run's verdict holds its replay's end of play: it is
// verified only when the replay reaches the recorded check.
#include "server/Verifier.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ServerProcess.h"

namespace {

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The verdict without its timings, which differ from one verification to the next.
std::string Judged(Verdict v) {
    v.seconds = v.cpuSeconds = 0;
    return VerdictToJson(v);
}

// A verification in a child of this process, which never readied itself: what a fresh verifier finds.
std::string VerifiedFresh(const std::string& text) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // The game's status lines, as the verifier's children drop them.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        const std::string out =
            VerdictToJson(VerifyRunHere(text, std::string(VEXMOOR_BINARY_DIR) + "/data", RunLimits{}));
        const bool ok = write(fds[1], out.data(), out.size()) == static_cast<ssize_t>(out.size());
        _exit(ok ? 0 : 1);
    }
    close(fds[1]);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    Verdict v;
    if (!VerdictFromJson(out, v)) return "no verdict: " + out;
    return Judged(v);
}

TEST(VerifierTest, VerdictsDoNotDependOnTheRunsVerifiedBefore) {
    const std::string genuine = GenuineRun();
    const std::vector<std::string> runs = {
        genuine,
        Replace(genuine, "\nscore 52\n", "\nscore 5200\n"),
        Replace(genuine, "\n50 key down 32\n", "\n51 key down 32\n"),
        Replace(genuine, "\nset pointerX 0\n", "\nset pointerX 300\n"),
        Replace(genuine, "\nsize 640 480\n", "\nsize 800 600\n"),
        Replace(genuine, "\nrules 1\n", "\nrules 2\n"),
    };
    std::vector<std::string> fresh;
    for (const std::string& run : runs) fresh.push_back(VerifiedFresh(run));
    EXPECT_NE(fresh[0].find("\"verified\":true"), std::string::npos) << fresh[0];

    VerifierProcess verifier(2, std::string(VEXMOOR_BINARY_DIR) + "/data", RunLimits{});
    // Forwards, backwards, and each run between two genuine ones, on both channels.
    std::vector<size_t> order;
    for (size_t i = 0; i < runs.size(); ++i) order.push_back(i);
    for (size_t i = runs.size(); i-- > 0;) order.push_back(i);
    for (size_t i = 1; i < runs.size(); ++i) {
        order.push_back(0);
        order.push_back(i);
    }
    order.push_back(0);
    for (size_t k = 0; k < order.size(); ++k) {
        const size_t i = order[k];
        EXPECT_EQ(Judged(verifier.Verify(static_cast<int>(k % 2), runs[i])), fresh[i])
            << "run " << i << " as verification " << k;
    }
}

}  // namespace
