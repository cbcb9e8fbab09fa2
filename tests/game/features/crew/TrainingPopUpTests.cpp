// The training popup on the UI harness, built by its screen builder, against the loopback game
// server: owned and unowned tiles, the honor-hall section, and the hold helper of a tile driven by
// fixed steps on the harness clock: a tap, a hold that counts up at an accelerating pace and the
// count capped at the quantity held.
#include "tests/game/features/items/ItemScreensTestSupport.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/protocol/CrewProtocol.h"
#include "game/core/protocol/CrewScreensProtocol.h"
#include "game/core/protocol/ItemsProtocol.h"
#include "game/features/crew/CrewPanels.h"
#include "game/features/crew/TrainingPopUpPanel.h"
#include "game/features/items/ItemDisplay.h"
#include "game/ui/screens/CrewScreens.h"
#include "game/ui/widgets/ProgressWidgets.h"

#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <gtest/gtest.h>

#include <string>

namespace GameTests
{
namespace
{
namespace Keys = Protocol::CrewScreens;

class TrainingPopUpTest : public ItemScreensWorld
{
protected:
    void SetUp() override
    {
        ItemScreensWorld::SetUp();
        step = ReravUveruv::Time::get_fixedDeltaTime();
        RunFrames(3, step);
        SetLanguageText(Keys::kTrainingMessageKey, "use {0}");
        LoadServerConfig();
        Apply(R"({"action":"update","item_archetype_cache":{"id":1,"archetypes":[)"
              R"({"id":500,"symbol":"manual","name":"Manual","type":"ExperienceTraining","rarity":1},)"
              R"({"id":501,"symbol":"codex","name":"Codex","type":"ExperienceTraining","rarity":2}]}})");
        const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
        config->trainingArchetypes = ScriptRuntime::New<ScriptRuntime::List<Ref<EquipmentArchetype>>>();
        for (int32_t id : {500, 501})
            config->trainingArchetypes->Add(ItemArchetypeCache::get_Instance()->FindArchetype(id));
        crew = ScriptRuntime::New<Crew>();
        crew->Init();
        crew->id = 77;
        crew->xpCap = 1000;
        server.Route("POST", Protocol::CrewRequest::kExperienceTrainingPath, {{200, GameServerDouble::PlainReply(""), {}}}, true);
    }
    void TearDown() override
    {
        popupPanel = nullptr;
        crew = nullptr;
        ItemScreensWorld::TearDown();
    }
    // The popup on the crew with the manual held quantity times; the manual's hold helper.
    Ref<MultiCrewExperienceItemHelper> Open(int32_t quantity)
    {
        Hold(500, quantity)->type = ItemType::ExperienceTraining;
        built = Screens::BuildTrainingPopUpPanel(Screens::ScreenStyle(), Screens::TileRefs::Full, MakeCanvas("canvas")->get_gameObject());
        popupPanel = built.root->GetComponent<TrainingPopUpPanel>();
        Popup();
        RunFrames(1, step);
        popupPanel->Open(crew);
        return popupPanel->container->GetChild(0)->GetComponentInChildren<MultiCrewExperienceItemHelper>();
    }
    Ref<IncrementProgressControl> Widget(const Ref<MultiCrewExperienceItemHelper>& helper) const { return helper->progressControl; }
    std::string Count(const Ref<MultiCrewExperienceItemHelper>& helper) const
    {
        return TextOf(Widget(helper)->countLabel->get_gameObject());
    }
    // Fixed steps until the helper counts; how many ran.
    int StepsUntilCounting(const Ref<MultiCrewExperienceItemHelper>& helper)
    {
        int steps = 0;
        while (helper->count == 0 && steps < 200)
        {
            RunFrames(1, step);
            ++steps;
        }
        return steps;
    }
    std::string UsedQuantity() const
    {
        for (const auto& [key, value] : LastForm())
            if (key == Protocol::Items::kQuantity)
                return value;
        return "";
    }

    float step = 0.02f;
    Ref<Crew> crew;
    Ref<TrainingPopUpPanel> popupPanel;
};

TEST_F(TrainingPopUpTest, OwnedTilesAreUsableUnownedOnesDimmedAndTheHonorHallNeedsItsFlag)
{
    const Ref<MultiCrewExperienceItemHelper> helper = Open(2);
    ASSERT_EQ(popupPanel->container->get_childCount(), 2);
    ASSERT_TRUE(helper);
    EXPECT_TRUE(helper->isInitialized);
    EXPECT_EQ(helper->progressShowDelay, 0.5f);
    EXPECT_EQ(helper->initialInterval, 0.35f);
    EXPECT_EQ(helper->minimumInterval, 0.03f);
    EXPECT_EQ(helper->intervalStep, 0.025f);
    EXPECT_EQ(helper->holdDuration, 1.0f);
    const Ref<ReravUveruv::CanvasGroup> unowned = popupPanel->container->GetChild(1)->GetComponent<ReravUveruv::CanvasGroup>();
    ASSERT_TRUE(unowned);
    EXPECT_FLOAT_EQ(unowned->get_alpha(), 0.3f);
    EXPECT_FALSE(built.Find("honorSection")->get_activeSelf()) << "no honor flag";
    EXPECT_EQ(captain->items->Count(), 1);
    EXPECT_EQ((*captain->items)[0]->get_TargetedCrew(), crew);

    popupPanel->Close();
    account->environment->honorStoreEnabled = true;
    built.Find("honorSection")->SetActive(true);
    popupPanel->Open(crew);
    EXPECT_TRUE(built.Find("honorSection")->get_activeSelf());

    // An item count change rebuilds the tiles.
    Hold(501, 1)->type = ItemType::ExperienceTraining;
    captain->ItemCountChanged.Invoke();
    EXPECT_EQ(popupPanel->container->get_childCount(), 2);
    EXPECT_FALSE(popupPanel->container->GetChild(1)->GetComponent<ReravUveruv::CanvasGroup>() &&
                 popupPanel->container->GetChild(1)->GetComponent<ReravUveruv::CanvasGroup>()->get_alpha() < 1.0f);
}

TEST_F(TrainingPopUpTest, AReleaseAtSixTenthsShowsTheRingCountsNothingAndTheClickUsesOneItem)
{
    const Ref<MultiCrewExperienceItemHelper> helper = Open(5);
    helper->OnPointerDown(nullptr);
    RunFrames(int(0.45f / step), step);
    EXPECT_EQ(Widget(helper)->ringGroup->get_alpha(), 0.0f) << "not before 0.5 s";
    RunFrames(int(0.15f / step), step); // 0.6 s
    EXPECT_EQ(Widget(helper)->ringGroup->get_alpha(), 1.0f);
    EXPECT_NEAR(Widget(helper)->progress, 0.6f, step);
    helper->OnPointerUp(nullptr);
    RunFrames(5, step);
    EXPECT_EQ(helper->count, 0);
    EXPECT_FALSE(popup->get_Entered()) << "no confirmation";
    helper->OnPointerClick(nullptr);
    ASSERT_TRUE(Await([&] { return !server.Calls().empty(); }));
    EXPECT_EQ(UsedQuantity(), "1");
}

TEST_F(TrainingPopUpTest, AHoldPastOneSecondShowsOneThenTwoInTheSameStepThenStepsFasterNeverBelowTheMinimum)
{
    const Ref<MultiCrewExperienceItemHelper> helper = Open(100);
    helper->OnPointerDown(nullptr);
    StepsUntilCounting(helper);
    EXPECT_GT(helper->heldTime, 1.0f);
    EXPECT_LE(helper->heldTime - step, 1.0f) << "counting starts in the step that passes the hold duration";
    EXPECT_EQ(helper->count, 2) << "1 and then 2 in that step";
    EXPECT_EQ(Count(helper), "2");
    EXPECT_EQ(Widget(helper)->countGroup->get_alpha(), 1.0f);
    EXPECT_EQ(Widget(helper)->ringGroup->get_alpha(), 0.0f);
    // Each count waits the interval, which then shrinks by 0.025 s.
    float interval = 0.35f;
    for (int32_t expected = 3; expected <= 6; ++expected)
    {
        EXPECT_FLOAT_EQ(helper->currentInterval, interval);
        const int before = int(interval / step) - 1;
        RunFrames(before, step);
        EXPECT_EQ(helper->count, expected - 1) << "still waiting " << interval << " s";
        RunFrames(2, step);
        EXPECT_EQ(helper->count, expected);
        interval -= 0.025f;
    }
    for (int i = 0; i < 40; ++i)
        RunFrames(int(0.35f / step) + 1, step);
    EXPECT_FLOAT_EQ(helper->currentInterval, 0.03f) << "never faster than 0.03 s";
    helper->OnPointerUp(nullptr);
    RunFrames(3, step);
    EXPECT_TRUE(popup->get_Entered());
}

TEST_F(TrainingPopUpTest, TheCountIsCappedAtTheQuantityHeld)
{
    for (const int32_t quantity : {3, 1})
    {
        const Ref<MultiCrewExperienceItemHelper> helper = Open(quantity);
        helper->OnPointerDown(nullptr);
        RunFrames(int(3.0f / step), step); // held on, well past the count
        EXPECT_EQ(helper->count, quantity);
        ASSERT_TRUE(popup->get_Entered()) << quantity;
        EXPECT_EQ(popup->shown->message.ToUTF8(), "use " + std::to_string(quantity));
        popup->Confirm();
        ASSERT_TRUE(Await([&] { return !server.Calls().empty(); }));
        EXPECT_EQ(UsedQuantity(), std::to_string(quantity));
        server.ClearCalls();
        RunFrames(2, step);
        captain->items->Clear();
        ObjectApiTests::DestroyAllGameObjects();
        popup = nullptr;
    }
}

TEST_F(TrainingPopUpTest, AnUninitialisedHelperRaisesAClearException)
{
    const Ref<ReravUveruv::GameObject> host = MakeRect("host");
    const Ref<MultiCrewExperienceItemHelper> helper = host->AddComponent<MultiCrewExperienceItemHelper>();
    try
    {
        helper->OnPointerDown(nullptr);
        FAIL() << "no exception";
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        EXPECT_NE(std::string(thrown.what()).find(Keys::kHelperNotInitialized), std::string::npos) << thrown.what();
    }
}
} // namespace
} // namespace GameTests
