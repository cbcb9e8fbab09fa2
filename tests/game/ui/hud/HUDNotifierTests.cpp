// The HUD's quest strip on the UI harness: buttons for the quests of the captain's place, kept in
// place across rebuilds, removed in one pass, deferred while the strip is inactive, around travels;
// and the HUD's hideable part.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/game/kit/ui/PanelKit.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/map/Map.h"
#include "game/features/map/MapMarkers.h"
#include "game/features/map/SectorMap.h"
#include "game/features/missions/MissionsPanels.h"
#include "game/features/missions/QuestDetails.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/ui/hud/HUDNotifier.h"

#include "Runtime/ScriptApi/Transform.h"

#include <gtest/gtest.h>

#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

class HUDNotifierTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        captain = FileAccount()->character;
        ASSERT_TRUE(captain);
        captain->location = ScriptRuntime::New<Location>();
        captain->location->place = String("deck");
        captain->freestandingQuests = ScriptRuntime::New<ScriptRuntime::List<Ref<Quest>>>();
        captain->missions = ScriptRuntime::New<ScriptRuntime::List<Ref<Mission>>>();
        const Ref<ReravUveruv::GameObject> prefab = MakeRect("NotifierPrefab");
        prefab->AddComponent<QuestNotifier>();
        prefab->SetActive(false);
        const Ref<ReravUveruv::GameObject> host = MakeRect("Strip");
        strip = host->AddComponent<HUDNotifier>();
        strip->container = MakeRect("Container", host)->get_transform();
        strip->notifierPrefab = prefab->GetComponent<QuestNotifier>();
        RunFrames(1);
    }
    void TearDown() override
    {
        strip = nullptr;
        captain = nullptr;
        GameUITest::TearDown();
    }
    Ref<Quest> AddQuest(int32_t id, const char* place)
    {
        const Ref<Quest> quest = ScriptRuntime::New<Quest>();
        quest->id = id;
        quest->place = String(place);
        captain->freestandingQuests->Add(quest);
        return quest;
    }
    std::vector<int32_t> Shown() const
    {
        std::vector<int32_t> ids;
        for (const Ref<QuestNotifier>& notifier : strip->notifiers)
            ids.push_back(notifier->GetQuest()->id);
        return ids;
    }
    int32_t Children() const { return strip->container->get_childCount(); }

    Ref<Character> captain;
    Ref<HUDNotifier> strip;
};

TEST_F(HUDNotifierTest, ExistingButtonsKeepTheirPlaceAndOnlyMissingOnesAreMade)
{
    AddQuest(1, "deck");
    strip->AddQuestNotifiers();
    ASSERT_EQ(Shown(), std::vector<int32_t>{1});
    const Ref<QuestNotifier> first = strip->notifiers[0];
    AddQuest(2, "deck");
    AddQuest(3, "hangar");
    strip->AddQuestNotifiers();
    EXPECT_EQ(Shown(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(strip->notifiers[0].Get(), first.Get()) << "the first button is reused";
    EXPECT_EQ(Children(), 2);
    EXPECT_EQ(first->get_transform()->get_parent().Get(), strip->container.Get());
    EXPECT_TRUE(first->get_gameObject()->get_activeInHierarchy()) << "shown, though made from a hidden template";
}

TEST_F(HUDNotifierTest, LeavingForAPlaceWithoutQuestsRemovesEveryButtonInOnePass)
{
    for (int32_t id : {1, 2, 3})
        AddQuest(id, "deck");
    strip->AddQuestNotifiers();
    ASSERT_EQ(Shown().size(), 3u);
    captain->location->place = String("void");
    captain->DestinationChanged();
    EXPECT_TRUE(strip->notifiers.empty());
    RunFrames(1);
    EXPECT_EQ(Children(), 0);
}

TEST_F(HUDNotifierTest, AChangeWhileInactiveRebuildsOnlyWhenTheStripIsActiveAgain)
{
    AddQuest(1, "deck");
    strip->get_gameObject()->SetActive(false);
    captain->MissionsChanged();
    captain->FreestandingQuestsChanged();
    RunFrames(3);
    EXPECT_TRUE(strip->notifiers.empty());
    EXPECT_TRUE(strip->dirty);
    strip->get_gameObject()->SetActive(true);
    RunFrames(1);
    EXPECT_EQ(Shown(), std::vector<int32_t>{1});
    EXPECT_FALSE(strip->dirty);
}

TEST_F(HUDNotifierTest, ATravelRemovesStaleButtonsAndTheArrivalRebuildsOnce)
{
    const Ref<SectorMapPanel> map = ReravUveruv::GameObject::New(String("SectorMap"))->AddComponent<SectorMapPanel>();
    AddQuest(1, "deck");
    strip->AddQuestNotifiers();
    captain->location->place = String("hangar");
    AddQuest(2, "hangar");
    captain->DestinationChanged();
    EXPECT_TRUE(strip->notifiers.empty()) << "a travel start only removes";
    EXPECT_EQ(map->onDestinationReached.Count(), 1u);
    map->RaiseDestinationReached();
    EXPECT_EQ(Shown(), std::vector<int32_t>{2});
    EXPECT_EQ(map->onDestinationReached.Count(), 0u) << "the arrival removes the handler";
    map->RaiseDestinationReached();
    EXPECT_EQ(Shown(), std::vector<int32_t>{2});
}

TEST_F(HUDNotifierTest, WipingEmptiesTheStripAndTheNextRebuildMakesEveryButtonAgain)
{
    AddQuest(1, "deck");
    AddQuest(2, "deck");
    strip->AddQuestNotifiers();
    strip->WipeNotifers();
    EXPECT_TRUE(strip->notifiers.empty());
    EXPECT_EQ(Children(), 0);
    strip->AddQuestNotifiers();
    EXPECT_EQ(Shown(), (std::vector<int32_t>{1, 2}));

    // Without a location or a prefab nothing is made, and nothing fails.
    strip->WipeNotifers();
    captain->location = nullptr;
    strip->AddQuestNotifiers();
    EXPECT_TRUE(strip->notifiers.empty());
    strip->notifierPrefab = nullptr;
    strip->AddQuestNotifiers();
}

TEST_F(HUDNotifierTest, DestroyedTheStripLeavesNoListenerAndTheHideableOpensItself)
{
    const size_t before = captain->MissionsChanged.Count();
    ReravUveruv::Object::DestroyImmediate(strip->get_gameObject());
    EXPECT_EQ(captain->MissionsChanged.Count(), before - 1);
    EXPECT_EQ(captain->DestinationChanged.Count(), 0u);
    EXPECT_EQ(captain->FreestandingQuestsChanged.Count(), 0u);

    const Ref<HUDHideable> hideable = MakePanel<HUDHideable>("Hideable");
    RunFrames(2);
    EXPECT_EQ(hideable->get_Layer(), 0);
    EXPECT_TRUE(hideable->get_Entered());
}
} // namespace
} // namespace GameTests
