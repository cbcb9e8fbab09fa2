// The reachability popups over the verifier kit, whose statuses the tests set: the told-online
// state, a popup for every offline, error and captive-portal status, one notice when access is
// back, the popups' reverification, the log, and a scene without a verifier.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/Toasts.h"

#include "game/core/protocol/StartupProtocol.h"
#include "game/core/startup/TolvariReachability.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"

#include "Runtime/ScriptApi/GameObject.h"

#include "Platform/Reachability/ReachabilityVerifier.h"

#include <gtest/gtest.h>

#include <sstream>

namespace GameTests
{
namespace
{
using Game::TolvariReachability;
using Reachability::Status;
using Reachability::Verifier;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Popups = Game::Protocol::Startup::ReachabilityPopups;

class ReachabilityPopupTest : public GameWorld
{
protected:
    void TearDown() override
    {
        component = nullptr;
        Verifier::DestroyShared();
        TakeToastsWithoutPopup(*log); // the restored notice: this world has no popup
        GameWorld::TearDown();
    }
    void Make()
    {
        component = ReravUveruv::GameObject::New(String("Reachability"))->AddComponent<TolvariReachability>();
        loop->Frame();
    }
    // How many popups showed since the last call (each is left again, running no action).
    int Popups()
    {
        const Ref<Game::ErrorPanel> popup = Game::UIMgr::get_Instance()->FindPanel<Game::ErrorPanel>();
        const int shown = m_Shown + (popup && popup->get_Entered() ? 1 : 0);
        if (popup && popup->get_Entered())
            popup->Exit();
        m_Shown = 0;
        return shown;
    }
    // Each status set, with the popup of the one before it counted.
    void Set(Status status, const std::string& error = std::string())
    {
        m_Shown += Popups();
        Verifier::Shared()->SetStatus(status, error);
    }
    std::vector<std::string> LogLines() const
    {
        std::vector<std::string> lines;
        std::istringstream text(component->log.ToUTF8());
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }
    static size_t Toasts() { return Game::NotificationPopupPanel::QueuedToasts().size(); }

    Ref<TolvariReachability> component;

private:
    int m_Shown = 0;
};

TEST_F(ReachabilityPopupTest, AwakeFindsTheVerifierAndFillsTheLogAndTheMethodNames)
{
    Verifier::CreateShared().SetDetectionMethod(3);
    Make();
    EXPECT_TRUE(component->online);
    EXPECT_EQ((std::vector<std::string>{Popups::kStartLine, Popups::kMethodPrefix + std::string("KnownText")}), LogLines());
    ASSERT_TRUE(component->detectionMethodNames);
    ASSERT_EQ(8u, component->detectionMethodNames->GetLength());
    for (int method = 0; method < 8; ++method)
    {
        EXPECT_EQ(Verifier::DetectionMethodName(method), (*component->detectionMethodNames)[method].ToUTF8());
        EXPECT_STRNE("", Verifier::DetectionMethodName(method));
    }
}

TEST_F(ReachabilityPopupTest, EachLossShowsItsPopupAndTheReturnShowsOneNotice)
{
    Verifier::CreateShared();
    Make();
    Set(Status::Verified);
    EXPECT_EQ(0, Popups());
    EXPECT_EQ(0u, Toasts()) << "told online from the start: a verified status at start shows nothing";

    Set(Status::Offline);
    Set(Status::Error, "timed out");
    Set(Status::Verified);
    EXPECT_EQ(2, Popups());
    EXPECT_EQ(1u, Toasts());
    Set(Status::PendingVerification);
    Set(Status::Verified);
    EXPECT_EQ(1u, Toasts()) << "still told online: no second notice";

    Set(Status::CaptivePortal);
    Set(Status::Offline);
    Set(Status::CaptivePortal);
    EXPECT_EQ(3, Popups()) << "every time, also when already told offline";
    EXPECT_FALSE(component->online);
    Set(Status::Verified);
    EXPECT_EQ(2u, Toasts());
    EXPECT_EQ(Popups::kRestoredToast, Game::NotificationPopupPanel::QueuedToasts().back().ToUTF8());

    const std::string status = Popups::kStatusPrefix;
    const std::vector<std::string> lines = LogLines();
    ASSERT_GE(lines.size(), 14u);
    const std::vector<std::string> events(lines.begin() + 2, lines.begin() + 14);
    EXPECT_EQ((std::vector<std::string>{
                  status + "NetVerified", Popups::kVerifiedLine, status + "Offline", Popups::kOfflineLine, status + "Error",
                  Popups::kErrorLine, Popups::kLastErrorPrefix + std::string("timed out"), status + "NetVerified", Popups::kVerifiedLine,
                  status + "PendingVerification", Popups::kPendingLine, status + "NetVerified"}),
              events);
}

TEST_F(ReachabilityPopupTest, TheErrorLineNamesTheLastErrorAndItsMarker)
{
    Verifier::CreateShared();
    Make();
    component->netStatusChanged(2); // no last error text: the marker test is skipped
    Set(Status::Error, std::string("connect: ") + Popups::kNoNetworkMarker);
    component->netStatusChanged(9);
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(11u, lines.size());
    EXPECT_EQ(Popups::kLastErrorPrefix, lines[4]);
    EXPECT_EQ(Popups::kLastErrorPrefix + std::string("connect: ") + Popups::kNoNetworkMarker, lines[7]);
    EXPECT_EQ(Popups::kNoNetworkLine, lines[8]);
    EXPECT_EQ(std::string(Popups::kStatusPrefix) + "9", lines[9]);
    EXPECT_EQ(Popups::kUnknownStatusLine, lines[10]);
}

TEST_F(ReachabilityPopupTest, APopupsActionAsksTheVerifierAgain)
{
    // The probe still finds no internet, then finds it.
    std::vector<Status> answers = {Status::Offline, Status::Verified};
    Verifier::CreateShared([&answers](std::string&) {
        const Status next = answers.front();
        answers.erase(answers.begin());
        return next;
    });
    Make();
    Set(Status::Offline);
    const Ref<Game::ErrorPanel> popup = Game::UIMgr::get_Instance()->FindPanel<Game::ErrorPanel>();
    ASSERT_TRUE(popup && popup->get_Entered());
    popup->Confirm();
    EXPECT_EQ(Status::Offline, Verifier::Shared()->GetStatus()) << "pending, then the kit's verdict";
    EXPECT_EQ(std::string(Popups::kStatusPrefix) + "PendingVerification", LogLines()[4]);
    ASSERT_TRUE(popup->get_Entered()) << "still offline: the popup again";
    popup->Cancel();
    EXPECT_EQ(Status::Verified, Verifier::Shared()->GetStatus());
    EXPECT_EQ(1u, Toasts());
}

TEST_F(ReachabilityPopupTest, WithoutAVerifierOneErrorAndNoStatusIsEverHandled)
{
    Make();
    EXPECT_TRUE(log->Take(0, Popups::kNoVerifierError));
    EXPECT_EQ(0, log->TakeAll(0));
    Verifier::CreateShared().SetStatus(Status::Offline);
    EXPECT_EQ(0, Popups());
    EXPECT_EQ("", component->log.ToUTF8());
    component->forceReverification();
    EXPECT_EQ(Status::Offline, Verifier::Shared()->GetStatus());
}

TEST_F(ReachabilityPopupTest, ADestroyedComponentHearsNoMore)
{
    Verifier::CreateShared();
    Make();
    const std::string before = component->log.ToUTF8();
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(component->get_gameObject().Get()));
    Verifier::Shared()->SetStatus(Status::Offline);
    EXPECT_EQ(0, Popups());
    EXPECT_EQ(before, component->log.ToUTF8());
}
} // namespace
}
