/*
 * Moves each listed file through states guarded by one mutex: waiting, decoding, done, taken, or
 * dropped while its decoding still runs. The worker claims the next waiting job, decodes it with
 * the mutex free and stores the pixels; the loader collects them or claims a waiting job itself.
 * Jobs are only marked, not erased, until the list is stopped, so pointers to them stay valid
 * while the mutex is free.
 */
#include "host/ImageAhead.h"

#include <cstdlib>

#include "host/ImageData.h"

ImageDecodeAhead::~ImageDecodeAhead() {
    Stop();
}

void ImageDecodeAhead::Start(std::vector<std::pair<String, FILE*>> files, bool threads) {
    // Joins earlier threads before jobs_ is refilled, since growing the vector could move a job a
    // thread still points to.
    Stop();
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = false;
    for (auto& f : files) {
        Job job;
        job.path = f.first;
        job.file = f.second;
        jobs_.push_back(std::move(job));
    }
    if (jobs_.empty() || !threads) return;
    for (int i = 0; i < kThreads; ++i) threads_.emplace_back(&ImageDecodeAhead::Run, this);
}

void ImageDecodeAhead::Stop() {
    {
        // The mutex is released before the join: a worker needs it to store its picture and to see
        // stopping_.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
    std::lock_guard<std::mutex> lock(mutex_);
    for (Job& job : jobs_) {
        if (job.file) std::fclose(job.file);
        std::free(job.pixels);
    }
    jobs_.clear();
}

int ImageDecodeAhead::UntakenLocked() const {
    int n = 0;
    for (const Job& job : jobs_) n += job.state == Job::kDone ? 1 : 0;
    return n;
}

ImageDecodeAhead::Job* ImageDecodeAhead::NextLocked() {
    for (Job& job : jobs_)
        if (job.state == Job::kWaiting) return &job;
    return nullptr;
}

void ImageDecodeAhead::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // At most kMaxUntaken decoded pictures wait for their taker, which bounds the memory held beyond
        // the loader's own.
        changed_.wait(lock, [&] { return stopping_ || !NextLocked() || UntakenLocked() < kMaxUntaken; });
        // With two pictures done and a third waiting, the count is 2 and the thread sleeps; one
        // Take makes it 1 and the third starts. Once no job waits, the thread ends, even with
        // pictures untaken.
        Job* job = stopping_ ? nullptr : NextLocked();
        if (!job) return;
        job->state = Job::kDecoding;
        FILE* file = job->file;
        // This thread closes the file itself; a pointer left in the job would be closed again by
        // Stop.
        job->file = nullptr;
        lock.unlock();
        int w = 0, h = 0, d = 0;
        unsigned char* pixels = gxtkDecodeImageFile(file, &w, &h, &d);
        std::fclose(file);
        lock.lock();
        if (job->state == Job::kDropped) {
            std::free(pixels);
            job->state = Job::kTaken;
            continue;
        }
        job->pixels = pixels;
        job->width = w;
        job->height = h;
        job->depth = d;
        job->state = Job::kDone;
        changed_.notify_all();
    }
}

bool ImageDecodeAhead::Listed(const String& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Job& job : jobs_)
        if (job.state != Job::kTaken && job.state != Job::kDropped && job.path == path) return true;
    return false;
}

void ImageDecodeAhead::Drop(const String& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Job& job : jobs_) {
        if (job.state == Job::kTaken || job.state == Job::kDropped || !(job.path == path)) continue;
        // The worker is using this job without the mutex, so it is only marked here and Run frees
        // the pixels.
        if (job.state == Job::kDecoding) {
            job.state = Job::kDropped;
            return;
        }
        if (job.file) std::fclose(job.file);
        job.file = nullptr;
        std::free(job.pixels);
        job.pixels = nullptr;
        job.state = Job::kTaken;
        // One picture fewer may make room under the limit, or leave no job waiting, which ends the
        // thread.
        changed_.notify_all();
        return;
    }
}

bool ImageDecodeAhead::Take(const String& path, unsigned char** pixels, int* width, int* height, int* depth) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (Job& job : jobs_) {
        // A path listed twice can be taken twice, one entry each time.
        if (job.state == Job::kTaken || job.state == Job::kDropped || !(job.path == path)) continue;
        if (job.state == Job::kWaiting) {
            // Not started, so the thread is busy with pictures before it: the caller decodes this one
            // itself, alongside, from the file already open, and the thread passes it by.
            job.state = Job::kTaken;
            FILE* file = job.file;
            job.file = nullptr;
            changed_.notify_all();
            lock.unlock();
            *pixels = gxtkDecodeImageFile(file, width, height, depth);
            std::fclose(file);
            return true;
        }
        changed_.wait(lock, [&] { return job.state == Job::kDone; });
        *pixels = job.pixels;
        *width = job.width;
        *height = job.height;
        *depth = job.depth;
        // The caller holds the pixels now; clearing the pointer keeps Stop from freeing them.
        job.pixels = nullptr;
        job.state = Job::kTaken;
        changed_.notify_all();
        return true;
    }
    return false;
}
