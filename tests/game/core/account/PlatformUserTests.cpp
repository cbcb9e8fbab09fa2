// The platform user and the ban status: the guest test, reading a user-information reply (wrong
// kinds, missing members), the current user and its listeners over the scripted transport, and the
// ban status of a failed body.
#include "tests/game/core/account/AccountTestSupport.h"
#include "tests/Shared/game/doubles/ScriptedTransport.h"

#include "game/core/account/PlatformUser.h"
#include "game/core/config/Config.h"
#include "game/core/json/JsonReader.h"
#include "game/core/net/PlatformService.h"
#include "game/core/protocol/PlatformProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/UiProtocol.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/Timestamp.h"

#include <gtest/gtest.h>

#include <string>

namespace GameTests
{
namespace
{
using Game::PlatformUser;
using Game::PlayerBanStatus;
namespace OAuth = Game::Protocol::OAuth;
constexpr const char* kAccountsBase = "https://accounts.test/v1";

std::string UserReply(const std::string& id, const std::string& email)
{
    return R"({"id":)" + id + R"(,"email":)" + email + R"(,"username":"ann","text1":"t1","text2":"t2"})";
}

class PlatformUserTest : public AccountWorld
{
protected:
    void SetUp() override
    {
        AccountWorld::SetUp();
        AddTextResource(Game::Protocol::ConfigResource::kDefault, std::string("{\"") + OAuth::kServiceAddressKey + "\":\"" +
                                                                     kAccountsBase + "\",\"" + OAuth::kClientIdField + "\":\"" +
                                                                     kClientId + "\"}");
        Game::Config::Init();
        Transport().Clear();
    }
    void TearDown() override
    {
        Game::PlatformService::Reset();
        loop->Frame();
        AccountWorld::TearDown();
    }
    static ScriptedTransport& Transport() { return ScriptedTransport::Get(); }
    void Load()
    {
        PlatformUser::LoadCurrentUser(nullptr, PlatformUser::PlatformUserLoaded::From([this](Ref<PlatformUser> user) {
                                          events.push_back("loaded:" + user->email.ToUTF8());
                                      }),
                                      FailureRecorder());
    }
    void Answer(int status, const std::string& body)
    {
        Transport().Reply(Transport().Count() - 1, status, body);
        loop->Frame();
    }
};

TEST_F(PlatformUserTest, AGuestIsOneWhoseEmailIsTheGuestPatternOfItsOwnId)
{
    const std::string guest42 = PlatformUser::GuestEmail(42).ToUTF8();
    EXPECT_EQ(guest42.find("42"), std::string(OAuth::kGuestEmailPattern).find("{0}"));
    EXPECT_TRUE(PlatformUser::New(42, String(guest42), String("u"), String(""), String(""))->get_IsGuest());
    EXPECT_FALSE(PlatformUser::New(43, String(guest42), String("u"), String(""), String(""))->get_IsGuest());
    EXPECT_FALSE(PlatformUser::New(42, String("ann@example.com"), String("u"), String(""), String(""))->get_IsGuest());
    EXPECT_TRUE(PlatformUser::New()->get_IsGuest()) << "the empty constructor";
}

TEST_F(PlatformUserTest, ARepliedUserReadsItsFiveMembersWithDefinedValuesForWrongKinds)
{
    struct Case
    {
        const char* what;
        std::string reply;
        bool made;
        int64_t id;
        std::string email;
    };
    const std::string guest0 = "\"" + PlatformUser::GuestEmail(0).ToUTF8() + "\"";
    const Case cases[] = {
        {"numbers", UserReply("9007199254740993", "\"ann@example.com\""), true, 9007199254740993LL, "ann@example.com"},
        {"an id in text", UserReply("\"77\"", "\"b@example.com\""), true, 77, "b@example.com"},
        {"an id that is no number", UserReply("\"abc\"", guest0), true, 0, PlatformUser::GuestEmail(0).ToUTF8()},
        {"an id as an object, the e-mail a number", UserReply("{\"x\":1}", "5"), true, 0, "5"},
        {"a fraction and a list", UserReply("1.5", "[1]"), true, 0, ""},
        {"a missing member", R"({"id":1,"email":"a","username":"b","text1":"c"})", false, 0, ""},
        {"no object", "[1,2]", false, 0, ""},
    };
    for (const Case& c : cases)
    {
        const Ref<PlatformUser> user = PlatformUser::FromReply(Game::Json::Read(c.reply));
        ASSERT_EQ(bool(user), c.made) << c.what;
        if (!user)
            continue;
        EXPECT_EQ(user->id, c.id) << c.what;
        EXPECT_EQ(user->email.ToUTF8(), c.email) << c.what;
        EXPECT_EQ(user->username.ToUTF8(), "ann") << c.what;
        EXPECT_EQ(user->profileText2.ToUTF8(), "t2") << c.what;
    }
    EXPECT_TRUE(PlatformUser::FromReply(Game::Json::Read(UserReply("\"abc\"", guest0)))->get_IsGuest())
        << "id 0 against the pattern of 0";
}

TEST_F(PlatformUserTest, OnChangedIsRaisedAfterTheLoadHasFilledTheUser)
{
    Ref<PlatformUser> user = PlatformUser::New();
    std::string seen;
    user->OnChanged += PlatformUser::CurrentUserChangedDelegate::From([&] {
        seen = user->email.ToUTF8() + "|" + (user->get_IsGuest() ? "guest" : "member");
    });
    Game::JsonSerializable::Deserialize(user.Get(), Game::Json::Read(UserReply("5", "\"ann@example.com\"")), 0);
    EXPECT_EQ(seen, "ann@example.com|member");
    EXPECT_EQ(Game::JsonSerializable::Serialize(user.Get()).AsDict()->KeyAt(0), OAuth::kUserIdMember);
}

TEST_F(PlatformUserTest, WithoutATokenLoadingSendsNothingAndCallsNothing)
{
    AccessToken::TokenInstance = nullptr;
    Load();
    loop->Frame();
    EXPECT_EQ(Transport().Count(), 0u);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(PlatformUser::get_IsCurrentUserLoaded());
    EXPECT_FALSE(PlatformUser::get_IsCurrentUserLoggedIn());
}

TEST_F(PlatformUserTest, ALoadReplacesTheCurrentUserAndAFailureKeepsIt)
{
    AccessToken::TokenInstance = AccessToken::New(String("tok"));
    int changed = 0;
    PlatformUser::AddCurrentUserChangedListener(PlatformUser::CurrentUserChangedDelegate::From([&] { ++changed; }));

    Load();
    ASSERT_EQ(Transport().Count(), 1u);
    EXPECT_EQ(Transport().At(0).method, "GET");
    EXPECT_EQ(Transport().At(0).url.rfind(std::string(kAccountsBase) + "/" + OAuth::kUsersPath, 0), 0u) << Transport().At(0).url;
    EXPECT_EQ(Transport().At(0).Header(OAuth::kAuthorizationHeader), "Bearer tok");
    Answer(200, UserReply("12", "\"ann@example.com\""));
    ASSERT_EQ(events, (std::vector<std::string>{"loaded:ann@example.com"}));
    EXPECT_EQ(changed, 1);
    const Ref<PlatformUser> first = PlatformUser::get_CurrentUser();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id, 12);
    EXPECT_TRUE(PlatformUser::get_IsCurrentUserLoggedIn());

    Load();
    Answer(200, R"({"id":12,"email":"x"})");
    Load();
    Transport().Fail(Transport().Count() - 1, 7, "Couldn't connect to server");
    loop->Frame();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1], "failure:200") << "a reply lacking members fails";
    EXPECT_EQ(events[2], "failure:503") << "no response at all";
    EXPECT_EQ(PlatformUser::get_CurrentUser().Get(), first.Get()) << "unchanged by failures";
    EXPECT_EQ(changed, 1);

    Load();
    Answer(200, UserReply("12", "\"" + PlatformUser::GuestEmail(12).ToUTF8() + "\""));
    EXPECT_NE(PlatformUser::get_CurrentUser().Get(), first.Get());
    EXPECT_TRUE(PlatformUser::get_IsCurrentUserLoaded());
    EXPECT_FALSE(PlatformUser::get_IsCurrentUserLoggedIn()) << "a loaded guest";
    EXPECT_EQ(changed, 2);
}

TEST_F(PlatformUserTest, ListenersAreRemovedOneByOneOrAllAndResetForgetsTheUser)
{
    std::string calls;
    const auto a = PlatformUser::CurrentUserChangedDelegate::From([&] { calls += "a"; });
    const auto b = PlatformUser::CurrentUserChangedDelegate::From([&] { calls += "b"; });
    PlatformUser::AddCurrentUserChangedListener(a);
    PlatformUser::AddCurrentUserChangedListener(b);
    PlatformUser::RemoveCurrentUserChangedListener(a);
    EXPECT_EQ(PlatformUser::CurrentUserListenerCount(), 1);

    AccessToken::TokenInstance = AccessToken::New(String("tok"));
    Load();
    Answer(200, UserReply("3", "\"c@example.com\""));
    EXPECT_EQ(calls, "b");

    PlatformUser::AddCurrentUserChangedListener(a);
    PlatformUser::Reset();
    EXPECT_EQ(PlatformUser::CurrentUserListenerCount(), 0);
    EXPECT_FALSE(PlatformUser::get_IsCurrentUserLoaded());
    Load();
    Answer(200, UserReply("3", "\"c@example.com\""));
    EXPECT_EQ(calls, "b") << "no listener is left";
}

// [SECTION] The ban status
TEST_F(PlatformUserTest, TheBanStatusReadsItsEndInSecondsFromNowAndItsReason)
{
    struct Case
    {
        const char* body;
        bool made, hasReason, hasEndTime;
    };
    const Case cases[] = {
        {R"({"ban":true,"ban_ends_in":3600,"ban_reason":"cheating"})", true, true, true},
        {R"({"ban":true,"ban_ends_in":-5,"ban_reason":"cheating"})", true, true, false},
        {R"({"ban":true,"ban_reason":"cheating"})", true, true, false},
        {R"({"ban":true,"ban_ends_in":"soon","ban_reason":7})", true, true, false}, // the number's text
        {R"({"ban":true,"ban_ends_in":60})", true, false, true},
        {R"({"ban_reason":"no ban member"})", false, false, false},
        {R"([{"ban":true}])", false, false, false},
        {"<html>Bad gateway</html>", false, false, false},
        {"", false, false, false},
    };
    for (const Case& c : cases)
    {
        const std::string body = c.body;
        const Ref<PlayerBanStatus> status = PlayerBanStatus::FromBody(reinterpret_cast<const uint8_t*>(body.data()), body.size());
        ASSERT_EQ(bool(status), c.made) << c.body;
        if (!status)
            continue;
        EXPECT_EQ(status->get_hasReason(), c.hasReason) << c.body;
        EXPECT_EQ(status->get_hasEndTime(), c.hasEndTime) << c.body;
        EXPECT_FALSE(status->reason.IsNull()) << c.body;
    }
    EXPECT_TRUE(log->Take(0, "expects seconds but holds a text")) << "the serializer's line for the text end";
    const std::string body = cases[0].body;
    const Ref<PlayerBanStatus> status = PlayerBanStatus::FromBody(reinterpret_cast<const uint8_t*>(body.data()), body.size());
    EXPECT_NEAR(status->endTime.SecondsFromNow(), 3600.0f, 0.01f);
    EXPECT_EQ(status->reason.ToUTF8(), "cheating");
    EXPECT_FALSE(PlayerBanStatus::GetBanStatusFromResponse(nullptr));
}

TEST_F(PlatformUserTest, TheBanMessageHasTheReasonAndTheTimeLeftOrSaysTheBanIsPermanent)
{
    namespace Ui = Game::Protocol::Ui;
    using Game::LanguageManager;
    GameTests::SetLanguageText(Ui::kBanTitleKey, "Banned");
    GameTests::SetLanguageText(Ui::kBanTextKey, "You are banned.");
    GameTests::SetLanguageText(Ui::kBanReasonKey, "Reason: {0}");
    GameTests::SetLanguageText(Ui::kBanTimeLeftKey, "Ends in {0}");
    GameTests::SetLanguageText(Ui::kBanPermanentKey, "For ever.");
    const auto message = [](const std::string& body) {
        String title, text;
        Game::ErrorPanel::ExtractErrorFromPlayerBanStatus(
            PlayerBanStatus::FromBody(reinterpret_cast<const uint8_t*>(body.data()), body.size()), title, text);
        return title.ToUTF8() + "|" + text.ToUTF8();
    };
    EXPECT_EQ(message(R"({"ban":1,"ban_ends_in":3725,"ban_reason":"bots"})"),
              "Banned|You are banned.\nReason: bots\nEnds in 1:02:05");
    EXPECT_EQ(message(R"({"ban":1})"), "Banned|You are banned.\nFor ever.");
    GameTests::ClearLanguageTexts();
}
}
}
