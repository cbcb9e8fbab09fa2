// Requests on the wire, responses applied to the registry, the order of effects, numbered sends,
// the reset and the recording, over the scripted transport below the engine's real WWW.
#include "tests/game/core/net/NetMsgTestSupport.h"
#include "tests/Shared/game/doubles/ScriptedTransport.h"

#include "game/core/account/OAuth2Client.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/json/ArrayDict.h"
#include "game/core/player/PlayerRecords.h"
#include "game/core/protocol/LocalisationProtocol.h"
#include "game/debug/LoadProfile.h"
#include "game/ui/framework/PreferenceMessages.h"
#include "game/features/items/ItemsRecords.h"

#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/ScriptApi/WWW.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include "tests/Shared/ScriptExceptionCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

namespace GameTests
{
namespace
{
using Game::Account;
using Game::Item;
using Game::JsonSerializable;
namespace Request = Game::Protocol::Request;
namespace Type = Game::Protocol::ObjectType;

std::string Esc(const char* text) { return ReravUveruv::WWW::EscapeURL(String(text)).ToUTF8(); }

std::string Raised(const std::function<void()>& body) { return scripttest::Raised(body).first; }

class NetMsgTest : public NetMsgWorld
{
protected:
    void SetUp() override
    {
        NetMsgWorld::SetUp();
        Transport().Clear();
        JsonSerializable::ClearRecorded();
    }
    static ScriptedTransport& Transport() { return ScriptedTransport::Get(); }
    // Answers request i with 200 and the body, then runs the frame that resumes its coroutine.
    void Answer(size_t i, const std::string& body)
    {
        Transport().Reply(i, 200, body);
        loop->Frame();
    }
    // Sends a GET of the path and answers it.
    void Exchange(const std::string& body, const char* path = "/p")
    {
        const size_t i = Transport().Count();
        NetMsg::Get(String(path), Recorder("ok"), Recorder("error"), nullptr);
        Answer(i, body);
    }
    static std::vector<std::string> Applied()
    {
        std::vector<std::string> out;
        for (const JsonSerializable::Record& r : JsonSerializable::Recorded())
        {
            auto* object = dynamic_cast<Game::RootObject*>(r.object);
            out.push_back(object->GetObjectTypeName().ToUTF8() + " " + std::to_string(object->id) + " mode " +
                          std::to_string(r.mode));
        }
        return out;
    }
};

// [SECTION] The wire
TEST_F(NetMsgTest, AGetCarriesTheCallersPairsEscapedThenTheClientThenTheToken)
{
    NetMsg::Get(String("/crew/list"), nullptr, nullptr, Pairs({"n 1", "v 1&x", "n2", "\xC3\xA9/"}));
    NetMsg::GetWithoutAuth(String("/status"), nullptr, nullptr, nullptr);
    ASSERT_EQ(Transport().Count(), 2u);
    EXPECT_EQ(Transport().At(0).method, "GET");
    EXPECT_EQ(Transport().At(0).url, std::string(kHost) + "/crew/list?n 1=" + Esc("v 1&x") + "&n2=" + Esc("\xC3\xA9/") + "&" +
                                         Request::kClientParameter + "=8&" + Request::kTokenParameter + "=" + Esc(kToken));
    EXPECT_EQ(Transport().At(0).Header(Request::kAuthorizationHeader), "<absent>");
    EXPECT_EQ(Transport().At(1).url, std::string(kHost) + "/status?" + Request::kClientParameter + "=8");
}

TEST_F(NetMsgTest, APostSendsTheFieldsInOrderThenTheClientWithTheFixedAndAuthorizationHeaders)
{
    NetMsg::Post(String("/login"), nullptr, nullptr, Pairs({"email", "a@b", "password", "p w"}));
    ASSERT_EQ(Transport().Count(), 1u);
    const ScriptedTransport::Request& post = Transport().At(0);
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.url, std::string(kHost) + "/login");
    EXPECT_EQ(post.body, "email=a%40b&password=p+w&" + std::string(Request::kClientParameter) + "=8");
    EXPECT_EQ(post.Header(Request::kPostHeaderName), Request::kPostHeaderValue);
    EXPECT_EQ(post.Header(Request::kAuthorizationHeader), "Bearer dDBrL2VuKz0=") << "the pattern around Base64 of the token";
    EXPECT_EQ(Game::OAuth2Client::GenerateAuthorizationHeader(String(kToken)).ToUTF8(), "Bearer dDBrL2VuKz0=");
    EXPECT_EQ(post.Header("Content-Type"), "application/x-www-form-urlencoded");

    // An empty form still sends a POST: one space.
    NetMsg::Post(String("/empty"))->UseAuth(false)->MakeRequest();
    ASSERT_EQ(Transport().Count(), 2u);
    EXPECT_EQ(Transport().At(1).method, "POST");
    EXPECT_EQ(Transport().At(1).body, " ");
    EXPECT_EQ(Transport().At(1).Header(Request::kAuthorizationHeader), "<absent>");
}

TEST_F(NetMsgTest, TheLanguageRequestPostsTheLanguageAndItsConstantPair)
{
    namespace P = Game::Protocol::LanguagePreference;
    int succeeded = 0;
    Game::PreferenceMessages::ChangeLanguage(String("fr"), Game::CallbackDelegate::From([&](Ref<Game::NetMsgResponse>) { ++succeeded; }),
                                             nullptr);
    ASSERT_EQ(Transport().Count(), 1u);
    const ScriptedTransport::Request& post = Transport().At(0);
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.url, std::string(kHost) + P::kPath);
    EXPECT_EQ(post.body, std::string(P::kLanguageKey) + "=fr&" + P::kApplyKey + "=" + P::kApplyValue + "&" +
                             Request::kClientParameter + "=8");
    Answer(0, "{}");
    EXPECT_EQ(succeeded, 1);
}

TEST_F(NetMsgTest, ArrayParamRepeatsTheSuffixedNameAndAnOddListFailsBeforeSending)
{
    Ref<ScriptRuntime::Array<int32_t>> ids = ScriptRuntime::NewArray<int32_t>(2);
    (*ids)[0] = 3;
    (*ids)[1] = -4;
    Ref<ScriptRuntime::Array<String>> kvp = NetMsg::ArrayParam(String("ids"), ids);
    ASSERT_EQ(kvp->GetLength(), 4u);
    EXPECT_EQ((*kvp)[0].ToUTF8(), std::string("ids") + Request::kArrayParameterSuffix);
    EXPECT_EQ((*kvp)[3].ToUTF8(), "-4");
    EXPECT_EQ(Raised([] { NetMsg::Get(String("/p"), nullptr, nullptr, Pairs({"a", "1", "b"})); }),
              "System.IndexOutOfRangeException");
    EXPECT_EQ(Transport().Count(), 0u);
}

// [SECTION] Responses
TEST_F(NetMsgTest, UpdatesCreateInDocumentOrderAndRefillTheSameObjects)
{
    Exchange(R"({"action":"update","item":{"id":1},"item":{"id":2}})");
    Ref<Item> first = NetMsg::GetInstanceById<Item>(1);
    ASSERT_TRUE(first);
    ASSERT_TRUE(NetMsg::GetInstanceById<Item>(2));
    Exchange(R"({"action":"update","item":{"id":1}})");
    EXPECT_EQ(NetMsg::GetInstanceById<Item>(1).Get(), first.Get());
    Exchange(R"({"action":"create","item":{"id":4294967299}})");
    EXPECT_TRUE(NetMsg::GetInstanceById<Item>(3)) << "an identifier is its low 32 bits";
    EXPECT_EQ(Applied(), (std::vector<std::string>{"item 1 mode 1", "item 2 mode 1", "item 1 mode 1", "item 3 mode 0"}));
    EXPECT_EQ(events, (std::vector<std::string>{"ok:0", "ok:0", "ok:0"}));
    EXPECT_FALSE(NetMsg::GetInstanceById<Item>(9));
    EXPECT_EQ(Raised([] { NetMsg::GetInstanceById<Account>(1); }), "nothing");
    EXPECT_EQ(Raised([] { ReravUveruv::CastTo<Account>(NetMsg::GetInstanceById<Item>(1).Get()); }),
              "System.InvalidCastException");
}

TEST_F(NetMsgTest, TheFirstAccountIsTheRegistrationInstanceUntilAReset)
{
    Ref<Account> early = NetMsg::GetFirstAvailableInstance<Account>(String(Type::kAccount));
    ASSERT_TRUE(early);
    Exchange(R"({"action":"update","player":{"id":7}})");
    EXPECT_EQ(NetMsg::GetInstanceById<Account>(7).Get(), early.Get());
    EXPECT_EQ(NetMsg::GetFirstAvailableInstance<Account>(String(Type::kAccount)).Get(), early.Get());
    EXPECT_EQ(Raised([] { NetMsg::GetFirstAvailableInstance<Item>(String(Type::kAccount)); }),
              "System.InvalidCastException");
    EXPECT_EQ(Raised([] { NetMsg::GetFirstAvailableInstance<Item>(String("nothing")); }), "System.ArgumentException");

    NetMsg::Reset();
    Ref<Account> later = NetMsg::GetFirstAvailableInstance<Account>(String(Type::kAccount));
    EXPECT_NE(later.Get(), early.Get());
    EXPECT_FALSE(NetMsg::GetInstanceById<Account>(7));
}

// Records what the loads and deletes give it.
struct Target : Game::ISerializable
{
    std::vector<std::string> seen;
    void Serialize(Game::IStreamSerializer& stream) override
    {
        int32_t level = -1;
        String name;
        if (stream.Serialize("level", level))
            seen.push_back("level " + std::to_string(level));
        if (stream.Serialize("name", name))
            seen.push_back("name " + name.ToUTF8());
    }
};

TEST_F(NetMsgTest, PlainDataStaysInTheResponseWithoutTheActionMember)
{
    Exchange(R"([{"action":"data","level":3,"box":{"name":"a"}},{"name":"skipped"},)"
             R"({"level":4,"action":"data","box":{"level":9},"box":{"name":"second"}}])");
    ASSERT_EQ(responses.size(), 1u);
    const Ref<NetMsg::Response>& response = responses[0];
    ASSERT_EQ(response->responseData.size(), 2u);
    EXPECT_FALSE(response->responseData[0].AsDict()->ContainsKey(Game::Protocol::Response::kActionMember));
    EXPECT_EQ(response->responseData[1].AsDict()->KeyAt(0), "level");
    EXPECT_EQ(response->GetObjectByKey("level").AsInt64(), 3);
    EXPECT_TRUE(response->GetObjectByKey("absent").IsNull());
    Target all, boxes;
    response->DeserializeInto(&all);
    EXPECT_EQ(all.seen, (std::vector<std::string>{"level 3", "level 4"}));
    response->DeserializeInto("box", &boxes);
    EXPECT_EQ(boxes.seen, (std::vector<std::string>{"name a", "level 9"})) << "the first member of each object";
}

TEST_F(NetMsgTest, DeletesOfTheIdAloneRemoveTheObjectAndOthersGoToTheDeleteStream)
{
    Exchange(R"({"action":"create","item":{"id":1},"item":{"id":2}})");
    JsonSerializable::ClearRecorded();
    Exchange(R"({"action":"delete","item":{"id":1},"item":{"id":2,"children":[5]},"item":{"id":8}})");
    EXPECT_FALSE(NetMsg::GetInstanceById<Item>(1)) << "AfterDelete took it out";
    EXPECT_TRUE(NetMsg::GetInstanceById<Item>(2));
    EXPECT_EQ(Applied(), (std::vector<std::string>{"item 2 mode 3"}));
    EXPECT_TRUE(log->Take(LogType_Warning, "item 8"));
    EXPECT_EQ(NetMsg::GetObjectInstancesOfType(String(Type::kItem)).Count(), 1u);
    EXPECT_EQ(Raised([] { NetMsg::GetObjectInstancesOfType(String(Type::kShip)); }),
              "System.Collections.Generic.KeyNotFoundException");
}

TEST_F(NetMsgTest, BodiesWithoutServerEntriesApplyNothingAndStillSucceed)
{
    const char* bodies[] = {
        R"([1,"x",null,[2]])",
        R"({"action":7,"item":{"id":1}})",
        R"({"action":"other","item":{"id":1}})",
        R"({"item":{"id":1}})",
        "",
        "{\"action\":\"update\",\"item\":{\"id\":",
        "42",
        "\"text\"",
        "<html><body>Bad Gateway</body></html>",
    };
    for (const char* body : bodies)
    {
        SCOPED_TRACE(body);
        NetMsg::Reset();
        events.clear();
        Exchange(body);
        EXPECT_EQ(log->TakeAll(LogType_Error) + log->TakeAll(LogType_Exception), 0);
        EXPECT_EQ(events, (std::vector<std::string>{"ok:0"}));
        EXPECT_FALSE(NetMsg::IsProcessingResponse());
        EXPECT_FALSE(NetMsg::GetInstanceById<Item>(1));
    }
    Exchange(R"({"action":"update","item":{}})");
    EXPECT_TRUE(NetMsg::GetInstanceById<Item>(0)) << "a missing identifier counts as 0";
}

TEST_F(NetMsgTest, ABadEntryEndsTheResponseWithoutPostActionsOrCallbacks)
{
    // Every account filled queues a post-action.
    Account::OnLoaded() += ScriptRuntime::Delegate<void()>::From([this] {
        NetMsg::AfterDeserialize(NetMsg::PostAction::From([this](Ref<NetMsg::Response>) { events.push_back("post"); }));
    });
    struct Case
    {
        const char* body;
        const char* error; // the start of what the send coroutine ended with
        std::vector<int32_t> filed;
        std::vector<int32_t> absent;
    } cases[] = {
        {R"({"action":"create","player":{"id":1},"Nope":{"id":2},"player":{"id":3}})", Game::Protocol::Log::kUnknownObjectType, {1}, {2, 3}},
        {R"([{"action":"create","player":{"id":1}},{"action":"create","Nope":{"id":2}},{"action":"create","player":{"id":3}}])",
         Game::Protocol::Log::kUnknownObjectType, {1}, {2, 3}},
        {R"({"action":"update","player":{"id":1},"player":5,"player":{"id":3}})", Game::Protocol::Log::kEntryNotAnObject, {1}, {3}},
        {R"({"action":"create","player":{"id":1},"player":{"id":"2"},"player":{"id":3}})", Game::Protocol::Log::kIdNotAnInteger, {1}, {2, 3}},
        {R"({"action":"create","player":{"id":2.5},"player":{"id":3}})", Game::Protocol::Log::kIdNotAnInteger, {}, {2, 3}},
        // The deletes after the bad one would have removed 1.
        {R"([{"action":"create","player":{"id":1}},{"action":"delete","player":{"name":1},"player":{"id":1}}])",
         Game::Protocol::Log::kIdNotAnInteger, {1}, {}},
        {R"([{"action":"create","player":{"id":1}},{"action":"delete","player":{"id":4.0}},{"action":"delete","player":{"id":1}}])",
         Game::Protocol::Log::kIdNotAnInteger, {1}, {}},
        {R"([{"action":"create","player":{"id":1}},{"action":"delete","player":[1]},{"action":"delete","player":{"id":1}}])",
         Game::Protocol::Log::kEntryNotAnObject, {1}, {}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.body);
        NetMsg::Reset();
        events.clear();
        Exchange(k.body);
        EXPECT_TRUE(events.empty()) << "neither the post-actions nor a callback ran: " << events.size();
        EXPECT_TRUE(log->Take(LogType_Exception, k.error)) << "the send ends with the error";
        log->ExpectNoUnexpectedErrors();
        for (int32_t id : k.filed)
            EXPECT_TRUE(NetMsg::GetInstanceById<Account>(id)) << id;
        for (int32_t id : k.absent)
            EXPECT_FALSE(NetMsg::GetInstanceById<Account>(id)) << id;
        Exchange(R"({"action":"update","player":{"id":1}})");
        EXPECT_EQ(events, (std::vector<std::string>{"post", "ok:0"})) << "the next response starts afresh";
    }
    // The delete that the bad entries kept from running does remove.
    Exchange(R"({"action":"delete","player":{"id":1}})");
    EXPECT_FALSE(NetMsg::GetInstanceById<Account>(1));
}

// [SECTION] Order of effects
TEST_F(NetMsgTest, ParseMembersPostActionsThenTheCallback)
{
    Account::OnLoaded() += ScriptRuntime::Delegate<void()>::From([this] {
        events.push_back("member");
        NetMsg::AfterDeserialize(NetMsg::PostAction::From([this](Ref<NetMsg::Response>) {
            events.push_back("post");
            NetMsg::AfterDeserialize(NetMsg::PostAction::From([this](Ref<NetMsg::Response>) { events.push_back("queued by post"); }));
        }));
    });
    Exchange(R"([{"action":"update","player":{"id":1}},{"action":"update","player":{"id":1}}])");
    EXPECT_EQ(events, (std::vector<std::string>{"member", "member", "post", "post", "queued by post", "queued by post", "ok:0"}));

    NetMsg::AfterDeserialize(NetMsg::PostAction::From([this](Ref<NetMsg::Response>) { events.push_back("never"); }));
    EXPECT_TRUE(log->Take(LogType_Error, Game::Protocol::Log::kAfterDeserializeOutside));
    events.clear();
    Exchange(R"({"action":"data"})");
    EXPECT_EQ(events, (std::vector<std::string>{"ok:1"}));
}

// [SECTION] Numbered sends
TEST_F(NetMsgTest, SendAndGetLastAppliesOnlyAnswersNotOvertaken)
{
    auto send = [&](const char* name) { return NetMsg::SendAndGetLast(String("/mail"), 0, Recorder(name), nullptr, nullptr); };
    EXPECT_EQ(send("a")->serial, 1) << "serials start at 1";
    EXPECT_EQ(send("b")->serial, 2);
    Answer(1, R"({"action":"data"})");
    Answer(0, R"({"action":"data"})");
    EXPECT_EQ(events, (std::vector<std::string>{"b:1"})) << "reversed: the older answer is dropped";

    events.clear();
    send("c");
    send("d");
    Answer(2, "{}");
    Answer(3, "{}");
    EXPECT_EQ(events, (std::vector<std::string>{"c:0", "d:0"})) << "in order: both";

    // A reset drops the request in flight and the serials go on.
    events.clear();
    send("e");
    send("f");
    Answer(5, "{}");
    NetMsg::Reset();
    EXPECT_EQ(send("g")->serial, 7) << "a reset does not restart the serials";
    send("h");
    Answer(7, "{}");
    EXPECT_EQ(events, (std::vector<std::string>{"f:0", "h:0"}));
    NetMsg::SendAndGetLast(String("/other"), 0, Recorder("other"), nullptr, nullptr);
    Answer(8, "{}");
    EXPECT_EQ(events.back(), "other:0") << "each path has its own mark";
}

TEST_F(NetMsgTest, TheLateAnswerOfTheEdgeCaseIsApplied)
{
    auto send = [&](const char* name) { NetMsg::SendAndGetLast(String("/chat"), 0, Recorder(name), nullptr, nullptr); };
    send("one"); // serial 1, unused
    send("two");
    send("three");
    Answer(2, "{}");
    send("four");
    Answer(1, "{}");
    Answer(3, "{}");
    EXPECT_EQ(events, (std::vector<std::string>{"three:0", "two:0", "four:0"}));
}

// [SECTION] Host and reset
TEST_F(NetMsgTest, ResetStopsTheHostSoTheRequestInFlightNeverCallsBack)
{
    NetMsg::Get(String("/slow"), Recorder("ok"), Recorder("error"), nullptr);
    Ref<Game::NetMsgResponseHandler> host = NetMsg::GetResponseHandler();
    ::Object* native = static_cast<::Object*>(host->get_gameObject()->GetCachedPtr());
    const auto& kept = GetSceneManager().GetDontDestroyOnLoadObjects();
    EXPECT_NE(std::find(kept.begin(), kept.end(), native->GetInstanceID()), kept.end()) << "the host survives scene loads";
    EXPECT_EQ(host->get_gameObject()->get_name().ToUTF8(), Request::kResponseHandlerObject);
    EXPECT_EQ(NetMsg::GetResponseHandler().Get(), host.Get());

    NetMsg::Reset();
    loop->Frame();
    EXPECT_FALSE(host) << "destroyed";
    Transport().Reply(0, 200, "{}");
    loop->Frames(2);
    EXPECT_TRUE(events.empty());

    NetMsg::Get(String("/next"), Recorder("ok"), nullptr, nullptr);
    EXPECT_NE(NetMsg::GetResponseHandler().Get(), host.Get());
    Answer(1, "{}");
    EXPECT_EQ(events, (std::vector<std::string>{"ok:0"}));
}

TEST_F(NetMsgTest, FailuresReachOnlyTheErrorCallbackWithTheRawRequest)
{
    NetMsg::Get(String("/a"), Recorder("ok"), Recorder("error"), nullptr);
    Transport().Reply(0, 500, R"({"error":"boom"})");
    loop->Frame();
    ASSERT_EQ(events, (std::vector<std::string>{"error:0"}));
    EXPECT_EQ(responses[0]->www->get_text().ToUTF8(), R"({"error":"boom"})");
    NetMsg::Get(String("/b"), Recorder("ok"), nullptr, nullptr);
    Transport().Fail(1, -1004, "Could not connect to the server.");
    loop->Frame();
    EXPECT_EQ(events.size(), 1u) << "no error callback: silent";
}

// [SECTION] Recording and profiling
TEST_F(NetMsgTest, TheLoadProfilerKeysARequestByItsAddressWithoutTheToken)
{
    Game::LoadProfile::enabled = true;
    NetMsg::Get(String("/crew"), nullptr, nullptr, nullptr);
    loop->Frame();
    Answer(0, R"({"action":"data"})");
    const auto& entries = Game::LoadProfile::Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.begin()->first, std::string(kHost) + "/crew?" + Request::kClientParameter + "=8");
    const Game::LoadProfile::Entry& entry = entries.begin()->second;
    EXPECT_EQ(entry.byteCount, 17);
    EXPECT_GE(entry.startTime, 0.0);
    EXPECT_GT(entry.middleTime, entry.startTime) << "a frame passed before the body arrived";
    EXPECT_GE(entry.endTime, entry.middleTime);
}

TEST_F(NetMsgTest, TheRecordingHoldsNoTokenAndMarksCredentials)
{
    char path[] = "/tmp/korvo-game-recording-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    LoadConfig(kHost, true, path);
    NetMsg::Get(String("/crew"), nullptr, nullptr, Pairs({"a", "b c"}));
    NetMsg::Post(String("/login"), nullptr, nullptr, Pairs({"email", "x@y", Request::kPasswordParameter, "hunter 2"}));
    NetMsg::Post(String("/merge"), nullptr, nullptr, Pairs({Request::kMergeTokenParameter, "secret"}));
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    std::remove(path);
    const std::string mark = Request::kCredentialMark;
    EXPECT_EQ(text.str(), std::string(kHost) + "/crew?a=" + Esc("b c") + "&" + Request::kClientParameter + "=8\n" + kHost +
                              "/login" + "email=x%40y&" + Request::kPasswordParameter + "=" + mark + "&" +
                              Request::kClientParameter + "=8\n" + kHost + "/merge" + Request::kMergeTokenParameter + "=" +
                              mark + "&" + Request::kClientParameter + "=8\n");
    EXPECT_EQ(Transport().At(1).body.find(mark), std::string::npos) << "the request itself carries the password";
}
}
}
