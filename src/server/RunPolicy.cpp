// The server's checks of a run's header and script before the replay.
#include "server/RunPolicy.h"

#include <cstring>
#include <regex>

namespace {

const std::string* StartValue(const RunFile& run, const char* name) {
    for (const auto& [key, value] : run.start)
        if (key == name) return &value;
    return nullptr;
}

// Four updates (a frame's most) plus the clock's rounding.
constexpr long long kCatchUpMs = 4 * 1000 / 60 + 4;

}  // namespace

bool CheckRunUpload(const std::string& bytes, const RunLimits& limits, std::string& reason) {
    if (bytes.empty()) {
        reason = "the upload is empty";
        return false;
    }
    if (bytes.size() > limits.maxBytes) {
        reason = "the run file has " + std::to_string(bytes.size()) + " bytes; this server takes at most " +
                 std::to_string(limits.maxBytes);
        return false;
    }
    if (std::memchr(bytes.data(), '\0', bytes.size())) {
        reason = "the run file holds a NUL byte; run files are text";
        return false;
    }
    if (!LooksLikeRunFile(bytes)) {
        reason = "this is not a run file (it must start with \"vexmoor run\")";
        return false;
    }
    return true;
}

bool CheckRunHeader(const RunFile& run, const RunLimits& limits, std::string& reason) {
    if (run.rules != kRunRules) {
        reason = "the run was recorded under rules " + std::to_string(run.rules) +
                 " of play and this server plays rules " + std::to_string(kRunRules);
        return false;
    }
    if (run.script.lastUpdate < 1 || run.script.lastUpdate > limits.maxUpdates) {
        reason = "the run has " + std::to_string(run.script.lastUpdate) +
                 " updates; this server verifies 1 to " + std::to_string(limits.maxUpdates);
        return false;
    }
    if (run.script.events.size() > static_cast<size_t>(limits.maxEvents)) {
        reason = "the run has " + std::to_string(run.script.events.size()) +
                 " input events; this server takes at most " + std::to_string(limits.maxEvents);
        return false;
    }
    if (run.width < 64 || run.height < 64 || run.width > 8192 || run.height > 8192) {
        reason = "the run's window size " + std::to_string(run.width) + " x " + std::to_string(run.height) +
                 " is not one a game has";
        return false;
    }
    static const std::regex kDate("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}");
    if (!std::regex_match(run.date, kDate)) {
        reason = "the run's date is not \"YYYY-MM-DD HH:MM:SS\"";
        return false;
    }
    // Start values a game started from the menu of a fresh program has: no debug mode, the run's own
    // station being loaded.
    const std::string* debug = StartValue(run, "global.debug");
    if (debug && *debug != "0") {
        reason = "the run starts in the game's debug mode";
        return false;
    }
    const std::string* level = StartValue(run, "level");
    if (level && *level != std::to_string(run.station)) {
        reason =
            "the run starts loading station " + *level + ", not its station " + std::to_string(run.station);
        return false;
    }

    // The script's work and its clock. The clock seeds the random numbers, so it must move as a real game's:
    // never backwards, never faster than the updates run, standing still only for bounded stretches.
    int resizes = 0;
    long long firstMs = 0, firstUpdate = 0, lastMs = 0, lastUpdate = 0;
    bool seen = false;
    for (const InputEvent& e : run.script.events) {
        if (e.kind == InputEvent::Resize && ++resizes > limits.maxResizes) {
            reason = "the run resizes its window more than " + std::to_string(limits.maxResizes) + " times";
            return false;
        }
        if (e.kind != InputEvent::Clock) continue;
        const long long ms = e.a;
        if (!seen) {
            if (ms < 0 || ms > limits.maxStartClockMs) {
                reason =
                    "the run's clock starts at " + std::to_string(ms) + " ms, not a time a game can have";
                return false;
            }
            seen = true;
            firstMs = lastMs = ms;
            firstUpdate = lastUpdate = e.update;
            continue;
        }
        // Updates late by a few frames run back to back at one clock reading, so the floor counts from the
        // first reading, with a frame's catching up to spare.
        const long long due = firstMs + (e.update - firstUpdate) * 1000LL / 60;
        if (ms < lastMs || ms < due - kCatchUpMs) {
            reason = "the run's clock reads " + std::to_string(ms) + " ms at update " +
                     std::to_string(e.update) + ", faster than the game runs";
            return false;
        }
        const long long jump = ms - (lastMs + (e.update - lastUpdate) * 1000LL / 60);
        if (jump > limits.maxPauseMs || ms - due > limits.maxTotalPauseMs) {
            reason = "the run's clock jumps ahead further than a game pauses (at update " +
                     std::to_string(e.update) + ")";
            return false;
        }
        lastMs = ms;
        lastUpdate = e.update;
    }
    return true;
}
