// The reachability verifier: its shared instance, the probe's answers, the change event and the
// last error text.
#include "Platform/Reachability/ReachabilityVerifier.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Reachability::Status;
using Reachability::Verifier;

class ReachabilityTest : public ::testing::Test
{
protected:
    void TearDown() override { Verifier::DestroyShared(); }
};

TEST_F(ReachabilityTest, OneSharedInstanceAtMostPendingUntilVerified)
{
    EXPECT_EQ(Verifier::Shared(), nullptr);
    Verifier& verifier = Verifier::CreateShared();
    EXPECT_EQ(Verifier::Shared(), &verifier);
    EXPECT_EQ(verifier.GetStatus(), Status::PendingVerification);
    verifier.Reverify(); // without a probe: nothing
    EXPECT_EQ(verifier.GetStatus(), Status::PendingVerification);
    Verifier::DestroyShared();
    EXPECT_EQ(Verifier::Shared(), nullptr);
}

TEST_F(ReachabilityTest, TheProbeAnswersAndListenersHearOnlyChanges)
{
    std::vector<Status> answers = {Status::Error, Status::Error, Status::CaptivePortal, Status::Verified};
    size_t next = 0;
    Verifier& verifier = Verifier::CreateShared([&](std::string& error) {
        error = "timed out";
        return answers[next++];
    });
    std::vector<Status> heard;
    const int id = verifier.AddStatusChanged([&](Status status) { heard.push_back(status); });
    for (size_t i = 0; i < answers.size(); ++i)
        verifier.Reverify();
    EXPECT_EQ(heard, (std::vector<Status>{Status::Error, Status::CaptivePortal, Status::Verified}));
    EXPECT_EQ(verifier.LastError(), "timed out") << "kept from the last error";
    EXPECT_EQ(int(verifier.GetStatus()), 4);
    verifier.RemoveStatusChanged(id);
    verifier.SetStatus(Status::Offline);
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_EQ(int(verifier.GetStatus()), 0);
}

TEST_F(ReachabilityTest, AListenerMayRemoveItselfWhileCalled)
{
    Verifier& verifier = Verifier::CreateShared();
    int calls = 0, other = 0;
    int id = 0;
    id = verifier.AddStatusChanged([&](Status) {
        ++calls;
        verifier.RemoveStatusChanged(id);
    });
    verifier.AddStatusChanged([&](Status) { ++other; });
    verifier.SetStatus(Status::Verified);
    verifier.SetStatus(Status::Offline);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(other, 2);
}
}
