// The error panel's texts for failed responses over the scripted transport: statuses, categories,
// bans, body details and error lists, cut and long messages, the update marker and the buttons.
#include "tests/Shared/game/doubles/ScriptedTransport.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/account/panels/SupportPanels.h"
#include "game/core/config/Config.h"
#include "game/core/net/NetMsg.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/UiProtocol.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"

#include "PlatformDependent/CommonApple/PlatformUtility.h"
#include "Runtime/ScriptApi/WWW.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using Game::ErrorPanel;
using Game::UIMgr;
using ReravUveruv::WWW;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Ui = Game::Protocol::Ui;

class ErrorPanelTest : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        ScriptedTransport::Get().Clear();
        for (const char* status : {"400", "401", "403", "404", "408", "426", "503"})
        {
            SetLanguageText((std::string("error_title_") + status).c_str(), (std::string("T") + status).c_str());
            SetLanguageText((std::string("error_message_") + status).c_str(), (std::string("M") + status).c_str());
        }
        SetLanguageText(Ui::kServerErrorTitleKey, "TServer");
        SetLanguageText(Ui::kServerErrorKey, "MServer");
        SetLanguageText(Ui::kClientErrorTitleKey, "TClient");
        SetLanguageText(Ui::kClientErrorKey, "MClient");
        SetLanguageText(Ui::kGenericErrorTitleKey, "TGeneric");
        SetLanguageText(Ui::kGenericErrorKey, "MGeneric");
        SetLanguageText(Ui::kErrorListHeadingKey, "Errors:");
        SetLanguageText(Ui::kBanTitleKey, "Banned");
        SetLanguageText(Ui::kBanTextKey, "You are banned.");
        SetLanguageText(Ui::kBanReasonKey, "Reason: {0}");
        SetLanguageText(Ui::kBanPermanentKey, "Forever.");
        SetLanguageText(Ui::kUpdateTitleKey, "Update");
        SetLanguageText(Ui::kUpdateMessageKey, "Get {0}");
    }
    // A response whose request finished with the status and body.
    static Ref<Game::NetMsgResponse> Response(int status, const std::string& body)
    {
        const Ref<WWW> www = WWW::New(String("http://game.test/x"));
        ScriptedTransport::Get().Reply(ScriptedTransport::Get().Count() - 1, status, body);
        return Game::NetMsgResponse::New(www);
    }
    static std::pair<std::string, std::string> Texts(const Ref<Game::NetMsgResponse>& response)
    {
        String title, message;
        ErrorPanel::ExtractErrorFromResponse(response, title, message);
        return {title.ToUTF8(), message.ToUTF8()};
    }
};

TEST_F(ErrorPanelTest, StatusesCategoriesAndNoResponseHaveTheirTexts)
{
    const struct
    {
        int status;
        const char* title;
        const char* message;
    } cases[] = {
        {400, "T400", "M400"},    {401, "T401", "M401"},    {404, "T404", "M404"},        {408, "T408", "M408"},
        {403, "T403", "M403"},    {503, "T503", "M503"},        {500, "TServer", "MServer"},
        {505, "TServer", "MServer"}, {409, "TClient", "MClient"}, {417, "TClient", "MClient"}, {302, "TGeneric", "MGeneric"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Texts(Response(c.status, "")), std::make_pair(std::string(c.title), std::string(c.message))) << c.status;
    EXPECT_EQ(Texts(nullptr), std::make_pair(std::string("T503"), std::string("M503")));
    // The status reader knows no 426 (nor 418): such a reply reads as 503.
    EXPECT_EQ(Texts(Response(426, "")).first, "T503");
}

TEST_F(ErrorPanelTest, BansDetailsErrorListsAndBadBodies)
{
    EXPECT_EQ(Texts(Response(403, R"({"ban": true, "ban_reason": "cheating"})")),
              std::make_pair(std::string("Banned"), std::string("You are banned.\nReason: cheating\nForever.")));
    EXPECT_EQ(Texts(Response(500, R"({"error": {"detail": "disk full"}, "detail": "outer"})")).second, "MServer\ndisk full");
    EXPECT_EQ(Texts(Response(500, R"({"error": 3, "detail": "outer"})")).second, "MServer\nouter") << "a non-object inner entry";
    EXPECT_EQ(Texts(Response(500, R"({"detail": 42})")).second, "MServer\n42");
    EXPECT_EQ(Texts(Response(500, R"({"detail": [1, 2]})")).second, "MServer\n[1,2]");
    EXPECT_EQ(Texts(Response(400, R"({"errors": {"name": ["taken"]}})")).second, "Errors:\n- taken\n") << "the list replaces the message";
    EXPECT_EQ(Texts(Response(500, "[1, 2]")).second, "MServer\n[1, 2]") << "JSON that is no object is text";

    const std::string plain(1500, 'p');
    const Ref<Game::NetMsgResponse> long404 = Response(404, plain);
    EXPECT_EQ(Texts(long404).second, "M404\n" + std::string(1000, 'p'));
    EXPECT_TRUE(log->Take(0, "no JSON")) << "the parse failure is logged";
    const Ref<ErrorPanel> panel = ErrorPanel::DoStandardError(long404);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->message.ToUTF8(), "MGeneric");
    EXPECT_EQ(panel->get_ErrorText().ToUTF8(), "M404\n" + std::string(1000, 'p'));
    log->TakeAll(0);

    const std::string invalid = std::string("\xff\xfe bad ") + std::string(10 * 1024 * 1024, 'x');
    const auto texts = Texts(Response(502, invalid));
    EXPECT_EQ(texts.first, "TServer");
    EXPECT_LE(String(texts.second).Length(), 1000 + 8);
    log->TakeAll(0);
}

TEST_F(ErrorPanelTest, TheLengthRuleTheUpdateMarkerTheButtonsAndTheUnlock)
{
    const Ref<ErrorPanel> shown = ErrorPanel::DoStandardError(String("t"), String(std::string(349, 'm')));
    EXPECT_EQ(shown->message.Length(), 349);
    ErrorPanel::DoStandardError(String("t"), String(std::string(350, 'm')));
    EXPECT_EQ(shown->message.ToUTF8(), "MGeneric");
    EXPECT_TRUE(shown->get_Entered());
    EXPECT_EQ(UIMgr::get_Instance()->PanelOnLayer(15).Get(), shown.Get());

    std::vector<std::string> ran;
    ClearOpenURLRequestsForTests();
    const Ref<ErrorPanel> update =
        ErrorPanel::DoStandardError(Response(400, R"({"detail": "[UPDATE]version 2"})"), Game::Action::From([&] { ran.push_back("first"); }));
    EXPECT_EQ(update->title.ToUTF8(), "Update");
    EXPECT_EQ(update->message.ToUTF8(), "Get version 2");
    update->Confirm();
    EXPECT_EQ(ran, std::vector<std::string>{"first"});
    ASSERT_EQ(GetOpenURLRequests().size(), 1u) << "the store page, then the caller's callback";
    EXPECT_EQ(GetOpenURLRequests()[0], Ui::kStorePageAddress);

    ErrorPanel::DoStandardError(String("t"), String("m"), Game::Action::From([&] { ran.push_back("only"); }));
    shown->Cancel();
    EXPECT_EQ(ran.back(), "only") << "no second callback: the first";
    EXPECT_FALSE(shown->get_Entered());

    std::vector<bool> locks;
    UIMgr::OnUILockedChanged() += ScriptRuntime::Delegate<void(bool)>::From([&](bool locked) {
        locks.push_back(locked);
        if (!locked)
        {
            EXPECT_FALSE(shown->get_Entered()) << "unlocked before the panel shows";
        }
    });
    UIMgr::get_Instance()->set_IsUILocked(true);
    ErrorPanel::DoStandardErrorUnlockUI(Response(408, ""));
    EXPECT_EQ(locks, (std::vector<bool>{true, false}));
    EXPECT_EQ(shown->message.ToUTF8(), "M408");
    ErrorPanel::DoStandardErrorUnlockUI(nullptr);
    EXPECT_EQ(locks.size(), 2u) << "already unlocked: no event";
}

TEST_F(ErrorPanelTest, WithTheSwitchOnTheServiceStatusReplacesTheTextsWhenItArrivesInTime)
{
    AddTextResource(Game::Protocol::ConfigResource::kDefault, std::string("{\"") + Ui::kStatusOnErrorConfigKey + "\":\"true\"}");
    Game::Config::Init();
    PollingClock clock(loop->clock, 0.01);
    auto answeredAfter = [&](double seconds, const std::string& document) {
        ScriptedTransport::Get().ReplyAt(ScriptedTransport::Get().Count(), loop->clock.Now() + seconds, 200, document);
        SetClock(&clock);
        auto texts = Texts(nullptr);
        SetClock(&loop->clock);
        return texts;
    };
    EXPECT_EQ(answeredAfter(1.5, R"({"title":"Maintenance","message":"Back soon"})"),
              std::make_pair(std::string("Maintenance"), std::string("Back soon")));
    EXPECT_EQ(answeredAfter(2.5, R"({"title":"Late","message":"Too late"})"), std::make_pair(std::string("T503"), std::string("M503")))
        << "not within 2 s: the 503 texts";
    EXPECT_EQ(Texts(Response(404, "")).first, "T404") << "a specific status asks nothing";
}

TEST_F(ErrorPanelTest, WithoutARegisteredPanelTheResourcePrefabIsMadeAndRegisters)
{
    const Ref<ReravUveruv::GameObject> prefab = Make("ErrorPanelPrefab", nullptr, false);
    const Ref<ErrorPanel> original = Add<ErrorPanel>(prefab);
    AddResourceObject(Ui::kErrorPanelResource, Ref<ReravUveruv::Object>(prefab.Get()));
    const Ref<ErrorPanel> made = ErrorPanel::DoStandardError(String("t"), String("m"));
    ASSERT_TRUE(made);
    EXPECT_NE(made.Get(), original.Get());
    EXPECT_EQ(UIMgr::get_Instance()->FindPanel<ErrorPanel>().Get(), made.Get()) << "it registered itself";
    EXPECT_TRUE(made->get_Entered());
    EXPECT_EQ(ErrorPanel::DoStandardError(String("t"), String("again")).Get(), made.Get()) << "made once";
}

TEST_F(ErrorPanelTest, TheSupportButtonOpensTheTicketWithTheError)
{
    SetLanguageText(Ui::kSupportSubjectKey, "Help");
    SetLanguageText(Ui::kSupportBodyKey, "What happened?");
    const Ref<ReravUveruv::GameObject> host = Make("Support");
    const Ref<Game::SupportTicketPanel> ticket = Add<Game::SupportTicketPanel>(host);
    const Ref<ErrorPanel> panel = ErrorPanel::DoStandardError(String("t"), String("the failure"));
    panel->OpenSupportTicket();
    EXPECT_FALSE(panel->get_Entered());
    EXPECT_TRUE(ticket->get_Entered());
    EXPECT_EQ(ticket->errorText.ToUTF8(), "the failure");
    log->TakeAll(0);
}
}
}
