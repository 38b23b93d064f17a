// The runs folder: kept run files, written safely, listed, and pruned to a bounded number.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/Files.h"
#include "runs/RunFile.h"

// Games kept besides the best run of each station.
constexpr int kRunsKeptLast = 10;

struct RunEntry {
    std::string file;  // name inside the folder
    RunFile header;    // the header only; header.script is empty
};

// Reads and parses one run file of at most kRunMaxBytes; false with the reason.
bool ReadRunFile(const std::string& path, RunFile& run, std::string& error, bool headerOnly = false);

// The readable run files of a folder (none when it is missing), oldest first. Files that are not
// readable run files are left alone and named in `unreadable` with the reason, when given.
std::vector<RunEntry> ListRuns(const std::string& dir, std::vector<std::string>* unreadable = nullptr);

// The name prefix of the temporary files SaveRun writes a run into before it gets its name (six
// characters follow).
constexpr const char* kRunTemporaryPrefix = ".run-";
// The permissions of a kept run file (less the umask): the player's own.
constexpr unsigned kRunFileMode = 0600;

// Removes what SaveRun left when the game was killed while keeping a run: "<dir>/.run-XXXXXX" files and
// links, nothing else. Call it only while owning the folder (the game owns its directory). Answers the
// number removed.
int RemoveRunTemporaries(const std::string& dir);

// Writes a run into the folder (made when missing) under a new name built from its date and station,
// through WriteFileAsNew: no reader ever sees half a run and no other run is replaced. Returns false with
// the reason when it could not.
bool SaveRun(const std::string& dir, const RunFile& run, std::string& name, std::string& error);

// Removes every run that is neither among the last `keepLast` games nor the best of its station (the
// highest score among the runs that read whole; the earlier run on a tie). Returns the names removed.
std::vector<std::string> PruneRuns(const std::string& dir, int keepLast = kRunsKeptLast);

// The runs PruneRuns keeps, as a mask over `runs` (in ListRuns order). `whole`, when given, tells whether
// a run reads whole (its script and shape, not only its header); a station's best is the best run that
// does, and the better runs that do not are kept too (left alone, as files that are not runs are).
std::vector<bool> RunsToKeep(const std::vector<RunEntry>& runs, int keepLast,
                             const std::function<bool(const RunEntry&)>& whole = {});
