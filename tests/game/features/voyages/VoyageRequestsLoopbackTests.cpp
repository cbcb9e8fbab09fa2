// The voyage requests as the loopback game server receives them (method, path and ordered
// parameters), and a scripted voyage whose polls bring its log and, on the third, a dilemma.
#include "tests/game/core/net/NetMsgTestSupport.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/doubles/VoyageRoutes.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/VoyageProtocol.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/voyages/VoyageService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::New;
namespace Path = Protocol::VoyageRequest;
namespace Key = Protocol::Voyage;
using Pairs = std::vector<std::pair<std::string, std::string>>;

Ref<VoyageCrewList> Crew(std::initializer_list<int32_t> ids)
{
    const Ref<VoyageCrewList> crew = New<VoyageCrewList>();
    for (int32_t id : ids)
    {
        const Ref<OwnedCrew> member = New<OwnedCrew>();
        member->id = id;
        crew->Add(member);
    }
    return crew;
}

Ref<Array<int32_t>> Ints(std::initializer_list<int32_t> ids)
{
    const Ref<Array<int32_t>> array = ScriptRuntime::NewArray<int32_t>(ids.size());
    size_t i = 0;
    for (int32_t id : ids)
        (*array)[i++] = id;
    return array;
}

class VoyageRequestsTest : public LoopbackNetMsgWorld
{
protected:
    void TearDown() override
    {
        VoyageService::Reset();
        LoopbackNetMsgWorld::TearDown();
    }
    // Frames until the condition holds (about ten seconds at most).
    void FramesUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 5000 && !done(); ++i)
        {
            loop->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

TEST_F(VoyageRequestsTest, EveryOperationSendsItsMethodPathAndOrderedParameters)
{
    const std::string id = Path::kVoyageIdKey;
    struct Case
    {
        const char* method;
        const char* path;
        std::function<void(CallbackDelegate, CallbackDelegate)> send;
        Pairs parameters;
    };
    const std::string joined = std::string("12") + Path::kCrewIdSeparator + "7" + Path::kCrewIdSeparator + "30";
    const Case cases[] = {
        {"GET", Path::kDescribePath, [](auto ok, auto error) { VoyageMessages::Describe(String("deep"), ok, error); },
         {{Path::kVoyageSymbolKey, "deep"}}},
        {"POST", Path::kStartPath, [](auto ok, auto error) { VoyageMessages::Start(String("deep"), 4, Crew({12, 7, 30}), String(), ok, error); },
         {{Path::kVoyageSymbolKey, "deep"}, {Key::kShipId, "4"}, {Path::kCrewIdsKey, joined}}},
        {"POST", Path::kStartPath,
         [](auto ok, auto error) { VoyageMessages::Start(String("deep"), 4, Crew({12, 7, 30}), String("Wanderer"), ok, error); },
         {{Path::kVoyageSymbolKey, "deep"}, {Key::kShipId, "4"}, {Path::kCrewIdsKey, joined}, {Key::kShipName, "Wanderer"}}},
        {"POST", Path::kStartPath, [](auto ok, auto error) { VoyageMessages::Start(String("deep"), 4, Crew({5}), String(""), ok, error); },
         {{Path::kVoyageSymbolKey, "deep"}, {Key::kShipId, "4"}, {Path::kCrewIdsKey, "5"}}},
        {"POST", Path::kStartPath, [](auto ok, auto error) { VoyageMessages::ConsoleStart(String("deep"), 4, Ints({12, 7, 30}), ok, error); },
         {{Path::kVoyageSymbolKey, "deep"}, {Key::kShipId, "4"}, {Path::kCrewIdsKey, joined}}},
        {"POST", Path::kRefreshPath, [](auto ok, auto error) { VoyageMessages::Refresh(3, true, ok, error); },
         {{id, "3"}, {Path::kLatestOnlyKey, Path::kTrue}}},
        {"POST", Path::kRefreshPath, [](auto ok, auto error) { VoyageMessages::Refresh(3, false, ok, error); },
         {{id, "3"}, {Path::kLatestOnlyKey, Path::kFalse}}},
        {"POST", Path::kRefreshPath, [](auto ok, auto error) { VoyageMessages::RefreshState(3, ok, error); },
         {{id, "3"}, {Path::kLatestOnlyKey, Path::kTrue}, {Path::kStateFlagKey, Path::kTrue}}},
        {"GET", Path::kSummaryPath, [](auto ok, auto error) { VoyageMessages::Summary(3, ok, error); }, {{id, "3"}}},
        {"POST", Path::kRevivePath, [](auto ok, auto error) { VoyageMessages::Revive(3, ok, error); }, {{id, "3"}}},
        {"POST", Path::kRecallPath, [](auto ok, auto error) { VoyageMessages::Recall(3, ok, error); }, {{id, "3"}}},
        {"POST", Path::kSpeedupPath, [](auto ok, auto error) { VoyageMessages::Speedup(3, ok, error); }, {{id, "3"}}},
        {"POST", Path::kAbandonPath, [](auto ok, auto error) { VoyageMessages::Abandon(3, ok, error); }, {{id, "3"}}},
        {"POST", Path::kCompletePath, [](auto ok, auto error) { VoyageMessages::Complete(3, ok, error); }, {{id, "3"}}},
        {"POST", Path::kCompleteAsFailedPath, [](auto ok, auto error) { VoyageMessages::CompleteAsFailed(3, ok, error); }, {{id, "3"}}},
        {"POST", Path::kRegenerateNarrativePath, [](auto ok, auto error) { VoyageMessages::RegenerateNarrative(3, ok, error); },
         {{id, "3"}}},
        {"POST", Path::kClaimPath, [](auto ok, auto error) { VoyageMessages::Claim(3, ok, error); }, {{id, "3"}}},
        {"POST", Path::kResolveDilemmaPath, [](auto ok, auto error) { VoyageMessages::ResolveDilemma(3, 9, 2, ok, error); },
         {{id, "3"}, {Path::kDilemmaIdKey, "9"}, {Path::kOptionIndexKey, "2"}}},
        {"POST", Path::kFastForwardPath, [](auto ok, auto error) { VoyageMessages::FastForward(3, 3600, ok, error); },
         {{id, "3"}, {Path::kAmountKey, "3600"}}},
        {"POST", Path::kQueueDilemmaPath, [](auto ok, auto error) { VoyageMessages::QueueDilemma(3, String("derelict"), ok, error); },
         {{id, "3"}, {Key::kSymbol, "derelict"}}},
        {"POST", Path::kChangeHpPath, [](auto ok, auto error) { VoyageMessages::ChangeHP(3, -20, ok, error); },
         {{id, "3"}, {Path::kHpKey, "-20"}}},
    };
    for (const Case& c : cases)
    {
        const GameServerDouble::Call call = Sent(c.method, c.path, [&] { c.send(Recorder("ok"), Recorder("error")); });
        EXPECT_EQ(call.method, c.method) << c.path;
        EXPECT_EQ(call.path, c.path);
        EXPECT_TRUE(call.accepted) << c.path << ": the client parameter and the token";
        EXPECT_EQ(Own(std::string(c.method) == "GET" ? call.query : call.form), c.parameters) << c.path;
        EXPECT_EQ(events.back().rfind("ok:", 0), 0u) << c.path;
    }

    // The first leave has no callbacks: the call alone.
    server->Route("POST", Path::kFirstLeavePath, {{200, GameServerDouble::PlainReply(""), {}}});
    server->ClearCalls();
    VoyageMessages::UpdateFirstLeave(3);
    FramesUntil([&] { return !server->Calls().empty(); });
    ASSERT_EQ(server->Calls().size(), 1u);
    EXPECT_EQ(server->Calls()[0].path, Path::kFirstLeavePath);
    EXPECT_EQ(Own(server->Calls()[0].form), (Pairs{{id, "3"}}));
}

TEST_F(VoyageRequestsTest, AScriptedVoyageBringsItsLogPollByPollAndADilemmaOnTheThird)
{
    const Ref<Character> captain = FileAccount()->character;
    const Ref<Voyage> voyage = New<Voyage>();
    voyage->id = 1;
    voyage->state = Voyage::State::Started;
    voyage->hp = 500;
    voyage->AfterLoad(); // filed in the registry, as a response would
    captain->voyages = New<ScriptRuntime::List<Ref<Voyage>>>();
    captain->voyages->Add(voyage);

    VoyageRoutes routes(*server);
    routes.Polls({{{VoyageRoutes::Entry("narrative", "Departure.")}, ""},
                  {{}, ""},
                  {{VoyageRoutes::Entry(Key::kDilemma, "A signal.")}, VoyageRoutes::WithDilemma(5)}});
    const Ref<VoyageService> service = VoyageService::get_Instance();
    std::vector<int32_t> entries;
    service->add_NarrativeEvent(NarrativeEventHandler::From([&](Ref<ScriptingObject>, Ref<NarrativeEventArgs> args) {
        entries.push_back(args->get_NarrativeEvent()->events->Count());
    }));
    service->StartLog(0.0f, 0.5f);
    FramesUntil([&] { return entries.size() >= 3; });
    service->StopLog();
    ASSERT_GE(entries.size(), 3u);
    EXPECT_EQ(std::vector<int32_t>(entries.begin(), entries.begin() + 3), (std::vector<int32_t>{1, 0, 1}));
    ASSERT_TRUE(voyage->dilemma) << "the third answer updated the polled voyage in place";
    EXPECT_EQ(voyage->dilemma->id, 5);
    EXPECT_TRUE(voyage->HasUnresolvedDilemma());
    EXPECT_EQ(voyage->dilemma->resolutions->Count(), 2);
}
}
}
