// Fuzz target: what the leaderboard server reads of an upload before it queues it: the name and token
// headers (the input's first two lines) and the run file (the rest), through the checks of its size,
// header, start values and clock.
#include <cstddef>
#include <cstdint>
#include <string>

#include "runs/RunFile.h"
#include "server/RunPolicy.h"
#include "server/Server.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t a = input.find('\n');
    const size_t b = a == std::string::npos ? std::string::npos : input.find('\n', a + 1);
    if (b == std::string::npos) return 0;
    if (ValidPlayerName(input.substr(0, a)) && ValidToken(input.substr(a + 1, b - a - 1)))
        (void)TokenHash(input.substr(a + 1, b - a - 1));
    const std::string body = input.substr(b + 1);
    RunLimits limits;
    limits.maxBytes = 1u << 20;
    std::string reason;
    if (!CheckRunUpload(body, limits, reason)) return 0;
    RunFile header;
    if (!ParseRunFile(body, header, reason, true)) return 0;
    RunFile run;
    if (ParseRunFile(body, run, reason)) (void)CheckRunHeader(run, limits, reason);
    return 0;
}
