// The runs folder: safe writing with a temporary file, listing by date, and pruning.
#include "runs/RunStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

bool EndsWith(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// The whole file, refused when larger than a run file may be.
bool ReadSmallFile(const std::string& path, std::string& text, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) > kRunMaxBytes) {
        ::close(fd);
        error = "not a regular file of at most 32 MiB";
        return false;
    }
    text.clear();
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
        if (text.size() > kRunMaxBytes) break;
    }
    ::close(fd);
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

}  // namespace

bool WriteWhole(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool ReadRunFile(const std::string& path, RunFile& run, std::string& error, bool headerOnly) {
    std::string text;
    return ReadSmallFile(path, text, error) && ParseRunFile(text, run, error, headerOnly);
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
        error = "cannot make " + dir + ": " + std::strerror(errno);
        return false;
    }
    std::string tmp = dir + "/.run-XXXXXX";
    const int fd = mkstemp(tmp.data());
    if (fd < 0) {
        error = "cannot write in " + dir + ": " + std::strerror(errno);
        return false;
    }
    const bool written = WriteWhole(fd, FormatRunFile(run)) && ::fsync(fd) == 0;
    const int writeErrno = errno;
    ::close(fd);
    if (!written) {
        ::unlink(tmp.c_str());
        error = "cannot write " + tmp + ": " + std::strerror(writeErrno);
        return false;
    }
    // link() never replaces an existing file: a run of the same second and station gets a number added.
    const std::string base = BaseName(run);
    bool linked = false;
    for (int n = 1; n <= 99 && !linked; ++n) {
        name = base + (n == 1 ? "" : "-" + std::to_string(n)) + ".run";
        if (::link(tmp.c_str(), (dir + "/" + name).c_str()) == 0)
            linked = true;
        else if (errno != EEXIST)
            break;
    }
    const int linkErrno = errno;
    ::unlink(tmp.c_str());
    if (!linked) {
        error = "cannot name the run in " + dir + ": " + std::strerror(linkErrno);
        return false;
    }
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

std::vector<bool> RunsToKeep(const std::vector<RunEntry>& runs, int keepLast) {
    std::vector<bool> keep(runs.size(), false);
    for (size_t i = runs.size() > static_cast<size_t>(keepLast) ? runs.size() - keepLast : 0; i < runs.size();
         ++i)
        keep[i] = true;
    std::map<int, size_t> best;  // station -> index of its best run
    for (size_t i = 0; i < runs.size(); ++i) {
        const auto it = best.find(runs[i].header.station);
        if (it == best.end() || runs[i].header.score > runs[it->second].header.score)
            best[runs[i].header.station] = i;
    }
    for (const auto& [station, i] : best) keep[i] = true;
    return keep;
}

std::vector<std::string> PruneRuns(const std::string& dir, int keepLast) {
    const std::vector<RunEntry> runs = ListRuns(dir);
    const std::vector<bool> keep = RunsToKeep(runs, keepLast);
    std::vector<std::string> removed;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (keep[i]) continue;
        if (::unlink((dir + "/" + runs[i].file).c_str()) == 0) removed.push_back(runs[i].file);
    }
    return removed;
}
