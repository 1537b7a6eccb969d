#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "services/ServiceInstance.h"

namespace services {

// Opens a web or mail address in the desktop's handler.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False (and a log line) when the address is refused or cannot be handed over.
    virtual bool Open(const std::string& url) = 0;

    // Only http, https and mailto addresses without spaces or control characters are opened.
    static bool IsAllowed(std::string_view url);

    static std::shared_ptr<UrlOpener> Instance();
    static void SetInstance(std::shared_ptr<UrlOpener> opener);
};

// Runs `program url` (xdg-open by default) directly, never through a shell, and does not wait for it.
class XdgUrlOpener : public UrlOpener {
public:
    explicit XdgUrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
    bool Open(const std::string& url) override;

private:
    std::string program_;
};

// Opens nothing: logs the address instead. Headless runs and tests use it, since they never launch an
// outside program (with a display present, the desktop's handler would open a browser).
class LoggedUrlOpener : public UrlOpener {
public:
    bool Open(const std::string& url) override;
};

}  // namespace services
