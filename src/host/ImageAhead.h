// Decoding pictures ahead of the loader: a thread of its own (more only compete with the rasteriser's
// threads on a small machine) decodes a list of image files in order, at most two decoded pictures ahead of
// the ones taken, while the loader's steps wait for their updates; a picture asked for before the thread
// has reached it is decoded by the caller at the same time, from the file opened for the list. A picture
// taken from it is exactly what decoding the file on the spot gives.
#pragma once

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/String.h"

class ImageDecodeAhead {
  public:
    ImageDecodeAhead() = default;
    ImageDecodeAhead(const ImageDecodeAhead&) = delete;
    ImageDecodeAhead& operator=(const ImageDecodeAhead&) = delete;
    // Stops the threads and frees whatever was decoded and not taken.
    ~ImageDecodeAhead();

    // Decodes these files (open, from now on owned here and closed once read) in this order, each under its
    // path; any earlier list is dropped first. Without threads nothing is decoded ahead: each picture is
    // decoded when it is taken, from the file opened for the list.
    void Start(std::vector<std::pair<String, FILE*>> files, bool threads = true);
    // Threads decoding the list (0 without threads, or once stopped).
    int Threads() const { return static_cast<int>(threads_.size()); }
    // When path is on the list and not taken yet: waits for its decoding (or, when no thread has reached it,
    // decodes it here from the file already open), hands the pixels over (null for a file that does not
    // decode, as decoding it on the spot would give) and answers true. False otherwise: the caller decodes
    // the file itself.
    bool Take(const String& path, unsigned char** pixels, int* width, int* height, int* depth);
    // Whether path is on the list and not taken yet.
    bool Listed(const String& path);
    // Takes path off the list without waiting: the caller has the picture from elsewhere. A picture being
    // decoded is freed when it is done.
    void Drop(const String& path);
    // Ends the threads (after the pictures they are decoding) and drops everything not taken.
    void Stop();

  private:
    struct Job {
        String path;
        FILE* file = nullptr;
        enum State { kWaiting, kDecoding, kDropped, kDone, kTaken } state = kWaiting;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0, depth = 0;
    };
    static constexpr int kMaxUntaken = 2;
    static constexpr int kThreads = 1;
    void Run();
    // The first job no thread has started; null when there is none.
    Job* NextLocked();
    // Decoded pictures not yet taken.
    int UntakenLocked() const;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Job> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};
