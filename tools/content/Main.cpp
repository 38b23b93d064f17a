// The content generator: writes every image, font, sound effect and tune of the game, and a contact sheet.
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "Art.h"
#include "Audio.h"
#include "ContactSheet.h"
#include "Font.h"
#include "game/AssetTable.h"

using namespace content;

namespace {

// Creates the directories of a path from the outermost inward: "a/b" makes "a", then "a/b".
// Counting from 1 keeps a leading slash from yielding an empty name, and an empty path succeeds
// without doing anything.
bool MakeDirs(const std::string& path) {
    for (size_t i = 1; i <= path.size(); i++) {
        if (i == path.size() || path[i] == '/') {
            std::string part = path.substr(0, i);
            // An existing directory counts as success, which also lets several workers create the
            // same one at the same time.
            if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
    }
    return true;
}

// The part before the last slash, or "." for a bare file name, so the result can go straight to
// MakeDirs.
std::string Dir(const std::string& file) {
    size_t k = file.rfind('/');
    return k == std::string::npos ? "." : file.substr(0, k);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DATA_DIR CONTACT_SHEET.png\n", argv[0]);
        return 2;
    }
    const std::string data = argv[1], sheetPath = argv[2];
    // An optional third argument limits a run to the files whose names contain it (for quick reviews).
    const std::string only = argc > 3 ? argv[3] : "";
    auto wanted = [&](const std::string& name) {
        return only.empty() || name.find(only) != std::string::npos;
    };
    auto start = std::chrono::steady_clock::now();

    std::mutex lock;
    std::atomic<bool> failed{false};
    std::map<std::string, ContactEntry> contact;  // by file name: base and 4x pictures
    // Called from the workers. The lock is taken for failures alone, and a failure does not stop
    // the other jobs; it shows in the exit status.
    auto report = [&](const std::string& path, bool ok) {
        if (!ok) {
            std::lock_guard<std::mutex> g(lock);
            std::fprintf(stderr, "content: cannot write %s\n", path.c_str());
            failed = true;
        }
    };
    auto writeImage = [&](const std::string& path, const Layer& image) {
        if (!MakeDirs(Dir(path))) return report(path, false);
        report(path, image.WritePng(path));
    };

    // Jobs copy their loop variables but hold the rest of main's locals by reference, so the
    // workers must be joined before main returns.
    std::vector<std::function<void()>> jobs;
    // Tunes first: they are the longest single jobs.
    for (const Tune& t : Tunes())
        if (wanted(t.name))
            jobs.push_back([&, t] {
                std::string path = data + "/" + TuneFileName(t.name);
                MakeDirs(Dir(path));
                report(path, WriteOgg(path, t.render(), kMusicRate, 0.35f));
            });
    for (const ImageFile& f : ImageFiles())
        for (int r = 0; r < 3; r++)
            if (wanted(f.name))
                jobs.push_back([&, f, r] {
                    Layer image = RenderImage(f, static_cast<float>(kHdFactors[r]));
                    writeImage(data + "/" + f.name + ImageSuffix(kHdFactors[r]) + ".png", image);
                    // The middle size is not shown on the sheet. The other two sizes run as
                    // separate jobs that fill the same map entry, hence the lock.
                    if (r != 1) {
                        std::lock_guard<std::mutex> g(lock);
                        ContactEntry& e = contact[f.name];
                        // Points at the copy of f held inside this job, so jobs must stay alive
                        // and unchanged until the contact sheet is written.
                        e.file = &f;
                        (r == 0 ? e.base : e.large) = ContactPicture(image);
                    }
                });
    if (wanted("dravi_font"))
        jobs.push_back([&] { writeImage(data + "/dravi_font.png", BuildDefaultFont()); });
    for (const SoundEffect& s : SoundEffects())
        if (wanted(SoundFileName(s.number)))
            jobs.push_back([&, s] {
                std::string path = data + "/" + SoundFileName(s.number);
                MakeDirs(Dir(path));
                report(path, WriteWav(path, s.render(), kSfxRate));
            });

    std::atomic<size_t> next{0};
    // hardware_concurrency may return 0 when the count is unknown; the outer max still gives one
    // worker.
    unsigned n = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < n; i++)
        workers.emplace_back([&] {
            // The atomic increment hands each index to one worker, and jobs start in list order,
            // which is why the long tunes lead.
            for (size_t j; (j = next++) < jobs.size();) jobs[j]();
        });
    // After the joins no worker can touch contact, so it is read below without the lock.
    for (std::thread& t : workers) t.join();

    if (!MakeDirs(Dir(sheetPath)) || !WriteContactSheet(sheetPath, contact)) report(sheetPath, false);

    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Counts the jobs, failed ones included, but not the contact sheet.
    std::printf("content: %zu files in %.1f s%s\n", jobs.size(), secs, failed ? " (with errors)" : "");
    return failed ? 1 : 0;
}
