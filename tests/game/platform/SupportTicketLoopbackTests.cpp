// Support tickets against the loopback help desk (tests/Shared/game/doubles/HelpDeskServerDouble.h)
// through the shell's libcurl connection: the locale list fetched once, the ticket's JSON and
// basic authentication checked at the server, the locale fallback, and the refusals of a missing
// credential or an insecure address.
#include "tests/Shared/game/doubles/HelpDeskServerDouble.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/config/Config.h"
#include "game/core/json/ArrayDict.h"
#include "game/core/json/JsonReader.h"
#include "game/core/net/PlatformService.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/PlatformServicesProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/platform/SupportTicket.h"

#include "Platform/ScriptRuntime/ScriptingConvert.h"
#include "game/ui/framework/LanguageManager.h"

#include "Runtime/ScriptApi/GameObject.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Desk = Protocol::HelpDesk;

constexpr char kSuffix[] = "/token:s3cret";
constexpr char kLocales[] = R"({"locales":[{"locale":"en-US","id":1176},{"locale":"de","id":"1111"},{"locale":"en-GB","id":1177},)"
                            R"({"locale":"x","id":9},{"locale":"fr"},"not an object",{"locale":"es-ES","id":2}]})";

class SupportTicketTest : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        SetWallTime(1.8e9, 0);
        server = std::make_unique<HelpDeskServerDouble>("ann@example.com", kSuffix);
        server->ServeLocales(kLocales);
        Configure(server->BaseUrl() + HelpDeskServerDouble::kTicketsPath, kSuffix);
        const Ref<Account> account = FileAccount();
        account->playerId = -42;
        account->character->displayName = String("Captain Ann");
        host = Ref<ReravUveruv::ViroZizuvadez>(PlatformService::GetResponseHandler().Get());
    }
    void TearDown() override
    {
        host = nullptr;
        PlatformService::Reset();
        loop->Frame();
        GameWorld::TearDown();
        server.reset();
    }
    void Configure(const std::string& ticketAddress, const std::string& suffix)
    {
        AddTextResource(Protocol::ConfigResource::kDefault,
                        std::string("{\"") + Desk::kLocalesAddressKey + "\":\"" + server->BaseUrl() + HelpDeskServerDouble::kLocalesPath +
                            "\",\"" + Desk::kTicketAddressKey + "\":\"" + ticketAddress + "\",\"" + Desk::kCredentialSuffixKey + "\":\"" +
                            suffix + "\",\"" + Desk::kDefaultLocaleKey + "\":\"1000\"}");
        Config::Init();
    }
    // Frames in real time until the condition holds (at most about 10 s).
    template <class Condition>
    bool PumpUntil(Condition done)
    {
        for (int i = 0; i < 5000 && !done(); ++i)
        {
            loop->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    struct Sent
    {
        bool done = false, success = false;
        std::string text;
    };
    std::shared_ptr<Sent> Send(const std::string& email)
    {
        auto sent = std::make_shared<Sent>();
        ZenDeskTicket::SendTicket(String(email), String("Stuck"), String("Der Schlüssel fehlt"), host,
                                  ZenDeskTicket::SentHandler::From([sent](bool success, String text) {
                                      sent->done = true;
                                      sent->success = success;
                                      sent->text = text.ToUTF8();
                                  }));
        PumpUntil([&] { return sent->done; });
        return sent;
    }
    static Json::Value Member(const Json::Value& value, const char* key)
    {
        const Json::Value* found = value.AsDict() ? value.AsDict()->Find(key) : nullptr;
        return found ? *found : Json::Value();
    }
    std::unique_ptr<HelpDeskServerDouble> server;
    Ref<ReravUveruv::ViroZizuvadez> host;
};

TEST_F(SupportTicketTest, InitFetchesTheLocalesOnceAndTheCompletionRunsOnSuccessAndFailure)
{
    server->ServeLocales("oops", 500);
    int completions = 0;
    const auto count = ZenDeskTicket::Completion::From([&] { ++completions; });
    ZenDeskTicket::Init(host, count);
    ASSERT_TRUE(PumpUntil([&] { return completions == 1; })) << "a failed fetch still completes";
    EXPECT_TRUE(ZenDeskTicket::Locales().empty());

    server->ServeLocales(kLocales);
    ZenDeskTicket::Init(host, count);
    ASSERT_TRUE(PumpUntil([&] { return completions == 2; }));
    EXPECT_EQ(ZenDeskTicket::Locales(), (std::map<std::string, std::string>{{"de", "1111"}, {"en", "1177"}, {"es", "2"}}));
    ZenDeskTicket::Init(host, count);
    for (int i = 0; i < 20; ++i)
        loop->Frame();
    EXPECT_EQ(completions, 2) << "known locales: no fetch, no completion";
    EXPECT_EQ(server->Count(), 2u);
}

TEST_F(SupportTicketTest, AMalformedLocaleListLeavesTheMapAsItWas)
{
    ZenDeskTicket::LoadLocales(R"({"locales":[{"locale":"it-IT","id":5}]})");
    for (const char* text : {"", "[]", "{\"locales\":3}", "{\"locales\":{}}", "not json", "{\"locales\":[1,2]}", "\"text\""})
    {
        ZenDeskTicket::LoadLocales(text);
        EXPECT_EQ(ZenDeskTicket::Locales(), (std::map<std::string, std::string>{{"it", "5"}})) << text;
    }
}

TEST_F(SupportTicketTest, TheTicketIsAcceptedWithItsFormAuthenticationAndLocale)
{
    ASSERT_EQ(LanguageManager::get_CurrentLanguage(), ISOLanguage::EN);
    Send("ann@example.com");
    EXPECT_EQ(Member(Member(Member(Json::Read(server->Requests().back().body), Desk::kRequestMember), Desk::kRequesterMember),
                     Desk::kLocaleIdField)
                  .AsText(),
              "1000")
        << "the locales never fetched: the default locale";

    ZenDeskTicket::LoadLocales(kLocales);
    const std::shared_ptr<Sent> sent = Send("ann@example.com");
    ASSERT_TRUE(sent->done);
    EXPECT_TRUE(sent->success) << sent->text;
    EXPECT_EQ(sent->text, HelpDeskServerDouble::kAcceptedAnswer);
    const HelpDeskServerDouble::Request posted = server->Requests().back();
    EXPECT_EQ(posted.status, 201);

    const Json::Value request = Member(Json::Read(posted.body), Desk::kRequestMember);
    ASSERT_TRUE(request.AsDict());
    std::vector<std::string> order;
    for (int32_t i = 0; i < request.AsDict()->get_Count(); ++i)
        order.push_back(std::string(request.AsDict()->KeyAt(i)));
    EXPECT_EQ(order, (std::vector<std::string>{Desk::kTypeMember, Desk::kPriorityMember, Desk::kSubjectMember, Desk::kRequesterMember,
                                              Desk::kCommentMember, Desk::kCustomFieldsMember}));
    const Json::Value requester = Member(request, Desk::kRequesterMember);
    EXPECT_EQ(Member(requester, Desk::kLocaleIdField).AsText(), "1177");
    EXPECT_EQ(Member(requester, Desk::kNameMember).AsText(), "Captain Ann");
    EXPECT_EQ(Member(Member(request, Desk::kCommentMember), Desk::kBodyMember).AsText(), "Der Schlüssel fehlt") << "UTF-8";
    const Json::List& fields = *Member(request, Desk::kCustomFieldsMember).AsList();
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(Member(fields[0], Desk::kFieldValueMember).AsText(), "-42");
    EXPECT_EQ(Member(fields[1], Desk::kFieldValueMember).AsText(), Desk::kPlatformFieldValue);
    EXPECT_EQ(Member(fields[2], Desk::kFieldIdMember).AsText(), Desk::kVersionFieldId);

    for (const LogLine& line : log->Lines())
        EXPECT_EQ(line.message.find("s3cret"), std::string::npos) << "the credential is never logged";
}

TEST_F(SupportTicketTest, ANonAsciiAddressIsEncodedWithQuestionMarksAndAWrongOneIsRefusedByTheServer)
{
    server = std::make_unique<HelpDeskServerDouble>("jörg@example.com", kSuffix);
    Configure(server->BaseUrl() + HelpDeskServerDouble::kTicketsPath, kSuffix);
    EXPECT_EQ(ZenDeskTicket::AuthorizationValue(String("jörg@example.com"), kSuffix),
              std::string("Basic ") + ScriptRuntime::Base64Encode(std::string("j?rg@example.com") + kSuffix));
    EXPECT_TRUE(Send("jörg@example.com")->success);
    const std::shared_ptr<Sent> refused = Send("");
    EXPECT_FALSE(refused->success);
    EXPECT_FALSE(refused->text.empty()) << "the error text";
    EXPECT_EQ(server->Requests().back().status, 401);
}

TEST_F(SupportTicketTest, WithoutACredentialOrOverPlainHttpElsewhereNothingIsSent)
{
    const struct
    {
        std::string address, suffix;
        const char* error;
    } cases[] = {
        {server->BaseUrl() + HelpDeskServerDouble::kTicketsPath, "", Desk::kNoCredentialError},
        {"", kSuffix, Desk::kNoAddressError},
        {"http://help.example.com/tickets", kSuffix, Desk::kInsecureAddressError},
        {"http://127.0.0.1.example.com/tickets", kSuffix, Desk::kInsecureAddressError},
        {"ftp://127.0.0.1/tickets", kSuffix, Desk::kInsecureAddressError},
    };
    for (const auto& each : cases)
    {
        Configure(each.address, each.suffix);
        const std::shared_ptr<Sent> sent = Send("ann@example.com");
        EXPECT_TRUE(sent->done);
        EXPECT_FALSE(sent->success) << each.address;
        EXPECT_EQ(sent->text, each.error) << each.address;
    }
    EXPECT_EQ(server->Count(), 0u);
    for (const char* good : {"https://help.example.com/api", "HTTPS://x", "http://127.0.0.1:8/t", "http://localhost/t", "http://[::1]:9/t"})
        EXPECT_TRUE(ZenDeskTicket::IsAcceptableTicketAddress(good)) << good;
}
}
}
