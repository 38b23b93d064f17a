// Files the host opens and writes safely: regular files only and without blocking, whole files written
// through a temporary file of their own (replacing a file, or under a new name), and the lock that makes
// one game the owner of its saved state.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Opens path with a C mode ("rb", "wb", "r+b", ...) as fopen does, but never waits: a named pipe, a device
// or a directory is refused like a missing file (null, errno set), so that nothing but a regular file
// can hold up the game.
FILE* OpenRegularFile(const std::string& path, const char* mode);

// What ReadFileBounded or ReadFilePrefix found.
enum class FileReadStatus {
    kOk,          // bytes holds the file (or its first bytes)
    kMissing,     // no file at path (or a dangling link)
    kNotRegular,  // a directory, named pipe, device or socket: nothing was read
    kTooLarge,    // more than the limit: at most limit + 1 bytes were read, bytes is empty
    kError,       // opening or reading failed otherwise (error holds the errno)
};
struct FileReadResult {
    FileReadStatus status = FileReadStatus::kError;
    std::string bytes;
    int error = 0;
};

// Reads a regular file whole without ever waiting, refusing (kTooLarge) a file of more than limit bytes
// before reading it, or as soon as a growing file passes the limit; nothing past limit + 1 bytes is read.
// Every file from outside the program (saves, data, runs, scripts) is read through it or ReadFilePrefix.
FileReadResult ReadFileBounded(const std::string& path, std::size_t limit);

// Reads at most the first n bytes of a regular file (a header), without waiting; a shorter file gives
// kOk with all its bytes.
FileReadResult ReadFilePrefix(const std::string& path, std::size_t n);

// A short text for a failed read ("not a regular file", "larger than 4096 bytes", strerror), for messages.
std::string FileReadProblem(const FileReadResult& result, std::size_t limit);

// Writes all of `bytes` to the descriptor, going on after interruptions; false on an error (errno says
// which).
bool WriteWhole(int fd, const std::string& bytes);

// What a safe write (WriteFileReplacing, WriteFileAsNew) did: code 0 when the file took its name; -1 when
// the temporary file could not be created; -2 when the bytes could not all be written and synced or the
// file could not take its name. On failure, error holds the errno of the failing step, step names it
// ("create", "write", "sync", "rename", "name"), and temporary is the temporary file's name (removed
// again).
struct FileWriteResult {
    int code = 0;
    int error = 0;
    const char* step = "";
    std::string temporary;
};

// The safe writes of whole files share one way: the bytes go to a new temporary file of a unique name
// beside the destination (created exclusively, see bbCreateUniqueFile), are synced, and only then does the
// file take its name; the directory is synced last. Whatever happens (a full disk, a kill at any moment,
// two writers at once), a reader finds the old file or the new one, whole, never a part. A failed write
// removes its temporary file again; one left by a kill is found by its name (RemoveStaleTemporaries,
// RemoveTemporaryFiles).

// Replaces the file at path with bytes (rename over it). When path is a symbolic link, the link stays and
// its final target is replaced, through a temporary file beside the target (see FinalLinkTarget). A new
// file gets the permissions `mode` less the umask.
FileWriteResult WriteFileReplacing(const std::string& path, const std::string& bytes, unsigned mode = 0644);

// Writes bytes as a new file in the folder dir under the first of `names` that is free, never replacing
// a file (see bbRenameNew), through a temporary file named temporaryPrefix and six characters in the same
// folder; *taken gets the name. Step "name" with EEXIST when every name is taken.
FileWriteResult WriteFileAsNew(const std::string& dir, const std::string& temporaryPrefix,
                               const std::string& bytes, const std::vector<std::string>& names,
                               std::string* taken, unsigned mode = 0644);

// The name prefix of the temporary files WriteFileReplacing makes for path ("<path>.tmp").
std::string TemporaryPrefixOf(const std::string& path);

// Removes the regular files and links in dir whose names `isTemporary` accepts (directories and anything
// else stay). Call it only while owning the folder (see TakeFileOwnerLock), or a temporary file of another
// writer could go. Answers the number removed; 0 when dir cannot be read.
int RemoveTemporaryFiles(const std::string& dir,
                         const std::function<bool(const std::string& name)>& isTemporary);

// Removes temporary files that an interrupted WriteFileReplacing of path left behind: "<name>.tmp" and
// "<name>.tmp.*" beside it, as RemoveTemporaryFiles does.
int RemoveStaleTemporaries(const std::string& path);

// An advisory lock on the directory that holds path, held until the process ends (the lock dies with the
// process, so a crashed game never blocks the next start). Nothing is created: no entry in the directory
// can stand in for the lock or be swapped for something else.
enum class FileOwnership {
    kOwned,    // this process holds the lock
    kBusy,     // another process holds it
    kUnknown,  // the lock cannot be taken (the directory cannot be opened or locked): error says why
};
FileOwnership TakeFileOwnerLock(const std::string& path, int* error = nullptr);

// The file a save to path replaces: path itself, or, when path is a symbolic link, the file the chain of
// links ends at (which need not exist yet).
std::string FinalLinkTarget(const std::string& path);

// A recorded session's starting save is kept beside its script as "<script>.save", at most this large.
constexpr const char* kStartingSaveSuffix = ".save";
constexpr std::size_t kStartingSaveMaxBytes = 4u << 20;

// The directory of path as an absolute path, for messages ("." resolved); path itself when unknown.
std::string DirectoryForMessages(const std::string& path);
