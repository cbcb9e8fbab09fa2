// The social sign-in kit over the tests' scripted network: without a backend nothing signs in and
// graph queries fail; a sign-in keeps the granted token; an answer owed to a forgotten session is
// dropped.
#include "Platform/SocialSignIn/SocialSignIn.h"
#include "tests/Shared/game/doubles/SocialSignInFake.h"

#include <gtest/gtest.h>

namespace
{
using SocialSignIn::Sdk;

class SocialSignInTest : public ::testing::Test
{
protected:
    void TearDown() override { Sdk::Reset(); }
};

TEST_F(SocialSignInTest, WithoutABackendASignInReportsSignedOutAndAGraphQueryFails)
{
    std::vector<bool> reports;
    Sdk::Get().LogInWithReadPermissions({"email"}, [&](bool in) { reports.push_back(in); });
    EXPECT_EQ(reports, std::vector<bool>{false});
    EXPECT_FALSE(Sdk::Get().IsLoggedIn());
    EXPECT_EQ(Sdk::Get().CurrentAccessToken(), nullptr);

    std::string error = "unset";
    Sdk::Get().GraphQuery("me", [&](const std::string& e, const std::string&) { error = e; });
    EXPECT_EQ(error, SocialSignIn::kSignedOutError);
    GameTests::SocialSignInFake::SignedIn("u1");
    Sdk::Get().GraphQuery("me", [&](const std::string& e, const std::string&) { error = e; });
    EXPECT_EQ(error, SocialSignIn::kNoBackendError);
}

TEST_F(SocialSignInTest, ASignInKeepsTheGrantedTokenAndSignOutForgetsIt)
{
    GameTests::SocialSignInFake fake;
    fake.Install();
    EXPECT_TRUE(Sdk::Get().IsInitialized());
    std::vector<bool> reports;
    Sdk::Get().LogInWithReadPermissions({"email", "public_profile"}, [&](bool in) { reports.push_back(in); });
    EXPECT_EQ(reports, std::vector<bool>{false}) << "cancelled";

    fake.grant = SocialSignIn::AccessToken{"tok", "u7", {"email"}};
    Sdk::Get().LogInWithReadPermissions({"email", "public_profile"}, [&](bool in) { reports.push_back(in); });
    EXPECT_EQ(reports, (std::vector<bool>{false, true}));
    ASSERT_NE(Sdk::Get().CurrentAccessToken(), nullptr);
    EXPECT_EQ(Sdk::Get().CurrentAccessToken()->userId, "u7");
    EXPECT_EQ(fake.signIns.size(), 2u);
    EXPECT_EQ(fake.signIns[1], (std::vector<std::string>{"email", "public_profile"}));

    std::string result;
    Sdk::Get().GraphQuery("me?fields=name", [&](const std::string& e, const std::string& r) { result = e + r; });
    EXPECT_EQ(result, R"({"id":"u7","name":"Sam Social"})");
    Sdk::Get().LogOut();
    EXPECT_FALSE(Sdk::Get().IsLoggedIn());
}

TEST_F(SocialSignInTest, AnAnswerOwedToAForgottenSessionIsDropped)
{
    GameTests::SocialSignInFake fake;
    fake.answerAtOnce = false;
    fake.grant = SocialSignIn::AccessToken{"tok", "u7", {}};
    fake.Install();
    int reports = 0;
    Sdk::Get().LogInWithReadPermissions({"email"}, [&](bool) { ++reports; });
    GameTests::SocialSignInFake::SignedIn("u1");
    Sdk::Get().GraphQuery("me", [&](const std::string&, const std::string&) { ++reports; });
    Sdk::Reset();
    fake.ReleaseSignIn();
    fake.ReleaseGraph();
    EXPECT_EQ(reports, 0);
    EXPECT_FALSE(Sdk::Get().IsLoggedIn());
}
}
