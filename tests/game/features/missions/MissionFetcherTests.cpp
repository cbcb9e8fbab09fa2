// The mission fetcher's batches over the scripted transport: one request a frame with every id and
// symbol once, the callbacks in call order, the state record between batches, the single retry of
// a mission still not loaded and the lock.
#include "tests/game/core/player/PlayerTestSupport.h"

#include "tests/Shared/game/doubles/ScriptedTransport.h"

#include "game/core/protocol/CaptainProtocol.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Request = Protocol::CaptainRequest;

class MissionFetcherTest : public PlayerWorld
{
protected:
    void SetUp() override
    {
        PlayerWorld::SetUp();
        loop->renderPass = true; // the end-of-frame waits
        FileAccount();
        LoadFirst();
        captain = TheCaptain();
        ASSERT_TRUE(captain);
        fetcher = captain->missionFetcher;
        ASSERT_TRUE(fetcher);
        sent = ScriptedTransport::Get().Count();
    }
    void TearDown() override
    {
        captain = nullptr;
        fetcher = nullptr;
        PlayerWorld::TearDown();
    }
    size_t Sent() const { return ScriptedTransport::Get().Count() - sent; }
    const std::string& Url(size_t i) const { return ScriptedTransport::Get().At(sent + i).url; }
    void Reply(size_t i, const std::string& missions)
    {
        ScriptedTransport::Get().Reply(sent + i, 200, R"({"action":"update","character":{"id":100,"accepted_missions":[)" + missions + "]}}");
        loop->Frame();
    }
    MissionCallback Note(const char* name)
    {
        return MissionCallback::From([this, name](Ref<Mission> mission) {
            calls.push_back(std::string(name) + ":" + (mission ? std::to_string(mission->id) : "null"));
        });
    }
    MissionsCallback NoteAll(const char* name)
    {
        return MissionsCallback::From([this, name](Ref<ScriptRuntime::Array<Ref<Mission>>> missions) {
            std::string text = name;
            for (size_t i = 0; missions && i < missions->GetLength(); ++i)
                text += std::string(i ? "," : ":") + ((*missions)[i] ? std::to_string((*missions)[i]->id) : "null");
            calls.push_back(text);
        });
    }
    static size_t Count(const std::string& text, const std::string& part)
    {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
    static bool Locked() { return UIMgr::get_Instance()->get_IsUILocked(); }

    Ref<Character> captain;
    Ref<MissionFetcher> fetcher;
    size_t sent = 0;
    std::vector<std::string> calls;
};

TEST_F(MissionFetcherTest, OneFrameOfFetchesSendsOneRequestWithEachIdAndSymbolOnce)
{
    fetcher->FetchById(7, Note("a"), false);
    fetcher->FetchById(7, Note("b"), false);
    fetcher->FetchBySymbol(String("x"), Note("c"), false);
    const MissionFetcher::State& state = fetcher->get_State();
    EXPECT_EQ(state.queuedIds, std::set<int32_t>{7});
    EXPECT_EQ(state.queuedSymbols, std::set<std::string>{"x"});
    EXPECT_EQ(state.callbacksById.at(7).size(), 2u);
    EXPECT_TRUE(state.scheduled);
    loop->Frame();
    ASSERT_EQ(Sent(), 1u);
    const std::string url = Url(0);
    EXPECT_NE(url.find(Request::kMissionInfoPath), std::string::npos);
    EXPECT_EQ(Count(url, "=7"), 1u) << url;
    EXPECT_EQ(Count(url, "=x"), 1u) << url;
    EXPECT_TRUE(state.queuedIds.empty());
    EXPECT_TRUE(calls.empty());
    Reply(0, R"({"id":7,"symbol":"m7","quests":[]},{"id":8,"symbol":"x","quests":[]})");
    EXPECT_EQ(calls, (std::vector<std::string>{"a:7", "b:7", "c:8"}));
    loop->Frames(3);
    EXPECT_EQ(Sent(), 1u);
}

TEST_F(MissionFetcherTest, ALoadedMissionAnswersAtOnceAndEqualListsKeepTheirOwnEntries)
{
    const Ref<Mission> held = captain->GetMissionById(1);
    held->quests = ScriptRuntime::New<ScriptRuntime::List<Ref<ReplayableQuest>>>();
    fetcher->FetchById(1, Note("id"), false);
    fetcher->FetchBySymbol(String("m1"), Note("symbol"), false);
    fetcher->FetchMultiById({1, 1}, NoteAll("list"), false);
    EXPECT_EQ(calls, (std::vector<std::string>{"id:1", "symbol:1", "list:1,1"}));
    EXPECT_FALSE(fetcher->get_FetchScheduled());

    fetcher->FetchMultiById({1, 9}, NoteAll("first"), false);
    fetcher->FetchMultiById({1, 9}, NoteAll("second"), false);
    EXPECT_EQ(fetcher->get_State().callbacksByIds.size(), 2u);
    EXPECT_EQ(fetcher->get_State().queuedIds, std::set<int32_t>{9});
    loop->Frame();
    Reply(0, R"({"id":1,"symbol":"m1","quests":[]},{"id":9,"symbol":"m9","quests":[]})");
    EXPECT_EQ(calls.back(), "second:1,9");
    EXPECT_EQ(calls[calls.size() - 2], "first:1,9");
}

TEST_F(MissionFetcherTest, AFetchDuringABatchJoinsTheNextFramesBatch)
{
    fetcher->FetchById(7, Note("a"), false);
    loop->Frame();
    ASSERT_EQ(Sent(), 1u);
    fetcher->FetchById(8, Note("b"), false);
    EXPECT_TRUE(fetcher->get_FetchScheduled());
    loop->Frame();
    ASSERT_EQ(Sent(), 2u) << "its own batch while the first is in flight";
    EXPECT_EQ(Url(1).find("=7"), std::string::npos);
    Reply(1, R"({"id":8,"symbol":"m8","quests":[]})");
    Reply(0, R"({"id":7,"symbol":"m7","quests":[]})");
    EXPECT_EQ(calls, (std::vector<std::string>{"b:8", "a:7"}));
}

TEST_F(MissionFetcherTest, AMissionStillNotLoadedIsAskedForOnceMoreThenItsCallersAreDropped)
{
    fetcher->FetchById(7, Note("a"), false);
    fetcher->FetchById(7, Note("b"), false);
    fetcher->FetchMultiById({7}, NoteAll("list"), false);
    loop->Frame();
    Reply(0, R"({"id":7,"state":1})"); // known, but not loaded
    loop->Frame();
    ASSERT_EQ(Sent(), 2u) << "asked again once";
    Reply(1, R"({"id":7,"state":1})");
    EXPECT_TRUE(log->Take(0, "mission 7 is still not loaded after 2 answers"));
    loop->Frames(3);
    EXPECT_EQ(Sent(), 2u) << "not asked for in every frame";
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(fetcher->get_State().callbacksById.empty());

    // A caller's own fetch later starts afresh, and a second answer that completes it delivers.
    fetcher->FetchById(7, Note("later"), false);
    loop->Frame();
    Reply(2, R"({"id":7,"state":1})");
    loop->Frame();
    Reply(3, R"({"id":7,"symbol":"m7","quests":[]})");
    EXPECT_EQ(calls, std::vector<std::string>{"later:7"});
}

TEST_F(MissionFetcherTest, ALockingBatchUnlocksOnSuccessAndItsFailureShowsTheErrorAndDropsTheCallbacks)
{
    fetcher->FetchById(7, Note("plain"), false);
    fetcher->FetchById(8, Note("locked"), true);
    EXPECT_TRUE(fetcher->get_PendingLock());
    loop->Frame();
    EXPECT_TRUE(Locked());
    EXPECT_FALSE(fetcher->get_PendingLock());
    Reply(0, R"({"id":7,"symbol":"m7","quests":[]},{"id":8,"symbol":"m8","quests":[]})");
    EXPECT_FALSE(Locked());
    EXPECT_EQ(calls.size(), 2u);

    fetcher->FetchById(9, Note("failed"), true);
    loop->Frame();
    EXPECT_TRUE(Locked());
    ScriptedTransport::Get().Reply(sent + 1, 500, "{}");
    loop->Frame();
    EXPECT_FALSE(Locked());
    const Ref<ErrorPanel> popup = UIMgr::get_Instance()->FindPanel<ErrorPanel>();
    EXPECT_TRUE(popup && popup->get_Entered());
    EXPECT_EQ(calls.size(), 2u);
    log->TakeAll(0);
}
}
}
