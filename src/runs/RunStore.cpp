// The runs folder: runs kept through the host's safe writes under new names, listing by date, and pruning.
#include "runs/RunStore.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>

#include "host/Files.h"

namespace {

bool EndsWith(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// The whole file, refused when larger than a run file may be or not a regular file, without waiting.
bool ReadSmallFile(const std::string& path, std::string& text, std::string& error) {
    FileReadResult file = ReadFileBounded(path, kRunMaxBytes);
    if (file.status != FileReadStatus::kOk) {
        error = file.status == FileReadStatus::kNotRegular || file.status == FileReadStatus::kTooLarge
                    ? "not a regular file of at most 32 MiB"
                    : std::strerror(file.error);
        return false;
    }
    text = std::move(file.bytes);
    return true;
}

// "20261216-012345-s012" from the date "2026-12-16 01:23:45" and station 12.
std::string BaseName(const RunFile& run) {
    std::string digits;
    for (const char c : run.date)
        if (c >= '0' && c <= '9') digits.push_back(c);
    if (digits.size() != 14) digits = "00000000000000";
    char station[8];
    std::snprintf(station, sizeof station, "s%03d", run.station);
    return digits.substr(0, 8) + "-" + digits.substr(8) + "-" + station;
}

// The folder as an absolute path, for messages (its parent resolved, as the folder itself may be missing).
std::string FolderForMessages(const std::string& dir) {
    std::string trimmed = dir;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    const size_t slash = trimmed.find_last_of('/');
    const std::string name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
    return DirectoryForMessages(trimmed) + "/" + name;
}

}  // namespace

int RemoveRunTemporaries(const std::string& dir) {
    const std::string prefix = kRunTemporaryPrefix;
    return RemoveTemporaryFiles(dir, [&prefix](const std::string& entry) {
        return entry.size() == prefix.size() + 6 && entry.compare(0, prefix.size(), prefix) == 0;
    });
}

bool ReadRunFile(const std::string& path, RunFile& run, std::string& error, bool headerOnly) {
    std::string text;
    if (!headerOnly) return ReadSmallFile(path, text, error) && ParseRunFile(text, run, error);
    // The header alone, from the first bytes of the file: most headers fit in the first read, and every
    // header in the second.
    constexpr size_t kFirstRead = 64u << 10;
    FileReadResult head = ReadFilePrefix(path, kFirstRead);
    if (head.status == FileReadStatus::kOk && head.bytes.size() == kFirstRead &&
        !ParseRunFile(head.bytes, run, error, true))
        head = ReadFilePrefix(path, kRunMaxHeaderBytes);
    if (head.status != FileReadStatus::kOk) {
        error = FileReadProblem(head, kRunMaxHeaderBytes);
        return false;
    }
    return ParseRunFile(head.bytes, run, error, true);
}

std::vector<RunEntry> ListRuns(const std::string& dir, std::vector<std::string>* unreadable) {
    std::vector<RunEntry> runs;
    DIR* d = opendir(dir.c_str());
    if (!d) return runs;
    std::vector<std::string> names;
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name[0] != '.' && EndsWith(name, ".run")) names.push_back(name);
    }
    closedir(d);
    for (const std::string& name : names) {
        std::string error;
        RunEntry entry;
        entry.file = name;
        if (!ReadRunFile(dir + "/" + name, entry.header, error, true)) {
            if (unreadable) unreadable->push_back(name + ": " + error);
            continue;
        }
        runs.push_back(std::move(entry));
    }
    // The date first; names of the same second differ only by their added number, shorter first.
    std::sort(runs.begin(), runs.end(), [](const RunEntry& a, const RunEntry& b) {
        if (a.header.date != b.header.date) return a.header.date < b.header.date;
        if (a.file.size() != b.file.size()) return a.file.size() < b.file.size();
        return a.file < b.file;
    });
    return runs;
}

bool SaveRun(const std::string& dir, const RunFile& run, std::string& name, std::string& error) {
    if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
        const int mkdirErrno = errno;
        error = "cannot make the folder " + FolderForMessages(dir) + ": " + std::strerror(mkdirErrno);
        return false;
    }
    // A new name is never one of an existing run: a run of the same second and station gets a number added.
    const std::string base = BaseName(run);
    std::vector<std::string> names;
    for (int n = 1; n <= 99; ++n) names.push_back(base + (n == 1 ? "" : "-" + std::to_string(n)) + ".run");
    const FileWriteResult written =
        WriteFileAsNew(dir, kRunTemporaryPrefix, FormatRunFile(run), names, &name, kRunFileMode);
    if (written.code == 0) return true;
    const char* why = std::strerror(written.error);
    if (std::strcmp(written.step, "create") == 0)
        error = "cannot write in " + FolderForMessages(dir) + ": " + why;
    else if (std::strcmp(written.step, "name") == 0)
        error = "cannot name the run in " + FolderForMessages(dir) + ": " + why;
    else
        error = "cannot write " + written.temporary + ": " + why;
    return false;
}

std::vector<bool> RunsToKeep(const std::vector<RunEntry>& runs, int keepLast,
                             const std::function<bool(const RunEntry&)>& whole) {
    std::vector<bool> keep(runs.size(), false);
    for (size_t i = runs.size() > static_cast<size_t>(keepLast) ? runs.size() - keepLast : 0; i < runs.size();
         ++i)
        keep[i] = true;
    // Each station's runs, best first (the earlier on a tie): the first that is a whole run is the best;
    // those before it are not readable runs and are left alone.
    std::vector<size_t> order(runs.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&runs](size_t a, size_t b) {
        if (runs[a].header.station != runs[b].header.station)
            return runs[a].header.station < runs[b].header.station;
        return runs[a].header.score > runs[b].header.score;
    });
    for (size_t k = 0; k < order.size();) {
        const int station = runs[order[k]].header.station;
        bool found = false;
        for (; k < order.size() && runs[order[k]].header.station == station; ++k) {
            if (found) continue;
            keep[order[k]] = true;
            found = !whole || whole(runs[order[k]]);
        }
    }
    return keep;
}

std::vector<std::string> PruneRuns(const std::string& dir, int keepLast) {
    const std::vector<RunEntry> runs = ListRuns(dir);
    // A station's best is chosen among runs that read whole, script and shape too: a planted or damaged
    // header must not push the genuine best out.
    const std::vector<bool> keep = RunsToKeep(runs, keepLast, [&dir](const RunEntry& entry) {
        RunFile run;
        std::string error;
        return ReadRunFile(dir + "/" + entry.file, run, error);
    });
    std::vector<std::string> removed;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (keep[i]) continue;
        if (::unlink((dir + "/" + runs[i].file).c_str()) == 0) removed.push_back(runs[i].file);
    }
    return removed;
}
