// Worker threads: BBThread runs its body once per start on a detached OS thread; c_Thread is the framework's.
#pragma once

#include <atomic>

class BBThread {
  public:
    BBThread() = default;
    virtual ~BBThread() = default;
    BBThread(const BBThread&) = delete;
    BBThread& operator=(const BBThread&) = delete;

    // Starts the body on a new thread unless it is running; the result is cleared first.
    // Nobody joins the thread: the object must outlive it.
    virtual void Start();
    virtual bool IsRunning() { return running.load(std::memory_order_acquire) == 1; }
    // What the body left behind; read it once the thread has finished.
    virtual void* Result() { return result; }
    virtual void SetResult(void* value) { result = value; }
    // The thread body; does nothing here.
    virtual void Run__UNSAFE__() {}

    // 0 never started, 1 running, 2 finished. The worker stores 2 as its very last act.
    std::atomic<int> running{0};
    void* result = nullptr;
};

class c_Thread : public BBThread {};
