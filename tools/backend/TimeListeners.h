#pragma once
#include <atomic>
#include <string>
#include <thread>

namespace backend {

class BackendState;

// The backend's network time: a daytime service (TCP, one line per connection) and an SNTP server
// (UDP, 48-byte answers), both from this machine's clock. Each listens on its own thread; requests are
// recorded as paths "daytime" and "sntp", and a fault set for those paths delays, garbles (nonsense
// answer) or, with a status, drops the answer.
class TimeListeners {
public:
    explicit TimeListeners(BackendState& state);
    ~TimeListeners();
    // Binds both on host (0: any free port); false when either cannot listen.
    bool Bind(const std::string& host, int daytimePort, int sntpPort);
    void Start();
    int daytimePort() const { return daytimePort_; }
    int sntpPort() const { return sntpPort_; }

private:
    void ServeDaytime();
    void ServeSntp();
    bool Wait(int fd);
    BackendState& state_;
    int daytimeFd_ = -1, sntpFd_ = -1;
    int daytimePort_ = 0, sntpPort_ = 0;
    std::atomic<bool> stop_{false};
    std::thread daytime_, sntp_;
};

}  // namespace backend
