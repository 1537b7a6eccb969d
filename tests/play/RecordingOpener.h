#pragma once
#include <memory>
#include <string>
#include <vector>

#include "services/UrlOpener.h"

// Keeps the addresses it was asked to open instead of handing them to the desktop; installed for the
// life of the object.
struct RecordingOpener : services::UrlOpener {
    std::vector<std::string> opened;
    bool Open(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    static std::shared_ptr<RecordingOpener> Install() {
        auto opener = std::make_shared<RecordingOpener>();
        services::UrlOpener::SetInstance(opener);
        return opener;
    }
};
