// The battle unit display with its status icons, and the compact action button, on the UI harness
// with battle units driving them.
#include "tests/game/features/ships/BattleWidgetTestSupport.h"

#include "game/features/ships/ShipBattleUnitDisplay.h"
#include "game/ui/widgets/Widgets.h"

#include "Runtime/ScriptApi/Transform.h"

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using Game::CondensedStats;
using Game::NewShipBattleUnitDisplay;
using Game::ShipBattleStatusIcon;
using ReravUveruv::Vector3;

class UnitDisplayTest : public BattleWidgetTest
{
protected:
    Ref<NewShipBattleUnitDisplay> Display(Game::Screens::TileRefs refs = Game::Screens::TileRefs::Full)
    {
        built = Game::Screens::BuildUnitDisplay(Game::Screens::ScreenStyle(), refs, MakeRect("canvas"));
        const Ref<NewShipBattleUnitDisplay> display = built.root->GetComponent<NewShipBattleUnitDisplay>();
        RunFrames(1); // Start: the stat effects
        return display;
    }
    std::string Stat(int i) const { return TextOf(built.Find("stat." + std::to_string(i) + ".value")); }
    std::vector<int32_t> IconStatuses(const Ref<NewShipBattleUnitDisplay>& display) const
    {
        std::vector<int32_t> shown;
        for (const Ref<ShipBattleStatusIcon>& icon : display->statusIcons)
            shown.push_back(icon->get_Status());
        return shown;
    }
    static CondensedStats Stats(int32_t a, int32_t e, int32_t c)
    {
        CondensedStats stats;
        stats.attack = a;
        stats.evasion = e;
        stats.accuracy = c;
        return stats;
    }
};

TEST_F(UnitDisplayTest, SetFillsTheBarsWithoutBandsAndShowsTheCondensedSumOfBothStatSets)
{
    const Ref<NewShipBattleUnitDisplay> display = Display();
    Ref<Game::UnitSpec> spec = MakeSpec(500, 900);
    spec->shields = 300;
    spec->bonusStats.attack = 250;
    spec->bonusStats.evasion = 100;
    config = Game::Battle::MakeTest()->config;
    Tween::TakeStarted();
    display->Set(spec, config);
    EXPECT_EQ(display->shieldBar->max, 500);
    EXPECT_EQ(display->shieldBar->get_value(), 300);
    EXPECT_EQ(display->shieldBar->get_previousValue(), 300) << "no band";
    EXPECT_EQ(display->hullBar->max, 900);
    EXPECT_EQ(display->hullBar->get_value(), 900);
    const CondensedStats expected = (spec->baseStats + spec->bonusStats).ToCondensed(*config);
    EXPECT_EQ(Stat(0), std::to_string(expected.attack));
    EXPECT_EQ(Stat(1), std::to_string(expected.evasion));
    EXPECT_EQ(Stat(2), std::to_string(expected.accuracy));
    EXPECT_TRUE(TakePunches().empty()) << "not animated";

    // The unit pushes its recalculated stats and its hull through the display interface.
    Game::ShipBattleUnit& unit = MakeUnit(spec, display.Get());
    unit.AddToHull(-400);
    EXPECT_EQ(display->hullBar->get_value(), 500);
    EXPECT_EQ(display->hullBar->get_previousValue(), 900) << "a loss band";

    // The unit outlives the display's object: nothing more reaches it.
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(built.root.Get()));
    unit.AddToHull(-100);
    unit.AddToShields(-100);
    unit.RecalculateStats();
    EXPECT_EQ(unit.Hull(), 400);
}

// On the small screen: the name, the status row, both bars and each stat's icon and value take
// places of their own inside the display.
TEST_F(UnitDisplayTest, TheNameStatusesBarsAndStatsTakeSeparatePlacesInsideTheDisplay)
{
    Display();
    RunFrames(1);
    struct Box
    {
        std::string name;
        float left, bottom, right, top;
    };
    const auto box = [&](const std::string& name) {
        const Ref<ScriptRuntime::Array<Vector3>> corners = ScriptRuntime::NewArray<Vector3>(4);
        const Ref<ReravUveruv::GameObject> part = name.empty() ? built.root : built.Find(name);
        ReravUveruv::As<ReravUveruv::RectTransform>(part->get_transform().Get())->GetWorldCorners(corners);
        return Box{name, (*corners)[0].x, (*corners)[0].y, (*corners)[2].x, (*corners)[2].y};
    };
    const Box outer = box("");
    std::vector<Box> parts = {box("name"), box("statuses"), box("shields"), box("hull")};
    for (int i = 0; i < 3; ++i)
        for (const char* part : {".icon", ".value"})
            parts.push_back(box("stat." + std::to_string(i) + part));
    for (size_t i = 0; i < parts.size(); ++i)
    {
        const Box& a = parts[i];
        EXPECT_TRUE(a.left >= outer.left - 0.01f && a.right <= outer.right + 0.01f && a.bottom >= outer.bottom - 0.01f &&
                    a.top <= outer.top + 0.01f)
            << a.name << " inside the display";
        for (size_t j = i + 1; j < parts.size(); ++j)
        {
            const Box& b = parts[j];
            EXPECT_TRUE(a.right <= b.left + 0.01f || b.right <= a.left + 0.01f || a.top <= b.bottom + 0.01f || b.top <= a.bottom + 0.01f)
                << a.name << " overlaps " << b.name;
        }
    }
}

TEST_F(UnitDisplayTest, ChangedStatsRedrawInTheOrderAttackAccuracyEvasionWithBurstAndPunch)
{
    const Ref<NewShipBattleUnitDisplay> display = Display();
    display->UpdateStats(Stats(1, 2, 3), false);
    Tween::TakeStarted();
    display->UpdateStats(Stats(4, 5, 6), true);
    const auto punches = TakePunches();
    ASSERT_EQ(punches.size(), 3u);
    const int order[] = {0, 2, 1};
    for (size_t i = 0; i < 3; ++i)
    {
        const Ref<Game::BattleStat> label = display->DisplayForStat(order[i]);
        EXPECT_EQ(punches[i]->TargetId(), label->get_transform()->GetInstanceID()) << i;
        ExpectPunch(punches[i], Vector3(1.5f, 1.5f, 1.0f), 0.5f, 0, 1.0f, Tween::Ease::OutSine);
        EXPECT_EQ(label->get_transform()->get_localScale(), Vector3(-1, 1, 1)) << "the punch starts mirrored";
        EXPECT_TRUE(display->statEffects[size_t(order[i])]->get_isPlaying()) << "the burst";
    }
    EXPECT_EQ(Stat(1), "5");
    RunFrames(40); // the punches are over
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(display->DisplayForStat(i)->valueText->get_transform()->get_lossyScale().x, 0.0f) << i << " reads upright, not mirrored";
    display->UpdateStats(Stats(4, 9, 6), true);
    EXPECT_EQ(TakePunches().size(), 1u) << "only the changed stat";
    EXPECT_EQ(display->previousStats[1], 5);
    EXPECT_FALSE(display->DisplayForStat(3));
}

TEST_F(UnitDisplayTest, AFrozenStatKeepsItsLabelUntilThawedThenShowsTheLatestValueAnimated)
{
    const Ref<NewShipBattleUnitDisplay> display = Display();
    display->UpdateStats(Stats(1, 2, 3), false);
    display->FreezeStat(1);
    EXPECT_TRUE(display->IsFrozen(1));
    display->UpdateStats(Stats(1, 7, 3), true);
    display->UpdateStats(Stats(1, 8, 3), true);
    EXPECT_EQ(display->stats[1], 8);
    EXPECT_EQ(Stat(1), "2");
    Tween::TakeStarted();
    display->ThawStat(1);
    EXPECT_EQ(Stat(1), "8");
    EXPECT_EQ(TakePunches().size(), 1u);
    display->FreezeStat(7);
    EXPECT_FALSE(display->IsFrozen(7));
}

TEST_F(UnitDisplayTest, StatusIconsComeAndGoInStatusOrderAndClearRemovesThemAndTheName)
{
    const Ref<NewShipBattleUnitDisplay> display = Display();
    display->SetName(ScriptRuntime::String("Kestrel"));
    EXPECT_EQ(TextOf(built.Find("name")), "Kestrel");
    Tween::TakeStarted();
    display->UpdateStatuses(4 | 1 | 2);
    EXPECT_EQ(IconStatuses(display), (std::vector<int32_t>{1, 2, 4}));
    EXPECT_EQ(display->statusContainer->get_childCount(), 3);
    const Ref<ShipBattleStatusIcon> cloaked = display->statusIcons[1];
    EXPECT_EQ(TextOf(cloaked->label->get_gameObject()), "Cloaked");
    EXPECT_EQ(cloaked->group->get_alpha(), 1.0f);
    EXPECT_EQ(cloaked->icon->get_ImageRef()->path.ToUTF8(), "ui/common/status_cloaked");
    EXPECT_TRUE(cloaked->effect->get_isPlaying());
    const auto punches = TakePunches();
    ASSERT_EQ(punches.size(), 3u);
    ExpectPunch(punches[1], Vector3(1.1f, 1.1f, 1.0f), 0.5f, 1, 0.0f, Tween::kDefaultEase);

    display->UpdateStatuses(4);
    Frames(1);
    EXPECT_EQ(IconStatuses(display), (std::vector<int32_t>{4}));
    EXPECT_EQ(display->statusContainer->get_childCount(), 1);
    // A status in both updates keeps its icon; one in neither (set and cleared on the unit between
    // them) and an unknown bit never get one.
    const Ref<ShipBattleStatusIcon> boarding = display->statusIcons[0];
    display->UpdateStatuses(4 | 8);
    display->UpdateStatuses(4);
    EXPECT_EQ(display->statusIcons.size(), 1u);
    EXPECT_EQ(display->statusIcons[0], boarding);

    display->Clear();
    Frames(1);
    EXPECT_TRUE(display->statusIcons.empty());
    EXPECT_EQ(display->statuses, 0);
    EXPECT_EQ(display->statusContainer->get_childCount(), 0);
    EXPECT_EQ(TextOf(built.Find("name")), "");
    display->UpdateStatuses(2);
    EXPECT_EQ(IconStatuses(display), (std::vector<int32_t>{2})) << "the next battle starts from no statuses";
}

TEST_F(UnitDisplayTest, TheCompactButtonFollowsItsActionsTimers)
{
    built = Game::Screens::BuildCompactActionButton(Game::Screens::ScreenStyle(), Game::Screens::TileRefs::Full, MakeRect("canvas"));
    const Ref<Game::NewShipBattleActionButton> button = built.root->GetComponent<Game::NewShipBattleActionButton>();
    Ref<Game::UnitSpec> spec = MakeSpec(100, 100);
    Ref<Game::UnitAction> action = MakeAction(2.0f, 1.0f, 1.0f);
    action->crewId = 4;
    spec->actions = ArrayOf<Ref<Game::UnitAction>>({action});
    Game::ShipBattleUnit& unit = MakeUnit(spec);
    button->Set(&unit.actions[0]);
    EXPECT_EQ(button->get_Action(), action);
    EXPECT_TRUE(built.Find("crewIcon")->get_activeSelf());
    EXPECT_FALSE(built.Find("shipIcon")->get_activeSelf());

    Frames(25); // 0.5 s of the 1 s initial cooldown
    EXPECT_NEAR(button->fill->get_localScale().x, 0.5f, 0.05f);
    EXPECT_FALSE(button->button->get_interactable());
    EXPECT_EQ(button->busyGroup->get_alpha(), 1.0f);
    Frames(30);
    ASSERT_EQ(unit.actions[0].Mode(), Game::ActionMode::Charged);
    EXPECT_EQ(button->fill->get_localScale(), Vector3(1, 1, 0));
    EXPECT_TRUE(button->button->get_interactable());
    EXPECT_TRUE(built.Find("pulse")->get_activeSelf());
    EXPECT_EQ(button->busyGroup->get_alpha(), 0.0f);
    unit.StartAction(0);
    Frames(25);
    EXPECT_NEAR(button->fill->get_localScale().x, 0.5f, 0.05f) << "the engaged time remaining";
    EXPECT_FALSE(built.Find("pulse")->get_activeSelf());
    button->Set(nullptr);
    Frames(1);
}

TEST_F(UnitDisplayTest, BareWidgetsRunEveryOperation)
{
    const Ref<NewShipBattleUnitDisplay> display = Display(Game::Screens::TileRefs::Bare);
    display->Set(MakeSpec(100, 100), Game::Battle::MakeTest()->config);
    display->Set(nullptr, nullptr);
    display->UpdateStats(Stats(1, 2, 3), true);
    display->UpdateShields(5);
    display->UpdateHull(6);
    display->UpdateStatuses(7);
    display->FreezeStat(0);
    display->ThawStat(0);
    display->SetName(ScriptRuntime::String("x"));
    display->Clear();
    const auto iconScreen = Game::Screens::BuildStatusIcon(Game::Screens::ScreenStyle(), Game::Screens::TileRefs::Bare, MakeRect("i"));
    iconScreen.root->GetComponent<ShipBattleStatusIcon>()->Set(2);
    const auto compact = Game::Screens::BuildCompactActionButton(Game::Screens::ScreenStyle(), Game::Screens::TileRefs::Bare, MakeRect("c"));
    Ref<Game::UnitSpec> spec = MakeSpec(100, 100);
    spec->actions = ArrayOf<Ref<Game::UnitAction>>({MakeAction(1.0f, 0.0f, 1.0f)});
    Game::ShipBattleUnit& unit = MakeUnit(spec);
    compact.root->GetComponent<Game::NewShipBattleActionButton>()->Set(&unit.actions[0]);
    Frames(10);
    EXPECT_EQ(display->stats[2], 3);
    EXPECT_EQ(iconScreen.root->GetComponent<ShipBattleStatusIcon>()->get_Status(), 2);
}
} // namespace
} // namespace GameTests
