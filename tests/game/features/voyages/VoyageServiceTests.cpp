// The voyage service over the scripted transport, on the harness clock (frames of 20 ms): the log
// polling in game time, its host, the start's error text, the narrative and summary answers, the
// success callbacks and the sample dilemma.
#include "tests/game/features/voyages/VoyageWorld.h"

#include "tests/Shared/game/doubles/ScriptedTransport.h"

#include "game/core/protocol/VoyageProtocol.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/voyages/VoyageService.h"

#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::New;
namespace Path = Protocol::VoyageRequest;
namespace Key = Protocol::Voyage;

// The pairs of a url-encoded text, decoded, in order.
std::vector<std::pair<std::string, std::string>> Fields(const std::string& text)
{
    const auto decode = [](const std::string& part) {
        std::string out;
        for (size_t i = 0; i < part.size(); ++i)
            if (part[i] == '+')
                out += ' ';
            else if (part[i] == '%' && i + 2 < part.size())
            {
                out += char(std::stoi(part.substr(i + 1, 2), nullptr, 16));
                i += 2;
            }
            else
                out += part[i];
        return out;
    };
    std::vector<std::pair<std::string, std::string>> pairs;
    size_t start = 0;
    while (start < text.size())
    {
        const size_t end = std::min(text.find('&', start), text.size());
        const std::string pair = text.substr(start, end - start);
        const size_t equals = pair.find('=');
        pairs.emplace_back(decode(pair.substr(0, equals)), equals == std::string::npos ? "" : decode(pair.substr(equals + 1)));
        start = end + 1;
    }
    return pairs;
}

class VoyageServiceTest : public VoyageWorld
{
protected:
    void SetUp() override
    {
        VoyageWorld::SetUp();
        service = VoyageService::get_Instance();
        base = ScriptedTransport::Get().Count();
    }
    void TearDown() override
    {
        ReravUveruv::Time::set_timeScale(1.0f);
        service = nullptr;
        VoyageWorld::TearDown();
    }
    size_t Sent() const { return ScriptedTransport::Get().Count() - base; }
    // The path of each request sent and its own fields ("path key=value ...").
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> calls;
        for (size_t i = 0; i < Sent(); ++i)
        {
            const ScriptedTransport::Request& request = ScriptedTransport::Get().At(base + i);
            const std::string path = request.url.substr(request.url.find('/', request.url.find("//") + 2));
            const size_t question = path.find('?');
            std::string call = path.substr(0, question);
            const std::string fields = request.method == "GET" ? (question == std::string::npos ? "" : path.substr(question + 1)) : request.body;
            for (const auto& [name, value] : Fields(fields))
                if (name != Protocol::Request::kClientParameter && name != Protocol::Request::kTokenParameter)
                    call += " " + name + "=" + value;
            calls.push_back(call);
        }
        return calls;
    }
    void Answer(size_t i, int status, const std::string& body)
    {
        ScriptedTransport::Get().Reply(base + i, status, body);
        loop->Frame();
    }
    static std::string Id(const char* path, int32_t voyageId) { return std::string(path) + " " + Path::kVoyageIdKey + "=" + std::to_string(voyageId); }
    static std::string LatestPoll(int32_t voyageId) { return Id(Path::kRefreshPath, voyageId) + " " + Path::kLatestOnlyKey + "=" + Path::kTrue; }
    static std::string LogBody(int entries)
    {
        std::string list;
        for (int i = 0; i < entries; ++i)
            list += std::string(i > 0 ? "," : "") + "{\"" + Key::kText + "\":\"line\"}";
        return std::string(R"({"action":"data",")") + Key::kEvents + "\":[" + list + "]}";
    }
    // Counts the raised events and the entries of each.
    NarrativeEventHandler Listen()
    {
        return NarrativeEventHandler::From([this](Ref<ScriptingObject> sender, Ref<NarrativeEventArgs> args) {
            EXPECT_EQ(sender.Get(), static_cast<ScriptingObject*>(service.Get()));
            raised.push_back(args && args->get_NarrativeEvent() && args->get_NarrativeEvent()->events ? args->get_NarrativeEvent()->events->Count() : -1);
        });
    }

    Ref<VoyageService> service;
    std::vector<int32_t> raised;
    size_t base = 0;
};

// [SECTION] Log polling
TEST_F(VoyageServiceTest, ADeadVoyageIsNeverPolledAndTheWaitEndsAfterItsDelayInGameTime)
{
    AddVoyage(3, Voyage::State::Started, 0);
    for (const float scale : {1.0f, 5.0f})
    {
        SCOPED_TRACE(scale);
        ReravUveruv::Time::set_timeScale(scale);
        const int framesOfDelay = int(5.0f / scale / 0.02f + 0.5f); // 5 s of game time
        service->StartLog(5.0f, 10.0f);
        loop->Frames(framesOfDelay - 3);
        EXPECT_TRUE(service->IsLogRunning());
        loop->Frames(5);
        EXPECT_FALSE(service->IsLogRunning()) << "HP 0 ends the polling";
        EXPECT_EQ(Sent(), 0u);
    }
}

TEST_F(VoyageServiceTest, AnAliveVoyageIsLookedUpOnceAndPolledWithoutWaitingForTheAnswers)
{
    const Ref<Voyage> voyage = AddVoyage(3, Voyage::State::Started, 100);
    const NarrativeEventHandler handler = Listen();
    service->add_NarrativeEvent(handler);
    service->StartLog(0.0f, 1.0f);
    loop->Frames(2);
    ASSERT_EQ(Calls(), std::vector<std::string>{LatestPoll(3)});
    EXPECT_EQ(service->polledVoyage.Get(), voyage.Get());

    captain->voyages->Clear();
    AddVoyage(8, Voyage::State::Started, 100); // another active voyage: the poll keeps its own
    loop->Frames(55);
    EXPECT_EQ(Calls(), (std::vector<std::string>{LatestPoll(3), LatestPoll(3)})) << "the first answer is still out";

    Answer(1, 200, LogBody(0));
    EXPECT_EQ(raised, std::vector<int32_t>{0}) << "an empty log is raised too";
    Answer(0, 200, LogBody(2));
    EXPECT_EQ(raised, (std::vector<int32_t>{0, 2})) << "in the order the answers arrive";
    loop->Frames(50);
    ASSERT_EQ(Sent(), 3u);
    Answer(2, 500, "{}");
    EXPECT_TRUE(log->Take(0, Path::kPollFailed)) << "a failed poll is logged";
    EXPECT_EQ(raised.size(), 2u);

    voyage->hp = 0; // the registry updates the polled object in place
    loop->Frames(60);
    EXPECT_FALSE(service->IsLogRunning());
    EXPECT_EQ(Sent(), 3u);

    service->remove_NarrativeEvent(handler);
    service->StartLog(0.0f, 1.0f); // the other voyage now
    loop->Frames(2);
    ASSERT_EQ(Sent(), 4u);
    Answer(3, 200, LogBody(1));
    EXPECT_EQ(raised.size(), 2u) << "no subscribers: nothing raised";
}

TEST_F(VoyageServiceTest, RecallStopsTheRunningPollBeforeItsRequestIsSent)
{
    AddVoyage(4, Voyage::State::Started, 100);
    service->StartLog(0.0f, 1.0f);
    loop->Frames(2);
    std::vector<bool> answers;
    service->Recall(4, SuccessCallback::From([&](bool ok) { answers.push_back(ok); }));
    EXPECT_FALSE(service->IsLogRunning());
    loop->Frames(200);
    EXPECT_EQ(Calls(), (std::vector<std::string>{LatestPoll(4), Id(Path::kRecallPath, 4)}));
    Answer(1, 200, "{}");
    EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST_F(VoyageServiceTest, TheHostIsMadeAgainWhenDestroyedAndSurvivesSceneLoads)
{
    AddVoyage(4, Voyage::State::Started, 100);
    service->StartLog(0.0f, 1.0f);
    const Ref<VoyageLogHandler> host = service->logHandler;
    ASSERT_TRUE(host);
    EXPECT_EQ(host->get_gameObject()->get_name().ToUTF8(), Path::kLogHandlerObject);
    ::Object* native = static_cast<::Object*>(host->get_gameObject()->GetCachedPtr());
    const auto& kept = GetSceneManager().GetDontDestroyOnLoadObjects();
    EXPECT_NE(std::find(kept.begin(), kept.end(), native->GetInstanceID()), kept.end()) << "kept across scene loads";

    ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(host->get_gameObject().Get()));
    loop->Frame();
    EXPECT_FALSE(host);
    EXPECT_FALSE(service->IsLogRunning()) << "the polling stops with its host";
    service->StopLog(); // nothing to stop on a destroyed host
    service->StartLog(0.0f, 1.0f);
    ASSERT_TRUE(service->logHandler);
    EXPECT_NE(service->logHandler.Get(), host.Get());
    EXPECT_TRUE(service->IsLogRunning());
}

TEST_F(VoyageServiceTest, AResetStopsThePollingAndAnAnswerStillOutReachesNobody)
{
    AddVoyage(4, Voyage::State::Started, 100);
    const Ref<VoyageService> old = service;
    service->add_NarrativeEvent(Listen());
    service->StartLog(0.0f, 1.0f);
    loop->Frames(2);
    ASSERT_EQ(Sent(), 1u);
    VoyageService::Reset();
    EXPECT_FALSE(old->IsLogRunning());
    EXPECT_NE(VoyageService::get_Instance().Get(), old.Get());
    Answer(0, 200, LogBody(1));
    loop->Frames(100);
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(Sent(), 1u);
    service = VoyageService::get_Instance();
}

// [SECTION] Answers
TEST_F(VoyageServiceTest, TheStartsErrorTextComesOnlyFromAStringUnderTheErrorKey)
{
    const std::string error = std::string("\"") + Path::kErrorMessageKey + "\"";
    struct Case
    {
        int status;
        std::string body;
        bool succeeded;
        const char* message; // null: none
    } const cases[] = {
        {200, "{}", true, nullptr},
        {400, "{" + error + R"(:"The ship is busy"})", false, "The ship is busy"},
        {400, "{" + error + ":5}", false, nullptr},
        {400, "{" + error + ":[\"x\"]}", false, nullptr},
        {400, "[" + error + "]", false, nullptr},
        {400, "<html>", false, nullptr},
        {500, "", false, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.body);
        std::vector<std::pair<bool, String>> answers;
        const size_t at = Sent();
        service->Begin(String("deep"), 7, New<VoyageCrewList>(), String(), BeginCallback::From([&](bool ok, String message) {
                           answers.emplace_back(ok, message);
                       }));
        Answer(at, c.status, c.body);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].first, c.succeeded);
        if (c.message)
            EXPECT_EQ(answers[0].second.ToUTF8(), c.message);
        else
            EXPECT_TRUE(answers[0].second.IsNull());
    }
}

TEST_F(VoyageServiceTest, TheNarrativeQueriesAskOnlyForAMatchingVoyageAndGiveItsEntriesOrNull)
{
    int calls = 0;
    int32_t entries = -2;
    const NarrativeCallback callback = NarrativeCallback::From([&](Ref<NarrativeEvents> events) {
        ++calls;
        entries = events ? events->Count() : -1;
    });
    service->GetNarrativeLog(callback);
    service->GetNarrativeCompleted(callback);
    loop->Frames(2);
    EXPECT_EQ(Sent(), 0u);
    EXPECT_EQ(calls, 0) << "no voyage: nothing sent, nothing called";

    AddVoyage(6, Voyage::State::Started, 10);
    AddVoyage(9, Voyage::State::Completed, 10);
    service->GetNarrativeLog(callback);
    service->GetLatestNarrative(callback);
    service->GetNarrativeCompleted(callback);
    EXPECT_EQ(Calls(), (std::vector<std::string>{Id(Path::kRefreshPath, 6) + " " + Path::kLatestOnlyKey + "=" + Path::kFalse, LatestPoll(6),
                                                 Id(Path::kRegenerateNarrativePath, 9)}));
    Answer(0, 200, LogBody(3));
    EXPECT_EQ(entries, 3);
    Answer(1, 500, "{}");
    EXPECT_EQ(entries, -1);
    EXPECT_TRUE(log->Take(0, Path::kLogFailed));
    Answer(2, 200, "{}");
    EXPECT_EQ(entries, 0) << "an answer without a log gives an empty list";
    EXPECT_EQ(calls, 3);
    service->GetNarrativeLog(NarrativeCallback()); // a null callback is not called
    Answer(3, 200, LogBody(1));
}

TEST_F(VoyageServiceTest, TheSummaryComesFromItsKeyAndAFailureGivesNull)
{
    std::vector<Ref<VoyageSummary>> summaries;
    const SummaryCallback callback = SummaryCallback::From([&](Ref<VoyageSummary> summary) { summaries.push_back(summary); });
    service->Summary(12, callback);
    service->Summary(12, callback);
    EXPECT_EQ(Calls(), (std::vector<std::string>{Id(Path::kSummaryPath, 12), Id(Path::kSummaryPath, 12)}));
    EXPECT_EQ(ScriptedTransport::Get().At(base).method, "GET");
    Answer(0, 200, std::string(R"({"action":"data",")") + Path::kSummaryKey + R"(":{")" + Key::kDilemmas + R"(":{")" + Key::kTotal + R"(":4}}})");
    Answer(1, 500, "{}");
    ASSERT_EQ(summaries.size(), 2u);
    ASSERT_TRUE(summaries[0] && summaries[0]->dilemmas);
    EXPECT_EQ(summaries[0]->dilemmas->total, 4);
    EXPECT_FALSE(summaries[1]);
}

TEST_F(VoyageServiceTest, EveryRequestWithASuccessCallbackAnswersTrueOrFalse)
{
    struct Case
    {
        const char* path;
        std::function<void(VoyageService&, SuccessCallback)> send;
    } const cases[] = {
        {Path::kRefreshPath, [](VoyageService& s, SuccessCallback c) { s.RefreshOnce(2, c); }},
        {Path::kRefreshPath, [](VoyageService& s, SuccessCallback c) { s.RefreshState(2, c); }},
        {Path::kRevivePath, [](VoyageService& s, SuccessCallback c) { s.Revive(2, c); }},
        {Path::kRecallPath, [](VoyageService& s, SuccessCallback c) { s.Recall(2, c); }},
        {Path::kSpeedupPath, [](VoyageService& s, SuccessCallback c) { s.SpeedUp(2, c); }},
        {Path::kAbandonPath, [](VoyageService& s, SuccessCallback c) { s.Abandon(2, c); }},
        {Path::kCompletePath, [](VoyageService& s, SuccessCallback c) { s.Complete(2, c); }},
        {Path::kClaimPath, [](VoyageService& s, SuccessCallback c) { s.Claim(2, c); }},
        {Path::kCompleteAsFailedPath, [](VoyageService& s, SuccessCallback c) { s.ClaimAsFailed(2, c); }},
        {Path::kResolveDilemmaPath, [](VoyageService& s, SuccessCallback c) { s.ResolveDilemma(2, 5, 1, c); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        for (const int status : {200, 500})
        {
            std::vector<bool> answers;
            const size_t at = Sent();
            c.send(*service, SuccessCallback::From([&](bool ok) { answers.push_back(ok); }));
            ASSERT_EQ(Sent(), at + 1);
            EXPECT_EQ(Calls()[at].rfind(Id(c.path, 2), 0), 0u) << Calls()[at];
            Answer(at, status, "{}");
            EXPECT_EQ(answers, std::vector<bool>{status == 200});
        }
        const size_t at = Sent();
        c.send(*service, SuccessCallback()); // a null callback is not called
        Answer(at, 200, "{}");
    }
}

TEST_F(VoyageServiceTest, TheSampleDilemmaIsBuiltWithoutARequest)
{
    const Ref<Dilemma> dilemma = service->GetDilemma();
    EXPECT_EQ(Sent(), 0u);
    EXPECT_EQ(dilemma->id, 1);
    EXPECT_EQ(dilemma->state, DilemmaState::Unresolved);
    EXPECT_TRUE(dilemma->imageName.IsNull());
    ASSERT_TRUE(dilemma->rewards);
    ASSERT_EQ(dilemma->resolutions->Count(), 3);
    for (int32_t i = 0; i < 3; ++i)
    {
        const Ref<DilemmaResolution> option = (*dilemma->resolutions)[i];
        EXPECT_FALSE(option->locked);
        EXPECT_NE(option->option.ToUTF8().find(std::to_string(i)), std::string::npos);
        Skill skill;
        EXPECT_TRUE(SkillUtil::TryParse(option->skill, skill)) << "a crew skill's key";
    }
}
}
}
