// Host-name lookup: the OS resolver, and a deadline kept by waiting for a helper thread that does the lookup.
#include "net/Lookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

std::atomic<HostLookupFunction> g_lookup{OsHostLookup};

// What the helper thread and the waiting caller share; whichever lets go last frees it.
struct PendingLookup {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool found = false;
    unsigned address = 0;
};

}  // namespace

bool OsHostLookup(const std::string& name, unsigned* address) {
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
    *address = ntohl(reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(found);
    return true;
}

HostLookupFunction SetHostLookup(HostLookupFunction lookup) {
    return g_lookup.exchange(lookup ? lookup : OsHostLookup);
}

bool LookupHost(const std::string& name, unsigned* address, int budgetMs, bool* timedOut) {
    const HostLookupFunction lookup = g_lookup.load();
    if (budgetMs < 0) return lookup(name, address);
    if (budgetMs == 0) {
        *timedOut = true;
        return false;
    }
    auto pending = std::make_shared<PendingLookup>();
    try {
        std::thread([pending, lookup, name] {
            unsigned found = 0;
            const bool ok = lookup(name, &found);
            std::lock_guard<std::mutex> lock(pending->mutex);
            pending->found = ok;
            pending->address = found;
            pending->finished = true;
            pending->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return false;  // no thread to look up with: as if the name did not resolve
    }
    std::unique_lock<std::mutex> lock(pending->mutex);
    if (!pending->done.wait_for(lock, std::chrono::milliseconds(budgetMs),
                                [&] { return pending->finished; })) {
        *timedOut = true;
        return false;
    }
    if (pending->found) *address = pending->address;
    return pending->found;
}
