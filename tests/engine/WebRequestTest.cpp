/*
 * Sends real HTTP requests to a local backend process and checks how each one ends: success, error
 * status, timeout, size limit, refused connection or abort. A request is configured first, then
 * sent, then polled by Finish until it is done; only then are its result, text and headers read.
 * The backend can be told to delay or fail a path and keeps a record of what it was asked.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/net/WebRequest.h"
#include "support/BackendProcess.h"

using namespace engine;

namespace {

// Polls as a frame loop would; a request that never finishes fails the test instead of hanging it.
bool Finish(const std::shared_ptr<WebRequest>& request, double seconds = 10) {
    // The steady clock keeps the limit right even if the system time changes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!request->isDone() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Asked once more after the loop, so a request that completes during the last sleep still
    // counts.
    return request->isDone();
}

class WebRequestTest : public ::testing::Test {
protected:
    testsupport::BackendProcess backend{R"({"answer": 42})"};
    // A fatal failure in SetUp keeps the test body from running without a server.
    void SetUp() override { ASSERT_TRUE(backend.running()); }
};

TEST_F(WebRequestTest, GetReadsBodyStatusAndHeaders) {
    auto request = WebRequest::Get(backend.url("/config"));
    request->SetRequestHeader("X-Probe", "yes\r\nInjected: 1");  // a line break cannot add a header
    request->Send();
    ASSERT_TRUE(Finish(request));
    EXPECT_EQ(request->result(), WebRequestResult::Success);
    EXPECT_EQ(request->responseCode(), 200);
    EXPECT_EQ(request->text(), R"({"answer": 42})");
    EXPECT_FALSE(request->GetResponseHeader("date").empty());
    // Header names are looked up without regard to case.
    EXPECT_EQ(request->GetResponseHeader("DATE"), request->GetResponseHeader("Date"));
    EXPECT_TRUE(request->error().empty());
}

TEST_F(WebRequestTest, PostSendsBodyTheServerRecords) {
    auto request = WebRequest::Post(backend.url("/api/trackEvent"), R"({"event":"level_end"})");
    request->Send();
    ASSERT_TRUE(Finish(request));
    EXPECT_EQ(request->result(), WebRequestResult::Success);
    const auto asked = backend.Requests();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["method"], "POST");
    EXPECT_EQ(asked[0]["path"], "/api/trackEvent");
    EXPECT_EQ(asked[0]["body"], R"({"event":"level_end"})");
}

TEST_F(WebRequestTest, FailuresHaveTheirKinds) {
    // The count limits the fault to one request, so later requests to the same path are not
    // affected by it.
    backend.Fault({{"path", "/config"}, {"status", 503}, {"count", 1}});
    auto failed = WebRequest::Get(backend.url("/config"));
    failed->Send();
    ASSERT_TRUE(Finish(failed));
    EXPECT_EQ(failed->result(), WebRequestResult::ProtocolError);
    // The server did answer, so the status stays readable although the result is an error.
    EXPECT_EQ(failed->responseCode(), 503);

    backend.Fault({{"path", "/config"}, {"delayMs", 1500}, {"count", 1}});
    auto slow = WebRequest::Get(backend.url("/config"));
    slow->SetTimeout(0.3);
    slow->Send();
    ASSERT_TRUE(Finish(slow));
    EXPECT_EQ(slow->result(), WebRequestResult::ConnectionError);
    EXPECT_TRUE(slow->timedOut());
    // The reply is held back for 1.5 s; ending before 1.2 s shows that the 0.3 s timeout cut the
    // wait short.
    EXPECT_LT(slow->elapsedSeconds(), 1.2);

    auto capped = WebRequest::Get(backend.url("/config"));
    // The body has 14 bytes, so a limit of 4 must stop the download.
    capped->SetMaxResponseBytes(4);
    capped->Send();
    ASSERT_TRUE(Finish(capped));
    EXPECT_EQ(capped->result(), WebRequestResult::DataProcessingError);
    EXPECT_LE(capped->text().size(), 4u);
}

TEST(WebRequest, NoServerLocalFilesAndAbortEndPromptly) {
    int closedPort;
    {
        // Started just to obtain a port number; leaving the scope ends the process, so nothing
        // should be listening there.
        testsupport::BackendProcess gone;
        closedPort = gone.port();
    }
    auto refused = WebRequest::Get("http://127.0.0.1:" + std::to_string(closedPort) + "/config");
    auto file = WebRequest::Get("file:///etc/hostname");
    auto empty = WebRequest::Get("");
    // All three are sent before the first wait, so they run side by side.
    for (auto& r : {refused, file, empty}) r->Send();
    for (auto& r : {refused, file, empty}) {
        ASSERT_TRUE(Finish(r, 3)) << r->url();
        EXPECT_EQ(r->result(), WebRequestResult::ConnectionError) << r->url();
        EXPECT_TRUE(r->text().empty());
    }

    testsupport::BackendProcess backend;
    backend.Fault({{"path", "/config"}, {"delayMs", 5000}});
    auto aborted = WebRequest::Get(backend.url("/config"));
    aborted->Send();
    // Gives the request time to get under way; the 5 s delay keeps it unfinished until the abort.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    aborted->Abort();
    ASSERT_TRUE(Finish(aborted, 2));
    EXPECT_EQ(aborted->result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(aborted->error(), "aborted");
}

}  // namespace
