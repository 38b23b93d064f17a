// Fuzz target: run files as the game and the replay runner read them. Any bytes are either refused with
// a reason, or accepted with every header field in its range, and the accepted run written out again
// reads back to the same run.
#include <cstdint>
#include <string>

#include "runs/RunFile.h"

namespace {
void Check(bool ok) {
    if (!ok) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    RunFile run;
    std::string error;
    if (!ParseRunFile(text, run, error)) {
        Check(!error.empty());
        return 0;
    }
    Check(run.format >= 1 && run.format <= kRunFormat);
    Check(run.station >= 1 && run.station <= 999 && run.score >= 0);
    Check(run.width >= 1 && run.width <= 16384 && run.height >= 1 && run.height <= 16384);
    Check(run.start.size() <= kRunMaxStartValues);
    Check(run.script.lastUpdate >= 1 && run.script.lastUpdate <= kRunMaxUpdates);
    Check(!run.script.events.empty() && run.script.events.back().kind == InputEvent::End);
    RunFile header;
    Check(ParseRunFile(text, header, error, true));
    RunFile again;
    const std::string written = FormatRunFile(run);
    Check(ParseRunFile(written, again, error));
    Check(FormatRunFile(again) == written);
    return 0;
}
