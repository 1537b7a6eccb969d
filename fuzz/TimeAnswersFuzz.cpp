// Answers of time servers come from the network: any bytes given to the daytime, SNTP and HTTP Date
// parsers and the SNTP answer checks must give a time or an argument error, never a crash.
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/base/Debug.h"
#include "framework/MoskTime.h"

using StandardModule::Utils::MoskTime;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::Debug::SetEcho(false);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        MoskTime::GetDateTimeFromNistResponse(text);
    } catch (const std::invalid_argument&) {}
    try {
        MoskTime::ParseHttpDate(text);
    } catch (const std::invalid_argument&) {}
    MoskTime::NtpPacket packet{};
    std::memcpy(packet.data(), data, size < packet.size() ? size : packet.size());
    MoskTime::GetDateTimeFromNtpResponse(packet);
    try {
        MoskTime::CheckNtpAnswer(packet, size, MoskTime::MakeNtpRequest(MoskTime::EarliestPlausibleTime()));
    } catch (const std::invalid_argument&) {}
    return 0;
}
