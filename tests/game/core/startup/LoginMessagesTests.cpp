// The requests of start-up and sign-in over the scripted transport: the device pairs of the player
// and configuration requests in order, no token where none belongs, the time-zone offset and the
// language, the sign-in chain and the formatted paths.
#include "tests/game/core/net/NetMsgTestSupport.h"
#include "tests/Shared/game/doubles/ScriptedTransport.h"

#include "game/core/protocol/LoginProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/startup/BuildVersion.h"
#include "game/core/startup/LoginMessages.h"
#include "game/platform/PlatformServices.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/WWW.h"

#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
namespace
{
using Game::LoginMessages;
namespace Login = Game::Protocol::Login;
namespace Request = Game::Protocol::Request;
using Query = std::vector<std::pair<std::string, std::string>>;

// The path and the unescaped pairs of a GET's address below the host.
std::pair<std::string, Query> Split(const std::string& url, const std::string& host)
{
    std::string rest = url.substr(host.size());
    const size_t mark = rest.find('?');
    Query pairs;
    if (mark != std::string::npos)
    {
        std::string query = rest.substr(mark + 1);
        size_t start = 0;
        while (start <= query.size())
        {
            size_t stop = query.find('&', start);
            if (stop == std::string::npos)
                stop = query.size();
            const std::string pair = query.substr(start, stop - start);
            const size_t equals = pair.find('=');
            pairs.emplace_back(ReravUveruv::WWW::UnEscapeURL(String(pair.substr(0, equals))).ToUTF8(),
                               ReravUveruv::WWW::UnEscapeURL(String(pair.substr(equals + 1))).ToUTF8());
            start = stop + 1;
        }
    }
    return {rest.substr(0, mark), pairs};
}

std::vector<std::string> Keys(const Query& pairs)
{
    std::vector<std::string> keys;
    for (const auto& pair : pairs)
        keys.push_back(pair.first);
    return keys;
}

std::string ValueOf(const Query& pairs, const std::string& key)
{
    for (const auto& pair : pairs)
        if (pair.first == key)
            return pair.second;
    return "<absent>";
}

class LoginMessagesTest : public NetMsgWorld
{
protected:
    void SetUp() override
    {
        NetMsgWorld::SetUp();
        Transport().Clear();
        ResetDeviceSettingsForTests();
    }
    void TearDown() override
    {
        ResetDeviceSettingsForTests();
        NetMsgWorld::TearDown();
    }
    static ScriptedTransport& Transport() { return ScriptedTransport::Get(); }
    std::pair<std::string, Query> Sent(size_t index) { return Split(Transport().At(index).url, kHost); }
    void Answer(size_t index, int status, const std::string& body)
    {
        Transport().Reply(index, status, body);
        loop->Frame();
    }
};

const std::vector<std::string> kPlayerKeys = {
    Login::kLanguage,          Login::kClientKind,         Login::kTimeZoneOffset,       Login::kPlatform,
    Login::kDeviceType,        Login::kDeviceName,         Login::kDeviceModel,          Login::kOperatingSystem,
    Login::kSystemMemory,      Login::kGraphicsDeviceId,   Login::kGraphicsDeviceName,   Login::kGraphicsDeviceVendor,
    Login::kGraphicsDeviceVendorId, Login::kGraphicsDeviceVersion, Login::kGraphicsMemory, Login::kShaderLevel,
    Login::kProcessorCount,    Login::kProcessorType,      Login::kScreenInches,         Login::kScreenWidth,
    Login::kScreenHeight,      Login::kCompressionVariant, Login::kClientVersion,        Login::kAdvertisingId,
    Login::kDeviceGeneration,  Login::kSystemVersion,
};

TEST_F(LoginMessagesTest, ThePlayerRequestDescribesTheDeviceInTwentySixPairsInTableOrder)
{
    HeadlessDeviceProfile profile;
    profile.model = "iPad5,3";
    profile.systemVersion = "9.3.5";
    profile.advertisingIdentifier = "AD-1";
    profile.advertisingTrackingEnabled = true;
    SetHeadlessDeviceProfile(profile);
    Game::AdvertisingIdentifierService::GetIdentifier(ScriptRuntime::Delegate<void(String)>());

    LoginMessages::Player(Recorder("ok"), Recorder("error"));
    ASSERT_EQ(Transport().Count(), 1u);
    const auto [path, pairs] = Sent(0);
    EXPECT_EQ(path, std::string("/") + Game::Protocol::ObjectType::kAccount) << "the account's type name";
    std::vector<std::string> expected = kPlayerKeys;
    expected.push_back(Request::kClientParameter);
    expected.push_back(Request::kTokenParameter);
    EXPECT_EQ(Keys(pairs), expected) << "the 26 pairs, then what NetMsg adds";
    EXPECT_EQ(ValueOf(pairs, Login::kLanguage), "en");
    EXPECT_EQ(ValueOf(pairs, Login::kClientKind), Login::kClientKindValue);
    EXPECT_EQ(ValueOf(pairs, Login::kPlatform), "IPhonePlayer");
    EXPECT_EQ(ValueOf(pairs, Login::kDeviceType), "Handheld");
    EXPECT_EQ(ValueOf(pairs, Login::kDeviceModel), "iPad5,3");
    EXPECT_EQ(ValueOf(pairs, Login::kOperatingSystem), ReravUveruv::SystemInfo::get_operatingSystem().ToUTF8());
    EXPECT_EQ(ValueOf(pairs, Login::kClientVersion), Game::BuildVersion::get_ClientVersion().ToUTF8());
    EXPECT_EQ(ValueOf(pairs, Login::kAdvertisingId), "AD-1");
    EXPECT_EQ(ValueOf(pairs, Login::kDeviceGeneration), "iPadAir2");
    EXPECT_EQ(ValueOf(pairs, Login::kSystemVersion), "9.3.5");
    EXPECT_EQ(ValueOf(pairs, Request::kTokenParameter), kToken);
}

TEST_F(LoginMessagesTest, TheConfigurationRequestsSendTheirPairsAndNeverAToken)
{
    ASSERT_TRUE(Game::AccessToken::TokenInstance) << "a token is stored";
    LoginMessages::Config()->OnSuccess(Recorder("ok"))->Send();
    LoginMessages::AssetConfig()->Host(String("http://assets.test"))->Send();
    ASSERT_EQ(Transport().Count(), 2u);

    const auto [path, pairs] = Sent(0);
    EXPECT_EQ(path, std::string("/") + Game::Protocol::ObjectType::kConfigFromServer) << "the configuration's type name";
    const std::vector<std::string> expected = {
        Login::kPlatform,        Login::kDeviceType,        Login::kDeviceModel,  Login::kSystemMemory,
        Login::kGraphicsDeviceId, Login::kGraphicsDeviceName, Login::kGraphicsDeviceVendor, Login::kGraphicsDeviceVersion,
        Login::kGraphicsMemory,  Login::kShaderLevel,       Login::kProcessorCount, Login::kProcessorType,
        Login::kScreenInches,    Login::kClientVersion,     Login::kPlatformFolder, Request::kClientParameter,
    };
    EXPECT_EQ(Keys(pairs), expected);
    EXPECT_EQ(ValueOf(pairs, Login::kPlatformFolder), LoginMessages::PlatformFolder().ToUTF8());
    EXPECT_FALSE(LoginMessages::PlatformFolder().IsEmpty()) << "this platform has a folder";

    const auto [assetPath, assetPairs] = Split(Transport().At(1).url, "http://assets.test");
    EXPECT_EQ(assetPath, Login::kAssetConfigPath);
    EXPECT_EQ(Keys(assetPairs), (std::vector<std::string>{Login::kClientVersion, Login::kPlatformFolder,
                                                           Request::kClientParameter}));
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(Transport().At(i).Header(Request::kAuthorizationHeader), "<absent>");
}

TEST_F(LoginMessagesTest, TheTimeZoneOffsetIsLocalMinusUniversalInWholeMinutesTowardZero)
{
    const std::pair<int32_t, int32_t> cases[] = {
        {-(3 * 3600 + 30 * 60), -210}, {5 * 3600 + 30 * 60, 330}, {0, 0}, {-(3 * 3600 + 30 * 60 + 30), -210},
        {3 * 3600 + 59, 180},          {14 * 3600, 840},
    };
    for (const auto& [offsetSeconds, minutes] : cases)
    {
        SetWallTime(1.8e9, offsetSeconds);
        EXPECT_EQ(LoginMessages::TimeZoneOffsetMinutes(), minutes) << offsetSeconds;
    }
    SetWallTime(1.8e9, -(3 * 3600 + 30 * 60));
    LoginMessages::Player(nullptr, nullptr);
    EXPECT_EQ(ValueOf(Sent(0).second, Login::kTimeZoneOffset), "-210");
}

TEST_F(LoginMessagesTest, ALanguageCodeOfFortyOrMoreIsSentAsEnglish)
{
    EXPECT_EQ(LoginMessages::LanguageName(14).ToUTF8(), "fr");
    EXPECT_EQ(LoginMessages::LanguageName(39).ToUTF8(), "vi");
    EXPECT_EQ(LoginMessages::LanguageName(40).ToUTF8(), "en");
    EXPECT_EQ(LoginMessages::LanguageName(42).ToUTF8(), "en");
    EXPECT_EQ(LoginMessages::LanguageName(-1).ToUTF8(), "en");

    HeadlessDeviceProfile profile;
    profile.languages = {"xx-unknown"}; // no such language: code 42
    SetHeadlessDeviceProfile(profile);
    ASSERT_GE(ReravUveruv::Application::get_systemLanguage(), 40);
    LoginMessages::Player(nullptr, nullptr);
    EXPECT_EQ(ValueOf(Sent(0).second, Login::kLanguage), "en");
}

TEST_F(LoginMessagesTest, SignInChainsThePlayerRequestAndEitherFailureReachesTheErrorCallback)
{
    LoginMessages::SignIn(String("ann@example.com"), String("pw"), Recorder("ok"), Recorder("error"));
    ASSERT_EQ(Transport().Count(), 1u);
    EXPECT_EQ(Transport().At(0).method, "POST");
    EXPECT_EQ(Transport().At(0).url, std::string(kHost) + Login::kSignInPath);
    EXPECT_EQ(Transport().At(0).body.rfind("email=ann%40example.com&password=pw&", 0), 0u) << Transport().At(0).body;
    Answer(0, 200, R"({"action":"data","signed_in":true})");
    EXPECT_TRUE(events.empty()) << "the caller waits for the player";
    ASSERT_EQ(Transport().Count(), 2u);
    EXPECT_EQ(Sent(1).first, std::string("/") + Game::Protocol::ObjectType::kAccount);
    Answer(1, 200, R"({"action":"data","x":1})");
    EXPECT_EQ(events, (std::vector<std::string>{"ok:1"}));

    events.clear();
    LoginMessages::SignIn(String("ann@example.com"), String("bad"), Recorder("ok"), Recorder("error"));
    Answer(2, 401, R"({"errors":["no"]})");
    EXPECT_EQ(events, (std::vector<std::string>{"error:0"}));
    EXPECT_EQ(Transport().Count(), 3u) << "no player request after a failed sign-in";

    events.clear();
    LoginMessages::SignIn(String("ann@example.com"), String("pw"), Recorder("ok"), Recorder("error"));
    Answer(3, 200, R"({"action":"data"})");
    Answer(4, 500, "oops");
    EXPECT_EQ(events, (std::vector<std::string>{"error:0"}));
    log->TakeAll(0);
}

TEST_F(LoginMessagesTest, ThePathsOfThePlayerChecksAreFormattedFromTheIds)
{
    LoginMessages::CheckPlayerExists(123456789012LL, nullptr, nullptr);
    LoginMessages::PlayerInspect(42, nullptr, nullptr);
    LoginMessages::MergeAccount(String("new-token"), nullptr, nullptr);
    LoginMessages::CompleteDiscGameLevel(3, nullptr, nullptr);
    ASSERT_EQ(Transport().Count(), 4u);
    EXPECT_EQ(Sent(0).first, "/player/exists/123456789012");
    EXPECT_EQ(Keys(Sent(0).second), std::vector<std::string>{Request::kClientParameter}) << "without authentication";
    EXPECT_EQ(Sent(1).first, "/player/inspect/42");
    EXPECT_EQ(ValueOf(Sent(1).second, Request::kTokenParameter), kToken);
    EXPECT_EQ(Transport().At(2).body.rfind(std::string(Request::kMergeTokenParameter) + "=new-token&", 0), 0u);
    EXPECT_EQ(Transport().At(3).body.rfind(std::string(Login::kLevelParameter) + "=3&", 0), 0u);
}
}
}
