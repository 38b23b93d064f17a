// vexmoor-server: the leaderboard whose every entry is a run the server replayed itself.
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "server/Server.h"
#include "server/Verifier.h"

namespace {

// Directory of the running binary, taken from the /proc link, so the working directory has no
// influence: "/opt/srv/vexmoor-server" gives "/opt/srv". readlink adds no terminating zero, hence
// the explicit length; when it fails the result is ".".
std::string ExeDir() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string path(buf, static_cast<size_t>(n));
    return path.substr(0, path.rfind('/'));
}

}  // namespace

int main(int argc, char** argv) {
    ServerOptions options;
    std::string message;
    bool help = false;
    if (!ParseServerOptions(argc, argv, options, message, help)) {
        std::fputs(message.c_str(), stderr);
        return 2;
    }
    if (help) {
        std::fputs(message.c_str(), stdout);
        return 0;
    }
    if (options.dataDir.empty()) options.dataDir = ExeDir() + "/data";
    // With SIGPIPE ignored, writing to a closed channel returns an error, which
    // VerifierProcess::Verify turns into an exception, instead of killing the server.
    signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<Store> store;
    try {
        store = OpenStore(options.database);
        store->Migrate();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vexmoor-server: %s\n", e.what());
        return 1;
    }

    // The verifier is forked before any thread starts, so that it and every child it forks hold no lock
    // of a thread they do not have.
    const bool verify = options.role != "api";
    // Role "api" turns off verifying and "worker" turns off serving; any other role that passed
    // parsing does both, so at least one is always on.
    const bool serve = options.role != "worker";
    std::unique_ptr<VerifierProcess> verifier;
    if (verify) {
        try {
            verifier = std::make_unique<VerifierProcess>(options.workers, options.dataDir, options.limits);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "vexmoor-server: %s\n", e.what());
            return 1;
        }
    }

    // SIGINT and SIGTERM end the server cleanly: the API stops taking requests and each worker finishes
    // the run it holds.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads inherit this mask, so it is set before the first one starts; otherwise a signal
    // could reach a thread and end the process before sigwait sees it.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::unique_ptr<Workers> workers;
    if (verify) {
        workers = std::make_unique<Workers>(*store, *verifier, options, options.workers);
        workers->Start();
    }
    std::unique_ptr<Api> api;
    std::thread http;
    if (serve) {
        api = std::make_unique<Api>(*store, options);
        std::string error;
        // Binding happens on this thread, so a failure can still become exit code 1. The workers
        // already run by then and are stopped first.
        if (!api->Bind(error)) {
            std::fprintf(stderr, "vexmoor-server: %s\n", error.c_str());
            if (workers) workers->Stop();
            return 1;
        }
        // The callback keeps a raw pointer. It stays valid because workers is declared before api
        // and is therefore destroyed after it.
        if (workers) api->OnEnqueued([w = workers.get()] { w->Wake(); });
        std::printf("vexmoor-server: listening on http://%s:%d/, store %s, %s\n", options.host.c_str(),
                    api->Port(),
                    options.database.rfind("postgres", 0) == 0 ? "postgresql" : options.database.c_str(),
                    verify ? (std::to_string(options.workers) + " verifying workers").c_str() : "no workers");
        // Stdout is usually block-buffered when it is not a terminal, and the line would otherwise
        // sit in the buffer while sigwait blocks.
        std::fflush(stdout);
        http = std::thread([&api] { api->Serve(); });
    } else {
        std::printf("vexmoor-server: %d verifying workers on %s\n", options.workers,
                    options.database.rfind("postgres", 0) == 0 ? "postgresql" : options.database.c_str());
        std::fflush(stdout);
    }

    int sig = 0;
    sigwait(&stopSignals, &sig);
    if (api) {
        // Stop lets Serve return so that the join can finish; destroying a joinable std::thread
        // would terminate the program. The workers stop last, while the verifier and the store
        // still exist.
        api->Stop();
        http.join();
    }
    if (workers) workers->Stop();
    return 0;
}
