// The launch and maintenance message over the scripted transport: the address of each fetch, the
// message choice, the real-time limit and the replacing load.
#include "tests/Shared/game/doubles/ScriptedTransport.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/config/Config.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/PlayerRecords.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/core/startup/ServerLaunchMessage.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Time.h"

#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Launch = Protocol::Startup::LaunchMessage;

constexpr char kBase[] = "http://content.test/launch";
constexpr char kDocument[] = R"({"environments":["qa","live"],"messages":{
    "french":{"title":"Maintenance","message":"Le jeu revient bientot."},
    "default":{"title":"Maintenance","message":"Back soon."}}})";

Ref<ScriptRuntime::Array<uint8_t>> Bytes(const std::string& text)
{
    Ref<ScriptRuntime::Array<uint8_t>> bytes = ScriptRuntime::NewArray<uint8_t>(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        (*bytes)[i] = uint8_t(text[i]);
    return bytes;
}

class LaunchMessageTest : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        SetEnvironment("live");
        ScriptedTransport::Get().Clear();
    }
    void SetEnvironment(const std::string& name)
    {
        AddTextResource(Protocol::ConfigResource::kDefault, std::string("{\"") + Protocol::ConfigKey::kGameServer +
                                                                "\":\"http://game.test\",\"" + Launch::kConfigKey + "\":\"" + kBase +
                                                                "\",\"" + Protocol::ConfigKey::kEnvironmentName + "\":\"" + name + "\"}");
        Config::Init();
    }
    ScriptedTransport& Transport() { return ScriptedTransport::Get(); }
    // Runs a fetch to its end, a frame between steps; the real time it took.
    double Fetch(const Ref<ServerLaunchMessageStatus>& status, String platform)
    {
        const double started = ReravUveruv::Time::get_realtimeSinceStartup();
        ScriptRuntime::IEnumeratorRef fetch = status->RequestMessageDataAsCoroutine(platform);
        while (fetch->MoveNext())
            loop->Frame();
        return ReravUveruv::Time::get_realtimeSinceStartup() - started;
    }
    // A fetch answered with the body (status 200) at once.
    void FetchAnswered(const Ref<ServerLaunchMessageStatus>& status, const std::string& body)
    {
        const size_t index = Transport().Count();
        ScriptRuntime::IEnumeratorRef fetch = status->RequestMessageDataAsCoroutine(String());
        ASSERT_TRUE(fetch->MoveNext());
        ASSERT_EQ(Transport().Count(), index + 1);
        Transport().Reply(index, 200, body);
        while (fetch->MoveNext())
            loop->Frame();
    }
    static std::string Title(const Ref<ServerLaunchMessage>& message) { return message ? message->message.ToUTF8() : "<none>"; }
};

// [SECTION] The address
TEST_F(LaunchMessageTest, EachFetchHasItsPlatformSuffixAndAFreshNonNegativeNumber)
{
    const std::regex withPlatform(std::string(kBase) + R"(-ios\.json\?r=(\d+))");
    std::set<std::string> numbers;
    for (int i = 0; i < 4; ++i)
    {
        const std::string address = ServerLaunchMessageStatus::MessageAddress(String("ios")).ToUTF8();
        std::smatch match;
        ASSERT_TRUE(std::regex_match(address, match, withPlatform)) << address;
        EXPECT_LE(std::stoll(match[1]), 2147483647LL);
        numbers.insert(match[1]);
    }
    EXPECT_GT(numbers.size(), 1u) << "drawn anew for every fetch";
    EXPECT_TRUE(std::regex_match(ServerLaunchMessageStatus::MessageAddress(String()).ToUTF8(),
                                 std::regex(std::string(kBase) + R"(\.json\?r=\d+)")))
        << "no platform: no suffix";

    const Ref<ServerLaunchMessageStatus> status = ServerLaunchMessageStatus::New();
    ScriptRuntime::IEnumeratorRef fetch = status->RequestMessageDataAsCoroutine(String("android"));
    fetch->MoveNext();
    ASSERT_EQ(Transport().Count(), 1u);
    EXPECT_EQ(Transport().At(0).method, "GET");
    EXPECT_TRUE(std::regex_match(Transport().At(0).url, std::regex(std::string(kBase) + R"(-android\.json\?r=\d+)")));
}

TEST_F(LaunchMessageTest, ThreePlatformCodesPickTheThreeNamesAndAnyOtherNone)
{
    const std::pair<int, const char*> cases[] = {{8, "ios"}, {11, "android"}, {17, "desktop"}, {0, nullptr}, {9, nullptr}, {-1, nullptr}};
    for (const auto& [code, name] : cases)
    {
        const String platform = ServerLaunchMessageStatus::PlatformNameOf(code);
        if (name)
            EXPECT_EQ(platform.ToUTF8(), name) << code;
        else
            EXPECT_TRUE(platform.IsNull()) << code;
    }
    EXPECT_EQ(ServerLaunchMessageStatus::GetMessagePlatform().ToUTF8(),
              ServerLaunchMessageStatus::PlatformNameOf(ReravUveruv::Application::get_platform()).ToUTF8());
}

// [SECTION] The message choice
TEST_F(LaunchMessageTest, TheEnvironmentMustBeListedThenTheLanguageThenTheFallback)
{
    const Ref<ServerLaunchMessageStatus> status = ServerLaunchMessageStatus::New();
    ASSERT_TRUE(status->ProcessDocument(Bytes(kDocument)));
    struct Case
    {
        const char* language;
        const char* environment;
        const char* expected;
    };
    const Case cases[] = {
        {"french", "live", "Le jeu revient bientot."},
        {"german", "live", "Back soon."},
        {"french", "dev", "<none>"},
        {"french", "Live", "<none>"},
        {"french", "", "<none>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Title(status->GetMessage(String(c.language), String(c.environment))), c.expected) << c.language << "/" << c.environment;
    EXPECT_EQ(Title(status->GetMessage(String("french"))), "Le jeu revient bientot.") << "the configured environment";
    SetEnvironment("dev");
    EXPECT_EQ(Title(status->GetMessage(String("french"))), "<none>");

    const Ref<ServerLaunchMessageStatus> noFallback = ServerLaunchMessageStatus::New();
    ASSERT_TRUE(noFallback->ProcessDocument(Bytes(R"({"environments":["live"],"messages":{"french":{"title":"t","message":"m"}}})")));
    EXPECT_EQ(Title(noFallback->GetMessage(String("german"), String("live"))), "<none>");
}

TEST_F(LaunchMessageTest, TheLanguageKeyIsTheAccountsElseTheSystemLanguageInLowerCase)
{
    HeadlessDeviceProfile profile;
    profile.languages = {"fr"};
    SetHeadlessDeviceProfile(profile);
    EXPECT_EQ(ServerLaunchMessageStatus::MessageLanguage().ToUTF8(), "french");
    const Ref<Account> account = NetMsg::GetFirstAvailableInstance<Account>(String(Protocol::ObjectType::kAccount));
    ASSERT_TRUE(account);
    account->language = String("vorathi");
    EXPECT_EQ(ServerLaunchMessageStatus::MessageLanguage().ToUTF8(), "vorathi");
    account->language = String("");
    EXPECT_EQ(ServerLaunchMessageStatus::MessageLanguage().ToUTF8(), "french");
}

// [SECTION] The fetch
TEST_F(LaunchMessageTest, AHostThatNeverAnswersCostsFiveSecondsOfRealTimeAndLeavesNoMessage)
{
    const Ref<ServerLaunchMessageStatus> status = ServerLaunchMessageStatus::New();
    const double spent = Fetch(status, String("ios"));
    EXPECT_GE(spent, 5.0 - 1e-4);
    EXPECT_LT(spent, 5.0 + 0.021) << "one frame past the limit at most";
    EXPECT_EQ(Transport().Count(), 1u);
    EXPECT_FALSE(status->GetMessage());
}

TEST_F(LaunchMessageTest, TheReplacingLoadKeepsEarlierContentForAReplyThatIsNoObjectOrLacksAMember)
{
    const Ref<ServerLaunchMessageStatus> status = ServerLaunchMessageStatus::New();
    FetchAnswered(status, kDocument);
    EXPECT_EQ(Title(status->GetMessage(String("french"))), "Le jeu revient bientot.");
    for (const char* notAnObject : {"[]", "maintenance", "", "{\"environments\":"})
    {
        FetchAnswered(status, notAnObject);
        EXPECT_EQ(Title(status->GetMessage(String("french"))), "Le jeu revient bientot.") << notAnObject;
    }
    FetchAnswered(status, R"({"messages":{"default":{"title":"t","message":"Only the fallback now."}}})");
    EXPECT_EQ(Title(status->GetMessage(String("french"))), "Only the fallback now.") << "messages replaced whole, environments kept";
    FetchAnswered(status, R"({"environments":["qa"]})");
    EXPECT_EQ(Title(status->GetMessage(String("french"))), "<none>");
}
}
}
