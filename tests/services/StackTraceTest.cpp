// Stack traces name their frames innermost first, natively (from debug information) and in the browser (from
// the module's names), captured now or symbolised later.
#include "services/StackTrace.h"

#include <gtest/gtest.h>

#include <vector>

namespace stacktraces {

struct Probe {
    [[gnu::noinline]] static std::vector<services::StackFrame> Here() {
        std::vector<services::StackFrame> frames = services::StackTrace::Capture();
        frames.shrink_to_fit();  // not a tail call: this frame stays on the stack
        return frames;
    }
    [[gnu::noinline]] static std::vector<void*> Addresses() {
        std::vector<void*> addresses = services::StackTrace::CaptureAddresses();
        addresses.shrink_to_fit();
        return addresses;
    }
};

}  // namespace stacktraces

namespace {

TEST(StackTrace, FramesNameTheirFunctionsInnermostFirst) {
    const std::vector<services::StackFrame> frames = stacktraces::Probe::Here();
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[0].qualifier, "stacktraces::Probe");
    EXPECT_EQ(frames[0].method, "Here");
    EXPECT_EQ(frames[1].method, "TestBody");
    EXPECT_FALSE(frames[0].module.empty());

    // Addresses taken twice from one place name the same frames when symbolised later.
    const std::vector<void*> first = stacktraces::Probe::Addresses();
    const std::vector<services::StackFrame> named = services::StackTrace::Symbolize(first);
    ASSERT_GE(named.size(), 2u);
    EXPECT_EQ(named[0].method, "Addresses");
    EXPECT_EQ(named[1].method, "TestBody");
    EXPECT_EQ(services::StackTrace::Symbolize(stacktraces::Probe::Addresses())[0].method, "Addresses");
}

}  // namespace
