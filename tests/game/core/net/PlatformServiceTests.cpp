// The web request utilities, the platform host, the error lists of failed responses and the
// service status document, over the scripted transport below the engine's real WWW.
#include "tests/Shared/game/doubles/ScriptedTransport.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/net/ErrorHandlingUtil.h"
#include "game/core/net/NetMsg.h"
#include "game/core/net/PlatformService.h"
#include "game/core/net/SystemStatus.h"
#include "game/core/net/WebRequestUtil.h"
#include "game/core/protocol/PlatformProtocol.h"
#include "game/core/protocol/UiProtocol.h"
#include "game/ui/framework/LanguageManager.h"

#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/ScriptApi/WWW.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using Game::HttpStatusClass;
using Game::WebRequestUtil;
using ReravUveruv::WWW;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Status = Game::Protocol::SystemStatus;
namespace Ui = Game::Protocol::Ui;

// A request on the host that notes its tag when it resumes.
KORVO_COROUTINE ScriptRuntime::IEnumeratorRef Fetch(std::vector<std::string>* out, std::string tag)
{
    co_yield WWW::New(String("http://svc.test/" + tag));
    out->push_back(tag);
}

class PlatformServiceTest : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        Transport().Clear();
        GameTests::SetLanguageText(Ui::kGenericErrorKey, "Something went wrong.");
        GameTests::SetLanguageText(Ui::kErrorListHeadingKey, "Errors:");
    }
    void TearDown() override
    {
        Game::PlatformService::Reset();
        loop->Frame();
        GameWorld::TearDown();
    }
    static ScriptedTransport& Transport() { return ScriptedTransport::Get(); }
    // A finished request answered by the body.
    Ref<WWW> Finished(const std::function<void(size_t)>& answer)
    {
        Ref<WWW> www = WWW::New(String("http://svc.test/x"));
        answer(Transport().Count() - 1);
        return www;
    }
    static bool KeptAcrossLoads(const Ref<ReravUveruv::GameObject>& object)
    {
        const int id = static_cast<::Object*>(object->GetCachedPtr())->GetInstanceID();
        const auto& kept = GetSceneManager().GetDontDestroyOnLoadObjects();
        return std::find(kept.begin(), kept.end(), id) != kept.end();
    }
};

// [SECTION] Status codes and classes
TEST_F(PlatformServiceTest, TheStatusCodeComesFromTheStatusLineOrFallsBackByTheErrorText)
{
    const struct
    {
        const char* what;
        std::function<void(size_t)> answer;
        int code;
        HttpStatusClass status;
    } cases[] = {
        {"404", [](size_t i) { Transport().Reply(i, 404, ""); }, 404, HttpStatusClass::ClientError},
        {"418 with an error text", [](size_t i) { Transport().Reply(i, 418, ""); }, 503, HttpStatusClass::ServerError},
        {"no status line, no error", [](size_t i) { Transport().ReplyRaw(i, "Content-Length: 2\n", "ok"); }, 200, HttpStatusClass::Success},
        {"306", [](size_t i) { Transport().Reply(i, 306, ""); }, 306, HttpStatusClass::Other},
        {"no response", [](size_t i) { Transport().Fail(i, 7, "Couldn't connect to server"); }, 503, HttpStatusClass::ServerError},
    };
    for (const auto& c : cases)
    {
        const Ref<WWW> www = Finished(c.answer);
        ASSERT_TRUE(www->get_isDone()) << c.what;
        EXPECT_EQ(WebRequestUtil::GetStatusCode(www), c.code) << c.what;
        EXPECT_EQ(WebRequestUtil::GetStatus(www), c.status) << c.what;
    }
}

TEST_F(PlatformServiceTest, TheClassTableAtItsEdges)
{
    const std::pair<int, HttpStatusClass> edges[] = {
        {99, HttpStatusClass::Other},         {100, HttpStatusClass::Informational}, {101, HttpStatusClass::Informational},
        {102, HttpStatusClass::Other},        {200, HttpStatusClass::Success},       {206, HttpStatusClass::Success},
        {207, HttpStatusClass::Other},        {300, HttpStatusClass::Redirection},   {305, HttpStatusClass::Redirection},
        {306, HttpStatusClass::Other},        {307, HttpStatusClass::Redirection},   {308, HttpStatusClass::Other},
        {400, HttpStatusClass::ClientError},  {417, HttpStatusClass::ClientError},   {418, HttpStatusClass::Other},
        {500, HttpStatusClass::ServerError},  {505, HttpStatusClass::ServerError},   {506, HttpStatusClass::Other},
    };
    for (const auto& [code, status] : edges)
        EXPECT_EQ(WebRequestUtil::GetStatus(code), status) << code;
}

TEST_F(PlatformServiceTest, TheQueryTextEscapesNamesAndValuesInOrder)
{
    Ref<Game::QueryParameters> parameters = Game::QueryParameters::New();
    EXPECT_EQ(WebRequestUtil::ToQueryString(parameters).ToUTF8(), "");
    parameters->set_Item(String("z key"), String("a&b=c"));
    parameters->set_Item(String("a"), String("\xC3\xA9"));
    EXPECT_EQ(WebRequestUtil::ToQueryString(parameters).ToUTF8(), "z+key=a%26b%3dc&a=%c3%a9");
}

// [SECTION] The host
TEST_F(PlatformServiceTest, ResetDropsTheRequestsInFlightAndTheNextRequestMakesANewHost)
{
    std::vector<std::string> seen;
    const Ref<Game::PlatformResponseHandler> host = Game::PlatformService::GetResponseHandler();
    EXPECT_TRUE(KeptAcrossLoads(host->get_gameObject()));
    EXPECT_EQ(host->get_gameObject()->get_name().ToUTF8(), Game::Protocol::Web::kPlatformResponseHandlerObject);
    auto fetch = [&](const char* name) { return Fetch(&seen, name); };
    host->StartCoroutine(fetch("first"));
    Game::PlatformService::Reset();
    loop->Frame();
    EXPECT_FALSE(host) << "destroyed";
    Transport().Reply(0, 200, "{}");
    loop->Frames(2);
    EXPECT_TRUE(seen.empty());

    const Ref<Game::PlatformResponseHandler> next = Game::PlatformService::GetResponseHandler();
    EXPECT_NE(next.Get(), host.Get());
    next->StartCoroutine(fetch("second"));
    Transport().Reply(1, 200, "{}");
    loop->Frame();
    EXPECT_EQ(seen, std::vector<std::string>{"second"});
}

TEST_F(PlatformServiceTest, KeepAliveKeepsItsObjectAcrossSceneLoads)
{
    const Ref<ReravUveruv::GameObject> object = Make("Kept");
    Add<Game::KeepAlive>(object);
    EXPECT_FALSE(KeptAcrossLoads(object));
    loop->Frame(); // Start
    EXPECT_TRUE(KeptAcrossLoads(object));
}

// [SECTION] Error lists
TEST_F(PlatformServiceTest, AnErrorBodyGivesTheHeadingTheSeparatorAndEveryItemInOrder)
{
    const std::string body = R"({"errors":{"name":["a","b"],"note":"single","email":["c"]}})";
    EXPECT_EQ(Game::ErrorHandlingUtil::ParseResponseErrors(String(body), "errors").ToUTF8(), "Errors:\n- a\n- b\n- c\n");

    for (const char* bad : {"", "<html><body>502</body></html>", "[1,2]", R"({"errors":["a"]})", R"({"other":{}})", "{"})
        EXPECT_EQ(Game::ErrorHandlingUtil::ParseResponseErrors(String(bad), "errors").ToUTF8(), "Something went wrong.") << bad;

    const Ref<WWW> www = Finished([&](size_t i) { Transport().Reply(i, 400, body); });
    EXPECT_EQ(Game::ErrorHandlingUtil::ParseResponseErrors(Game::NetMsgResponse::New(www), String("errors")).ToUTF8(),
              "Errors:\n- a\n- b\n- c\n");
    EXPECT_EQ(Game::ErrorHandlingUtil::ParseResponseErrors(nullptr, String("errors")).ToUTF8(), "Something went wrong.");
}

// [SECTION] The status document
class SystemStatusTest : public PlatformServiceTest
{
protected:
    // GetSystemStatus with the document answered at the moment (seconds after the call), reading
    // the clock in steps of 10 ms.
    Ref<Game::SystemStatusMessage> StatusAnsweredAfter(double seconds, const std::string& body, String language)
    {
        PollingClock clock(loop->clock, 0.01);
        const double start = loop->clock.Now();
        Transport().ReplyAt(Transport().Count(), start + seconds, 200, body);
        SetClock(&clock);
        Ref<Game::SystemStatusMessage> message = Game::SystemStatus::get_Instance()->GetSystemStatus(language);
        SetClock(&loop->clock);
        EXPECT_EQ(Transport().At(Transport().Count() - 1).url, Status::kDocumentUrl);
        return message;
    }
};

TEST_F(SystemStatusTest, EachTextFallsBackAloneToItsLanguageIndependentMember)
{
    const std::string document = R"({"title_de":"Wartung","message":"Back soon","title":"Maintenance","message_fr":"Bientot"})";
    const Ref<Game::SystemStatusMessage> german = StatusAnsweredAfter(0.5, document, String("de"));
    ASSERT_TRUE(german);
    EXPECT_EQ(german->title.ToUTF8(), "Wartung");
    EXPECT_EQ(german->message.ToUTF8(), "Back soon");

    const Ref<Game::SystemStatusMessage> fallback = StatusAnsweredAfter(0.5, R"({"title_en":"Down","message_fr":"x"})", String());
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->language.ToUTF8(), Status::kDefaultLanguage);
    EXPECT_EQ(fallback->title.ToUTF8(), "Down");
    EXPECT_TRUE(fallback->message.IsNull());
}

TEST_F(SystemStatusTest, ADocumentLaterThanTwoSecondsOrNoObjectGivesNone)
{
    EXPECT_TRUE(StatusAnsweredAfter(1.9, R"({"message":"in time"})", String("en")));
    EXPECT_FALSE(StatusAnsweredAfter(2.05, R"({"message":"too late"})", String("en")));
    EXPECT_FALSE(StatusAnsweredAfter(0.1, "<html>down</html>", String("en")));
    EXPECT_FALSE(StatusAnsweredAfter(0.1, "", String("en")));
    EXPECT_EQ(Game::SystemStatus::get_Instance().Get(), Game::SystemStatus::get_Instance().Get());
}
}
}
