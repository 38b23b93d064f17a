// BBGame: guarded entry points, files, saved state and the fatal stop of the portable host.
#include "host/BBGame.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <string>

#include "host/Files.h"
#include "host/FocusRequests.h"
#include "host/ImageAhead.h"
#include "host/InputRecorder.h"
#include "host/Platform.h"

BBGame* BBGame::_game = nullptr;
int BBGame::graphicsSeq = 0;

namespace {
const char* const kStatePath = "./.tarvekstate";
// A saved state is about a hundred kilobytes; a larger file is damaged or hostile, and only its start is
// read.
const size_t kMaxStateBytes = 4u << 20;
// Data files and texts read whole: at most what an Int size can describe, far beyond any the game has.
const size_t kMaxDataBytes = 1u << 30;
}  // namespace

BBGame::BBGame() {
    _game = this;
}

namespace {
// Bytes of large blocks freed since the allocator last gave pages back; trimming only after this many
// keeps the cost (a walk over the heap) to the loading steps that free them.
size_t freedSinceTrim = 0;
constexpr size_t kTrimAfterBytes = 4u << 20;
}  // namespace

void BBGame::NoteFreed(size_t bytes) {
    freedSinceTrim += bytes;
}

void BBGame::GCCollect() {
    if (freedSinceTrim < kTrimAfterBytes) return;
    freedSinceTrim = 0;
    bbTrimHeap();
}

void BBGame::HostContextSize(int* width, int* height) {
    if (_game) {
        _game->CurrentContextSize(width, height);
    } else {
        *width = 0;
        *height = 0;
    }
}

void BBGame::Quit() {
    bbExit(0);
}

BBGame::~BBGame() {
    if (_game == this) _game = nullptr;
}

void BBGame::DecodeImagesAhead(const std::vector<String>& paths) {
    // The same pictures again in the same context are still in their textures (see
    // gxtkGraphics::ReleaseSurface): decoding them would be work thrown away.
    if (imagesAhead_ && paths == aheadPaths_ && aheadContext_ == graphicsSeq) return;
    aheadPaths_ = paths;
    aheadContext_ = graphicsSeq;
    if (!imagesAhead_) imagesAhead_ = std::make_unique<ImageDecodeAhead>();
    std::vector<std::pair<String, FILE*>> files;
    // Opening stays on this thread: the host's path rules are not made for two threads.
    for (const String& path : paths)
        if (FILE* file = OpenFile(path, "rb")) files.emplace_back(path, file);
    imagesAhead_->Start(std::move(files), UsesThreads());
}

void BBGame::GetDate(Array<int>& date) {
    std::time_t t = std::time(nullptr);
    std::tm lt{};
    localtime_r(&t, &lt);
    const int values[7] = {lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min, lt.tm_sec, 0};
    const int n = Length(date) < 7 ? Length(date) : 7;
    for (int i = 0; i < n; ++i) date[static_cast<size_t>(i)] = values[i];
}

FILE* BBGame::OpenFile(const String& path, const String& mode) {
    String real = PathToFilePath(path);
    if (real.Empty()) return nullptr;
    return OpenRegularFile(real.ToUtf8(), mode.ToUtf8().c_str());
}

unsigned char* BBGame::LoadData(const String& path, int* size) {
    const String real = PathToFilePath(path);
    if (real.Empty()) return nullptr;
    // Files the program reads are small; nothing beyond what an Int size can describe is read.
    FileReadResult file = ReadFileBounded(real.ToUtf8(), kMaxDataBytes);
    if (file.status != FileReadStatus::kOk) return nullptr;
    unsigned char* block = static_cast<unsigned char*>(std::malloc(file.bytes.size() + 1));
    if (!block) return nullptr;
    if (!file.bytes.empty()) std::memcpy(block, file.bytes.data(), file.bytes.size());
    if (size) *size = static_cast<int>(file.bytes.size());
    return block;
}

String BBGame::LoadString(const String& path) {
    const String real = PathToFilePath(path);
    if (real.Empty()) return String();
    const FileReadResult file = ReadFileBounded(real.ToUtf8(), kMaxDataBytes);
    if (file.status != FileReadStatus::kOk) return String();
    return String::Decode(reinterpret_cast<const unsigned char*>(file.bytes.data()), file.bytes.size());
}

int BBGame::SaveState(const String& text) {
    // A failed save never destroys the previous save: the new text replaces the old file only once it is
    // safely on disk.
    String real = PathToFilePath(kStatePath);
    if (real.Empty()) return -1;
    const std::string target = real.ToUtf8();
    const FileWriteResult result = WriteFileReplacing(target, text.ToUtf8());
    if (result.code == 0) {
        // A failure that comes back after a good save is news again.
        saveFailuresReported_.clear();
    } else {
        struct stat st;
        const bool previous = ::stat(FinalLinkTarget(target).c_str(), &st) == 0 && S_ISREG(st.st_mode);
        ReportSaveFailure(target, result.code, result.error, result.step, previous);
    }
    return result.code;
}

void BBGame::ReportSaveFailure(const std::string& target, int code, int error, const char* step,
                               bool previousKept) {
    // Saves come with every game, suspend and options change; the player hears of each kind of failure
    // once, not at every save.
    const std::pair<int, int> kind(code, error);
    for (const auto& seen : saveFailuresReported_)
        if (seen == kind) return;
    saveFailuresReported_.push_back(kind);
    const size_t slash = target.find_last_of('/');
    const std::string file =
        DirectoryForMessages(target) + "/" + (slash == std::string::npos ? target : target.substr(slash + 1));
    const char* what = "cannot write it";
    if (std::strcmp(step, "create") == 0) {
        what = "cannot create a new file beside it";
    } else if (std::strcmp(step, "sync") == 0) {
        what = "cannot flush it to the disk";
    } else if (std::strcmp(step, "rename") == 0) {
        what = "cannot replace it";
    }
    std::fprintf(stderr, "Vexmoor could not save %s (%s: %s); %s\n", file.c_str(), what, std::strerror(error),
                 previousKept ? "the previous save is kept" : "there was no save before, so nothing is kept");
    std::fflush(stderr);
}

void BBGame::TakeStateOwnership() {
    String real = PathToFilePath(kStatePath);
    if (real.Empty()) return;
    const std::string target = real.ToUtf8();
    int error = 0;
    switch (TakeFileOwnerLock(target, &error)) {
        case FileOwnership::kBusy:
            // The player clicked the game's icon again: the running copy comes to the front instead.
            RequestFocus(target);
            std::fprintf(stderr, "vexmoor: already running in %s\n", DirectoryForMessages(target).c_str());
            std::fflush(stderr);
            bbExit(-1);
        case FileOwnership::kUnknown:
            // Without the lock a second copy could start unnoticed and overwrite this one's saves.
            std::fprintf(stderr,
                         "vexmoor: cannot lock %s (%s), so the game does not start: two copies could "
                         "overwrite each other's saves\n",
                         DirectoryForMessages(target).c_str(), std::strerror(error));
            std::fflush(stderr);
            bbExit(-1);
        case FileOwnership::kOwned: {
            // No other game writes here now: temporary files beside the save (and beside the file a
            // linked save points to) are left from an interrupted save.
            RemoveStaleTemporaries(target);
            const std::string linked = FinalLinkTarget(target);
            if (linked != target) RemoveStaleTemporaries(linked);
            break;
        }
    }
}

String BBGame::LoadState() {
    const String real = PathToFilePath(kStatePath);
    if (real.Empty()) return String();
    // Only the start of an enormous file is read: a save is about a hundred kilobytes.
    const FileReadResult file = ReadFilePrefix(real.ToUtf8(), kMaxStateBytes);
    if (file.status != FileReadStatus::kOk) return String();
    return String::Decode(reinterpret_cast<const unsigned char*>(file.bytes.data()), file.bytes.size());
}

void BBGame::Die(ThrowableObject* ex) {
    bbPrint("Tarvek Runtime Error : Uncaught Tarvek Exception");
    bbExit(-1);
}

// Every entry point hands an error object escaping from the application to Die.
#define BB_GUARDED(call)             \
    try {                            \
        call;                        \
    } catch (ThrowableObject * ex) { \
        Die(ex);                     \
    } catch (ThrowableObject & ex) { \
        Die(&ex);                    \
    }                                \
    GCCollect();

void BBGame::StartGame() {
    if (started_) return;
    started_ = true;
    BB_GUARDED(delegate_->StartGame())
}

namespace {
void record(InputRecorder* r, InputEvent::Kind kind, int a = 0, float x = 0, float y = 0) {
    if (!r) return;
    InputEvent e;
    e.kind = kind;
    e.a = a;
    e.x = x;
    e.y = y;
    r->Record(e);
}
}  // namespace

void BBGame::recordAll(int kind, int a, float x, float y) {
    record(recorder_, static_cast<InputEvent::Kind>(kind), a, x, y);
    record(runRecorder_, static_cast<InputEvent::Kind>(kind), a, x, y);
}

void BBGame::SuspendGame() {
    if (!started_ || suspended_) return;
    suspended_ = true;
    recordAll(InputEvent::FocusLost);
    BB_GUARDED(delegate_->SuspendGame())
}

void BBGame::ResumeGame() {
    if (!started_ || !suspended_) return;
    suspended_ = false;
    recordAll(InputEvent::FocusGained);
    BB_GUARDED(delegate_->ResumeGame())
}

void BBGame::UpdateGame() {
    if (!started_ || suspended_) return;
    if (recorder_ || runRecorder_ || holdClock_) {
        heldMs_ = Millisecs();
        clockHeld_ = true;
    }
    for (InputRecorder* r : {recorder_, runRecorder_}) {
        if (!r) continue;
        r->SetUpdate(updateCount_ + 1);
        r->RecordDeviceSize(GetDeviceWidth(), GetDeviceHeight());
        r->RecordClock(heldMs_);
    }
    BB_GUARDED(delegate_->UpdateGame())
    clockHeld_ = false;
    ++updateCount_;
    if (recorder_) {
        recorder_->SetUpdate(updateCount_ + 1);
        recorder_->Flush();
    }
    if (runRecorder_) runRecorder_->SetUpdate(updateCount_ + 1);
}

void BBGame::RenderGame() {
    if (!started_) return;
    BB_GUARDED(delegate_->RenderGame())
}

void BBGame::KeyEvent(int event, int data) {
    if (!started_) return;
    if (event >= 1 && event <= 3) {
        static const InputEvent::Kind kinds[] = {InputEvent::KeyDown, InputEvent::KeyUp, InputEvent::Char};
        recordAll(kinds[event - 1], data);
    }
    BB_GUARDED(delegate_->KeyEvent(event, data))
}

void BBGame::MouseEvent(int event, int data, float x, float y) {
    if (!started_) return;
    if (event >= 4 && event <= 6) {
        static const InputEvent::Kind kinds[] = {InputEvent::MouseDown, InputEvent::MouseUp,
                                                 InputEvent::MouseMove};
        recordAll(kinds[event - 4], data, x, y);
    }
    BB_GUARDED(delegate_->MouseEvent(event, data, x, y))
}

void BBGame::TouchEvent(int event, int data, float x, float y) {
    if (!started_) return;
    if (event >= 7 && event <= 9) {
        static const InputEvent::Kind kinds[] = {InputEvent::TouchDown, InputEvent::TouchUp,
                                                 InputEvent::TouchMove};
        recordAll(kinds[event - 7], data, x, y);
    }
    BB_GUARDED(delegate_->TouchEvent(event, data, x, y))
}

void BBGame::MotionEvent(int event, int data, float x, float y, float z) {
    if (!started_) return;
    BB_GUARDED(delegate_->MotionEvent(event, data, x, y, z))
}

void BBGame::DiscardGraphics() {
    if (!started_) return;
    BB_GUARDED(delegate_->DiscardGraphics())
}
