/*
 * Runs the backend program as a child process that lives as long as one object. The constructor
 * writes the configuration document into a new temporary folder, forks, executes the program and
 * reads a line from its standard output to learn the three ports. The address helpers are built
 * from those ports, and the control calls go through the same blocking curl exchange as the plain
 * requests. The destructor ends the child before it deletes the folder.
 */
#pragma once
// Starts build/lexigrid-backend on an ephemeral loopback port for one test and stops it again.
// Tests that use it add to their CMakeLists:
//   add_dependencies(NAME_tests lexigrid-backend)
//   target_compile_definitions(NAME_tests PRIVATE LEXIGRID_BACKEND="$<TARGET_FILE:lexigrid-backend>")
#include <curl/curl.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace testsupport {

class BackendProcess {
public:
    // `configDocument` is the remote-configuration document it serves.
    explicit BackendProcess(const std::string& configDocument = "{}") {
        char pattern[] = "/tmp/lexigrid-backend-XXXXXX";
        if (mkdtemp(pattern)) folder_ = pattern;
        configFile_ = folder_ / "config.json";
        std::ofstream(configFile_) << configDocument;
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // The program's standard output becomes the write end of the pipe, which is how the
            // port line reaches the parent.
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execl(LEXIGRID_BACKEND, LEXIGRID_BACKEND, "--port", "0", "--config", configFile_.c_str(), "--idle-timeout",
                  "60", static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit skips the exit handlers and stdio buffers
            // copied from the test process.
            _exit(127);
        }
        // With the parent's copy of the write end closed, read returns 0 as soon as the child
        // dies, instead of leaving the loop to wait for the timeout.
        close(out[1]);
        std::string line;
        pollfd p{out[0], POLLIN, 0};
        // The line may arrive in pieces, so reading goes on until a line feed. The 5000 ms limit
        // applies to each wait, not to the whole start.
        while (line.find('\n') == std::string::npos && poll(&p, 1, 5000) > 0) {
            char buffer[64];
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n <= 0) break;
            line.append(buffer, static_cast<size_t>(n));
        }
        close(out[0]);
        // "port N daytime D sntp S"
        std::sscanf(line.c_str(), "port %d daytime %d sntp %d", &port_, &daytimePort_, &sntpPort_);
    }
    ~BackendProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            // Waits until the child has ended, so no zombie stays behind and the folder is not
            // removed under a running program.
            waitpid(pid_, nullptr, 0);
        }
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    // A copy would signal the same process and delete the same folder a second time.
    BackendProcess(const BackendProcess&) = delete;
    BackendProcess& operator=(const BackendProcess&) = delete;

    int port() const { return port_; }
    // "127.0.0.1:D" of the daytime (TCP) and SNTP (UDP) listeners.
    std::string daytimeAddress() const { return "127.0.0.1:" + std::to_string(daytimePort_); }
    std::string sntpAddress() const { return "127.0.0.1:" + std::to_string(sntpPort_); }
    // True once a port was read at start; it does not ask whether the child is still alive.
    bool running() const { return port_ > 0; }
    std::string url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    const std::filesystem::path& configFile() const { return configFile_; }
    // Files here are served at /content/PATH (packages and manifests).
    std::filesystem::path contentFolder() const { return folder_ / "content"; }

    // Control endpoints (blocking; between frames only).
    void Fault(const nlohmann::json& fault) { Post("/control/fault", fault.dump()); }
    void SetConfig(const std::string& document) { Post("/control/config", document); }
    void Reset() { Post("/control/reset", ""); }
    // Parsing does not throw here: an answer that is not JSON gives a discarded value.
    nlohmann::json Requests() { return nlohmann::json::parse(Get("/control/requests"), nullptr, false); }
    int CountRequests(const std::string& path) {
        int n = 0;
        for (const auto& r : Requests())
            if (r.value("path", "") == path) ++n;
        return n;
    }

    std::string Post(const std::string& path, const std::string& body) { return Exchange(path, &body); }
    std::string Get(const std::string& path) { return Exchange(path, nullptr); }

private:
    static size_t Collect(char* data, size_t size, size_t count, void* user) {
        static_cast<std::string*>(user)->append(data, size * count);
        // Returning fewer bytes than were handed over would make curl abort the transfer.
        return size * count;
    }
    // A non-null body makes this a POST, even when it is empty as in Reset; null makes it a GET.
    // The transfer's result code is not reported, so a failed connection gives an empty string.
    std::string Exchange(const std::string& path, const std::string* body) {
        std::string answer;
        CURL* curl = curl_easy_init();
        const std::string address = url(path);
        curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 5000L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
        if (body) {
            // The explicit size keeps zero bytes inside the body. Curl does not copy the body,
            // which must stay alive until the transfer ends.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->c_str());
        }
        curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        return answer;
    }

    std::filesystem::path folder_;
    std::filesystem::path configFile_;
    pid_t pid_ = -1;
    int port_ = 0;
    int daytimePort_ = 0;
    int sntpPort_ = 0;
};

}  // namespace testsupport
