// BBGame: guarded entry points, files, saved state and the fatal stop of the portable host.
#include "host/BBGame.h"

#include "host/InputRecorder.h"

#include <initializer_list>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

BBGame* BBGame::_game = nullptr;

namespace {
const char* const kStatePath = "./.tarvekstate";
// A saved state is about a hundred kilobytes; a larger file is damaged or hostile, and only its start is read.
const size_t kMaxStateBytes = 4u << 20;
}

BBGame::BBGame() { _game = this; }

BBGame::~BBGame() {
    if (_game == this) _game = nullptr;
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
    return std::fopen(real.ToUtf8().c_str(), mode.ToUtf8().c_str());
}

unsigned char* BBGame::LoadData(const String& path, int* size) {
    FILE* f = OpenFile(path, "rb");
    if (!f) return nullptr;
    size_t cap = 4096, len = 0;
    unsigned char* block = static_cast<unsigned char*>(std::malloc(cap));
    for (;;) {
        if (!block) break;
        if (len + 4096 > cap) {
            // Files the program reads are small; refuse to grow beyond what an Int size can describe.
            if (cap > (static_cast<size_t>(1) << 30)) {
                std::free(block);
                block = nullptr;
                break;
            }
            unsigned char* bigger = static_cast<unsigned char*>(std::realloc(block, cap * 2));
            if (!bigger) {
                std::free(block);
                block = nullptr;
                break;
            }
            block = bigger;
            cap *= 2;
        }
        size_t got = std::fread(block + len, 1, 4096, f);
        len += got;
        if (got < 4096) break;
    }
    std::fclose(f);
    if (block && size) *size = static_cast<int>(len);
    return block;
}

String BBGame::LoadString(const String& path) {
    FILE* f = OpenFile(path, "rb");
    if (!f) return String();
    String text = String::Load(f);
    std::fclose(f);
    return text;
}

int BBGame::SaveState(const String& text) {
    // The new text goes to a temporary file beside the old one, which is replaced only once the new
    // bytes are safely on disk: a failed save never destroys the previous save.
    String real = PathToFilePath(kStatePath);
    if (real.Empty()) return -1;
    std::string target = real.ToUtf8();
    std::string temp = target + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    std::string bytes = text.ToUtf8();
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        done += static_cast<size_t>(w);
    }
    bool ok = done == bytes.size() && ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return -2;
    }
    std::string dir = ".";
    size_t slash = target.find_last_of('/');
    if (slash != std::string::npos) dir = slash == 0 ? "/" : target.substr(0, slash);
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return 0;
}

String BBGame::LoadState() {
    FILE* f = OpenFile(kStatePath, "rb");
    if (!f) return String();
    String text = String::Load(f, kMaxStateBytes);
    std::fclose(f);
    return text;
}

void BBGame::Die(ThrowableObject* ex) {
    bbPrint("Tarvek Runtime Error : Uncaught Tarvek Exception");
    bbExit(-1);
}

// Every entry point hands an error object escaping from the application to Die.
#define BB_GUARDED(call)               \
    try {                              \
        call;                          \
    } catch (ThrowableObject * ex) {   \
        Die(ex);                       \
    } catch (ThrowableObject & ex) {   \
        Die(&ex);                      \
    }                                  \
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
        static const InputEvent::Kind kinds[] = {InputEvent::MouseDown, InputEvent::MouseUp, InputEvent::MouseMove};
        recordAll(kinds[event - 4], data, x, y);
    }
    BB_GUARDED(delegate_->MouseEvent(event, data, x, y))
}

void BBGame::TouchEvent(int event, int data, float x, float y) {
    if (!started_) return;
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
