// lexigrid-backend: the local server of development runs and integration tests. Loopback only.
//
//   lexigrid-backend --port 0 --config FILE [--host 127.0.0.1] [--idle-timeout SECONDS]
//                    [--daytime-port 0] [--sntp-port 0]
//
// Prints "port N daytime D sntp S" on its first line of output once it listens. It stops by itself when the process
// that started it ends, or after --idle-timeout seconds (default 120) without a request.
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "BackendState.h"
#include "HttpListener.h"
#include "TimeListeners.h"

namespace {

void Usage() {
    std::fprintf(stderr,
                 "usage: lexigrid-backend --port N --config FILE [--host 127.0.0.1|::1] [--idle-timeout SECONDS]\n"
                 "                        [--content DIR (default: FILE's folder/content)]\n"
                 "                        [--daytime-port N] [--sntp-port N]\n");
}

bool IsLoopback(const std::string& host) { return host == "127.0.0.1" || host == "::1" || host == "localhost"; }

}  // namespace

int main(int argc, char** argv) {
    int port = -1;
    std::string config;
    std::string host = "127.0.0.1";
    std::string content;
    double idleTimeout = 120;
    int daytimePort = 0;
    int sntpPort = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--port" && hasValue) port = std::atoi(argv[++i]);
        else if (arg == "--config" && hasValue) config = argv[++i];
        else if (arg == "--host" && hasValue) host = argv[++i];
        else if (arg == "--content" && hasValue) content = argv[++i];
        else if (arg == "--idle-timeout" && hasValue) idleTimeout = std::atof(argv[++i]);
        else if (arg == "--daytime-port" && hasValue) daytimePort = std::atoi(argv[++i]);
        else if (arg == "--sntp-port" && hasValue) sntpPort = std::atoi(argv[++i]);
        else {
            Usage();
            return 2;
        }
    }
    if (port < 0 || port > 65535 || config.empty()) {
        Usage();
        return 2;
    }
    if (!IsLoopback(host)) {
        std::fprintf(stderr, "lexigrid-backend: listens on loopback only, not %s\n", host.c_str());
        return 2;
    }

    // Ends with its parent: a test that crashes leaves no server behind.
    const pid_t parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) return 0;

    backend::BackendState state(config, content);
    backend::HttpListener http(state);
    const int bound = http.Bind(host, port);
    if (bound <= 0) {
        std::fprintf(stderr, "lexigrid-backend: cannot listen on %s:%d\n", host.c_str(), port);
        return 1;
    }
    backend::TimeListeners time(state);
    if (!time.Bind(host, daytimePort, sntpPort)) {
        std::fprintf(stderr, "lexigrid-backend: cannot listen for daytime and SNTP on %s\n", host.c_str());
        return 1;
    }
    time.Start();
    std::printf("port %d daytime %d sntp %d\n", bound, time.daytimePort(), time.sntpPort());
    std::fflush(stdout);

    std::thread watchdog([&] {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const bool orphaned = getppid() != parent;
            const bool idle = idleTimeout > 0 && state.IdleFor() > std::chrono::duration<double>(idleTimeout);
            if (orphaned || idle) {
                http.Stop();
                return;
            }
        }
    });
    watchdog.detach();
    http.Serve();
    return 0;
}
