// A real vexmoor-server process for the tests, on a free loopback port, with its store in a temporary
// directory (SQLite) or in the PostgreSQL that VEXMOOR_TEST_POSTGRES names.
#pragma once

#include <httplib.h>
#include <signal.h>
#include <sys/types.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

class ServerProcess {
  public:
    // Starts `vexmoor-server --listen 127.0.0.1:0 --database DB ARGS...` and waits for its listening line
    // (none for --role worker); without --database when `database` is empty. env: extra NAME=VALUE for the
    // process.
    ServerProcess(const std::string& database, const std::vector<std::string>& args,
                  const std::vector<std::string>& env = {});
    ~ServerProcess();
    int Port() const { return port_; }
    pid_t Pid() const { return pid_; }
    void Kill(int sig = SIGKILL);

  private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// The store the tests use: a fresh SQLite file in `dir`, or the PostgreSQL of VEXMOOR_TEST_POSTGRES with
// its tables dropped.
std::string FreshDatabase(const std::string& dir);
bool UsingPostgres();

std::string ReadFile(const std::string& path);
// The genuine run kept from the golden game that completes station 1 with 52 points.
std::string GenuineRun();
