// Starting and stopping the server under test, and its store.
#include "ServerProcess.h"

#include <libpq-fe.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Prepares the store and runs vexmoor-server as a child process. The constructor forks, executes
// the binary and blocks on its first line of output, which carries the port; Kill signals the
// child and reaps it, and the destructor does so with SIGTERM. VEXMOOR_TEST_POSTGRES chooses the
// store, and set but empty it counts as unset.
bool UsingPostgres() {
    const char* url = std::getenv("VEXMOOR_TEST_POSTGRES");
    return url && *url;
}

std::string FreshDatabase(const std::string& dir) {
    if (!UsingPostgres()) return dir + "/store.sqlite";
    const std::string url = std::getenv("VEXMOOR_TEST_POSTGRES");
    PGconn* db = PQconnectdb(url.c_str());
    if (PQstatus(db) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(db));
    // DROP TABLE IF EXISTS raises a notice for each missing table, which libpq would print to
    // stderr.
    PQsetNoticeProcessor(
        db, [](void*, const char*) {}, nullptr);
    PQclear(PQexec(db, "DROP TABLE IF EXISTS runs, players, schema_version"));
    PQfinish(db);
    return url;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string GenuineRun() {
    return ReadFile(std::string(VEXMOOR_SOURCE_DIR) + "/tests/fuzz/corpus/run_file/station1_complete.run");
}

ServerProcess::ServerProcess(const std::string& database, const std::vector<std::string>& args,
                             const std::vector<std::string>& env) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    std::vector<std::string> argv{std::string(VEXMOOR_BINARY_DIR) + "/vexmoor-server", "--listen",
                                  "127.0.0.1:0"};
    if (!database.empty()) argv.insert(argv.end(), {"--database", database});
    argv.insert(argv.end(), args.begin(), args.end());
    bool worker = false;
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--role" && args[i + 1] == "worker") worker = true;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> a;
        for (std::string& s : argv) a.push_back(s.data());
        a.push_back(nullptr);
        execv(a[0], a.data());
        // _exit skips the exit handlers and buffered output copied from the test process by fork.
        _exit(127);
    }
    // The parent has to close its own write end, or the read below would never see end of file
    // when the child dies before printing a line.
    close(out[1]);
    // The first line tells the port.
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    if (line.empty()) throw std::runtime_error("vexmoor-server did not start");
    if (!worker) {
        const size_t at = line.find("127.0.0.1:");
        if (at == std::string::npos) throw std::runtime_error("no port in: " + line);
        port_ = std::atoi(line.c_str() + at + 10);
    }
}

void ServerProcess::Kill(int sig) {
    // pid_ is -1 once the child is reaped, so the destructor does nothing after an explicit Kill;
    // kill(-1) would signal every process it may.
    if (pid_ <= 0) return;
    kill(pid_, sig);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

ServerProcess::~ServerProcess() {
    Kill(SIGTERM);
}
