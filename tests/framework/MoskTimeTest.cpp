/*
 * Checks a network time client in two layers. The parsing functions get handmade strings and
 * packets; the daytime, SNTP and HTTP clients talk to loopback servers and to a local backend
 * process. Tests that use sockets run with shortened timeouts, which are shared by the process and
 * so restored after each. Errors come in two kinds: invalid_argument for a bad argument or an
 * unacceptable answer, and runtime_error when a client ends up without a usable time.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <chrono>
#include <stdexcept>

#include "LoopbackTimeServers.h"
#include "framework/MoskTime.h"
#include "support/BackendProcess.h"

namespace StandardModule::Utils {
namespace {

using namespace std::chrono_literals;
using services::UtcTicks;
using testsupport::Behaviour;
using testsupport::DaytimeServer;
using testsupport::SntpServer;

const UtcTicks::TimePoint kAnswer = *UtcTicks::FromCivil(2022, 1, 27, 13, 9, 16);
// The packet's fraction is 0.6161 s; the client cuts it to whole milliseconds, hence 616.
const UtcTicks::TimePoint kNtpAnswer = *UtcTicks::FromCivil(2022, 1, 27, 13, 9, 15) + 616ms;

// Short waits so that stalling servers cost the suite little; the defaults are in MoskTime::Timeouts.
class MoskTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = MoskTime::timeouts();
        MoskTime::SetTimeouts({150ms, 150ms, 150ms, 150ms, 150ms, 1000ms});
    }
    void TearDown() override { MoskTime::SetTimeouts(saved); }
    MoskTime::Timeouts saved;
};

template <class F>
std::chrono::milliseconds Timed(F&& f) {
    // The steady clock, so a change of the system time during a run cannot distort the
    // measurement.
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

TEST(MoskTimeParsing, DaytimeAnswers) {
    EXPECT_EQ(MoskTime::GetDateTimeFromNistResponse("\n59606 22-01-27 13:09:16 00 0 0  15.2 UTC(NIST) *\n"), kAnswer);
    // Each entry gets one step further than the one before. In the third, the second digit after
    // "00" is 1, which marks the server as unhealthy. "22-1-27" lacks a digit and cannot be read,
    // while "22-02-30" reads well but is no day of the calendar, so the messages differ.
    const std::pair<const char*, const char*> refused[] = {
        {"", "serverResponse is null or empty"},
        {"59606 22-01-27 13:09:16 00", "serverResponse does not have enough spaces"},
        {"\n59606 22-01-27 13:09:16 00 0 1  15.2 UTC(NIST) *\n", "serverResponse is not healthy"},
        {"\n59606 22-1-27 13:09:16 00 0 0  15.2 UTC(NIST) *\n", "serverResponse has no readable date and time"},
        {"\n59606 22-02-30 13:09:16 00 0 0  15.2 UTC(NIST) *\n", "serverResponse has no valid date and time"},
    };
    for (const auto& [answer, message] : refused) {
        try {
            MoskTime::GetDateTimeFromNistResponse(answer);
            // Reached only when nothing was thrown. EXPECT_THROW would check the type but not the
            // message.
            ADD_FAILURE() << answer;
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), message);
        }
    }
}

TEST(MoskTimeParsing, NtpTransmitTimeTruncatesToMilliseconds) {
    std::array<uint8_t, 48> request{};
    EXPECT_EQ(MoskTime::GetDateTimeFromNtpResponse(SntpServer::Answer(request)), kNtpAnswer);
    // A request carries its transmit time, which a valid answer echoes as the origin.
    const auto sent = MoskTime::MakeNtpRequest(kAnswer);
    // 0x1B is 00 011 011 in bits: leap indicator 0, version 3, mode 3 for a client.
    EXPECT_EQ(sent[0], 0x1B);
    // The request holds its own time in bytes 40 to 47, where an answer has its transmit time, so
    // the same parser reads it back.
    EXPECT_EQ(MoskTime::GetDateTimeFromNtpResponse(sent), kAnswer);
    auto answer = SntpServer::Answer(sent);
    EXPECT_NO_THROW(MoskTime::CheckNtpAnswer(answer, 48, sent));
    // The received length is judged, not the array's size: one byte too few and twenty too many
    // are both refused.
    EXPECT_THROW(MoskTime::CheckNtpAnswer(answer, 47, sent), std::invalid_argument);
    EXPECT_THROW(MoskTime::CheckNtpAnswer(answer, 68, sent), std::invalid_argument);
    auto bad = answer;
    bad[0] = 0x1B;  // mode 3: a client, not a server
    EXPECT_THROW(MoskTime::CheckNtpAnswer(bad, 48, sent), std::invalid_argument);
    // In NTP a server that has a time to give is at stratum 1 to 15. 0 is unspecified or a
    // refusal, 16 means not synchronised, so the two values sit just outside the range.
    for (uint8_t stratum : {0, 16}) {
        bad = answer;
        bad[1] = stratum;
        EXPECT_THROW(MoskTime::CheckNtpAnswer(bad, 48, sent), std::invalid_argument);
    }
    bad = answer;
    // A transmit time of all zeros means that none was set. Without this check it would read as a
    // date in 2036.
    std::fill(bad.begin() + 40, bad.end(), 0);
    EXPECT_THROW(MoskTime::CheckNtpAnswer(bad, 48, sent), std::invalid_argument);
    bad = answer;
    // Byte 31 is the last one of the echoed origin, so a single differing bit is enough for a
    // refusal.
    bad[31] ^= 1;  // not our origin
    EXPECT_THROW(MoskTime::CheckNtpAnswer(bad, 48, sent), std::invalid_argument);
}

// The 32-bit seconds wrap in 2036: a count with the top bit clear is of the next era.
TEST(MoskTimeParsing, NtpSecondsAfterThe2036WrapReadInTheNextEra) {
    MoskTime::NtpPacket packet{};
    packet[43] = 1;  // one second after the wrap
    // 2^32 seconds from the start of 1900 end at 06:28:16 on that day, and the count of 1 adds one
    // second.
    EXPECT_EQ(MoskTime::GetDateTimeFromNtpResponse(packet), *UtcTicks::FromCivil(2036, 2, 7, 6, 28, 17));
    // Now the count is 2^31, the smallest with the top bit set, and is read from 1900 again: about
    // 68 years later, in January 1968.
    packet[40] = 0x80;
    packet[43] = 0;
    EXPECT_EQ(MoskTime::GetDateTimeFromNtpResponse(packet), *UtcTicks::FromCivil(1968, 1, 20, 3, 14, 8));
}

// Leap indicator 3: the server says its own clock is not synchronised.
TEST(MoskTimeParsing, AnUnsynchronisedServerIsRefused) {
    const auto sent = MoskTime::MakeNtpRequest(kAnswer);
    auto answer = SntpServer::Answer(sent);
    // Answer sets 0x1C, whose two top bits are clear. Setting both gives 0xDC; setting just the
    // lower of them gives the 0x5C used below.
    answer[0] = 0xDC;  // leap indicator 3, version 3, mode 4
    try {
        MoskTime::CheckNtpAnswer(answer, 48, sent);
        ADD_FAILURE();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "server is not synchronised (leap indicator 3)");
    }
    answer[0] = 0x5C;  // leap indicator 1: a leap second is announced, the clock is fine
    EXPECT_NO_THROW(MoskTime::CheckNtpAnswer(answer, 48, sent));
}

// An answer more than a day ahead of the device clock, the build and the last trusted time is refused
// like one before 2020, and the next source is tried.
TEST_F(MoskTimeTest, AnAnswerFromTheFutureIsRefused) {
    // Read before the bound is worked out, so the bound cannot be less than a day ahead of it. The
    // 25 h leave an hour for the time that passes in between.
    const auto now = UtcTicks::DeviceNow();
    EXPECT_GE(MoskTime::LatestPlausibleTime(), now + 24h);
    EXPECT_LT(MoskTime::LatestPlausibleTime(), now + 25h);
    // The two-digit year 99 stands for 2099, far beyond the bound.
    DaytimeServer future(Behaviour::Answer, "\n59606 99-01-27 13:09:16 00 0 0  15.2 UTC(NIST) *\n");
    DaytimeServer good(Behaviour::Answer);
    EXPECT_THROW(MoskTime::GetTimeFromNistServer({future.address()}), std::runtime_error);
    EXPECT_EQ(MoskTime::GetTimeFromNistServer({future.address(), good.address()}), kAnswer);
    // A time trusted before raises the bound.
    MoskTime::SetLastTrustedTime(*UtcTicks::FromCivil(2099, 1, 27, 0, 0, 0));
    // The bound is now a day after midnight on 27 January 2099, and 13:09:16 on that day lies
    // within it.
    EXPECT_EQ(MoskTime::GetTimeFromNistServer({future.address()}), *UtcTicks::FromCivil(2099, 1, 27, 13, 9, 16));
    // Taken back because the value is static: later tests would otherwise accept times up to 2099.
    MoskTime::SetLastTrustedTime(std::nullopt);
}

TEST(MoskTimeParsing, HttpDatesAndHelpers) {
    EXPECT_EQ(MoskTime::ParseHttpDate("Thu, 27 Jan 2022 13:09:16 GMT"), kAnswer);
    // One defect each: nothing at all, no zone, an unknown month, text after the zone, and a day
    // 32.
    for (const char* bad : {"", "Thu, 27 Jan 2022 13:09:16", "Thu, 27 Foo 2022 13:09:16 GMT",
                            "Thu, 27 Jan 2022 13:09:16 GMT junk", "Thu, 32 Jan 2022 13:09:16 GMT"})
        EXPECT_THROW(MoskTime::ParseHttpDate(bad), std::invalid_argument) << bad;

    auto all = MoskTime::GetUniqueRandomNumber(5, 5);
    // Five different numbers below five can only be 0 to 4, so once sorted the result is fixed.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<int>{0, 1, 2, 3, 4}));
    // Two fair draws of five agree once in 120 times, so fifty pairs in a row that agree mean that
    // the order is not random.
    bool orderDiffers = false;
    for (int i = 0; i < 50 && !orderDiffers; ++i)
        orderDiffers = MoskTime::GetUniqueRandomNumber(5, 5) != MoskTime::GetUniqueRandomNumber(5, 5);
    EXPECT_TRUE(orderDiffers);
    // Six different numbers cannot be drawn from five.
    EXPECT_THROW(MoskTime::GetUniqueRandomNumber(5, 6), std::invalid_argument);
    EXPECT_EQ(MoskTime::SwapEndianness(0x11223344u), 0x44332211u);
}

// An empty list is the caller's mistake and is told apart from the runtime_error for servers that
// all failed.
TEST_F(MoskTimeTest, EmptyListsAreArgumentErrors) {
    EXPECT_THROW(MoskTime::GetTimeFromNistServer({}), std::invalid_argument);
    EXPECT_THROW(MoskTime::GetTimeFromNtpServer({}), std::invalid_argument);
}

TEST_F(MoskTimeTest, DaytimeClientFallsThroughBadServersToAGoodOne) {
    DaytimeServer good(Behaviour::Answer);
    EXPECT_EQ(MoskTime::GetTimeFromNistServer({good.address()}), kAnswer);

    DaytimeServer unhealthy(Behaviour::Answer, "\n59606 22-01-27 13:09:16 00 0 1  15.2 UTC(NIST) *\n");
    DaytimeServer garbage(Behaviour::Garbage);
    DaytimeServer stall(Behaviour::Stall);
    // The year 19 is 2019, before the earliest accepted year of 2020, although the line itself is
    // well formed.
    DaytimeServer old(Behaviour::Answer, "\n59606 19-01-27 13:09:16 00 0 0  15.2 UTC(NIST) *\n");
    const std::vector<std::string> bad = {unhealthy.address(), garbage.address(), stall.address(), old.address(),
                                          testsupport::RefusingAddress(SOCK_STREAM)};
    // Three of the five are drawn; each fails in its own bounded way.
    for (int round = 0; round < 2; ++round) {
        const auto took = Timed([&] { EXPECT_THROW(MoskTime::GetTimeFromNistServer(bad), std::runtime_error); });
        // Allows each of the three servers drawn two waits of 150 ms, plus 200 ms of slack: 1100
        // ms in all.
        EXPECT_LT(took, 3 * 300ms + 200ms);
    }
    // With a good one among fewer than three, every server is tried.
    EXPECT_EQ(MoskTime::GetTimeFromNistServer({stall.address(), good.address()}), kAnswer);
}

TEST_F(MoskTimeTest, SntpClientFallsThroughBadServersToAGoodOne) {
    SntpServer good(Behaviour::Answer);
    SntpServer garbage(Behaviour::Garbage);
    SntpServer stall(Behaviour::Stall);
    const std::string refusing = testsupport::RefusingAddress(SOCK_DGRAM);
    EXPECT_EQ(MoskTime::GetTimeFromNtpServer({good.address()}), kNtpAnswer);
    // A refused port (a receive error) moves on to the next server too.
    const auto took = Timed([&] {
        // The good server stands last of five and must still be reached. An address without a
        // numeric port is passed over like a server that fails, and does not end the call.
        EXPECT_EQ(MoskTime::GetTimeFromNtpServer(
                      {"host:notaport", refusing, garbage.address(), stall.address(), good.address()}),
                  kNtpAnswer);
    });
    EXPECT_LT(took, 1000ms);
    // One request from the single-server call above and one from the list.
    EXPECT_EQ(good.requests(), 2);
    // The second address lacks its closing bracket. With a silent server as the only other choice,
    // no time is left to return.
    EXPECT_THROW(MoskTime::GetTimeFromNtpServer({stall.address(), "[::1:123"}), std::runtime_error);
}

TEST_F(MoskTimeTest, EachClientAgainstTheLocalBackend) {
    testsupport::BackendProcess backend;
    ASSERT_TRUE(backend.running());
    const auto now = UtcTicks::DeviceNow();
    // The backend tells the current time, not a fixed one, so the results are compared with the
    // device clock and may be up to 3 s off.
    EXPECT_LT(std::chrono::abs(MoskTime::GetTimeFromHttp(backend.url("/config")) - now), 3s);
    EXPECT_LT(std::chrono::abs(MoskTime::GetTimeFromNistServer({backend.daytimeAddress()}) - now), 3s);
    EXPECT_LT(std::chrono::abs(MoskTime::GetTimeFromNtpServer({backend.sntpAddress()}) - now), 3s);
    // Spoils a single answer. With one server in the list there is nothing to fall back on, so the
    // call throws.
    backend.Fault({{"path", "daytime"}, {"garble", true}, {"count", 1}});
    EXPECT_THROW(MoskTime::GetTimeFromNistServer({backend.daytimeAddress()}), std::runtime_error);
    backend.Fault({{"path", "sntp"}, {"garble", true}, {"count", 1}});
    EXPECT_THROW(MoskTime::GetTimeFromNtpServer({backend.sntpAddress()}), std::runtime_error);
    // One good and one garbled exchange: a refused answer is not asked for a second time.
    EXPECT_EQ(backend.CountRequests("sntp"), 2);

    // The 3000 ms delay outlasts the fixture's longest timeout of 1000 ms. The limit of 1500 ms
    // below shows that the client gave up by itself.
    backend.Fault({{"path", "/config"}, {"delayMs", 3000}});
    const auto took =
        Timed([&] { EXPECT_THROW(MoskTime::GetTimeFromHttp(backend.url("/config")), std::runtime_error); });
    EXPECT_LT(took, 1500ms);
    EXPECT_THROW(MoskTime::GetTimeFromHttp("http://" + testsupport::RefusingAddress(SOCK_STREAM) + "/"),
                 std::runtime_error);
    // A failing server's Date says nothing reliable.
    backend.Fault({{"path", "/config"}, {"status", 500}, {"count", 1}});
    EXPECT_THROW(MoskTime::GetTimeFromHttp(backend.url("/config")), std::runtime_error);
    // The same address yields a time again, so it was the status that made the call before it
    // fail.
    EXPECT_NO_THROW(MoskTime::GetTimeFromHttp(backend.url("/config")));
}

}  // namespace
}  // namespace StandardModule::Utils
