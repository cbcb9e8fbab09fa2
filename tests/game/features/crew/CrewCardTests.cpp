// The crew card on the UI harness, built by its screen builder with every optional reference and
// with none: rank pips, the selection tint, the tired pulse, status labels, the overflow countdown,
// traits, listening while enabled and the battle-station bonus.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameParticles.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Timestamp.h"
#include "game/ui/screens/TileScreens.h"
#include "game/util/UIColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::Color;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

bool Near(const Color& a, const Color& b)
{
    return std::abs(a.r - b.r) < 0.005f && std::abs(a.g - b.g) < 0.005f && std::abs(a.b - b.b) < 0.005f && std::abs(a.a - b.a) < 0.005f;
}

class CrewCardTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        particles = std::make_unique<GameUITests::GameParticles>();
        Tween::RecordStarted(true);
    }
    void TearDown() override
    {
        built = Screens::BuiltScreen();
        crew = nullptr;
        Tween::RecordStarted(false);
        Tween::Tweens::KillAll();
        ObjectApiTests::DestroyAllGameObjects();
        particles.reset();
        GameUITest::TearDown();
    }
    Ref<CrewCard> Card(Screens::TileRefs refs = Screens::TileRefs::Full, bool battleStations = false)
    {
        built = Screens::BuildCrewCard(Screens::ScreenStyle(), refs, MakeRect("canvas"), battleStations);
        return built.root->GetComponent<CrewCard>();
    }
    // Level 12 of rarity 2 / 4, two skills, three traits, equipment rank 5.
    Ref<Crew> MakeCrew()
    {
        crew = ScriptRuntime::New<Crew>();
        crew->Init();
        crew->symbol = String("ensign");
        crew->name = String("Ensign Vale");
        crew->shortName = String("Vale");
        crew->level = 12;
        crew->maxLevel = 40;
        crew->rarity = 2;
        crew->maxRarity = 4;
        crew->xp = 150;
        crew->xpForCurrentLevel = 100;
        crew->xpForNextLevel = 200;
        crew->equipmentRank = 5;
        crew->skills = ScriptRuntime::New<Crew::SkillDictionary>();
        for (auto [skill, core] : {std::pair{Skill(1), 300}, std::pair{Skill(2), 120}})
        {
            Ref<SkillValue> value = ScriptRuntime::New<SkillValue>();
            value->core = core;
            crew->skills->set_Item(SkillUtil::ToString(skill), value);
        }
        crew->traits = ScriptRuntime::New<ScriptRuntime::List<String>>();
        for (const char* trait : {"brave", "pilot", "doctor"})
            crew->traits->Add(String(trait));
        return crew;
    }
    bool Visible(const char* name) const
    {
        const Ref<ReravUveruv::CanvasGroup> group = built.Find(name)->GetComponent<ReravUveruv::CanvasGroup>();
        return group->get_alpha() == 1.0f && group->get_interactable();
    }
    bool Active(const char* name) const { return built.Find(name)->get_activeSelf(); }
    std::string Text(const char* name) const { return TextOf(built.Find(name)); }

    Screens::BuiltScreen built;
    Ref<Crew> crew;
    std::unique_ptr<GameUITests::GameParticles> particles;
};

TEST_F(CrewCardTest, RankPipsStepEightByTheirCountAndSelectionTintsWhiteThenBackToTheRarityColour)
{
    const Ref<CrewCard> card = Card();
    card->set_crew(MakeCrew());
    EXPECT_TRUE(Visible("pip.0"));
    EXPECT_TRUE(Visible("pip.1"));
    EXPECT_TRUE(Visible("pip.2"));
    EXPECT_FALSE(Visible("pip.3")) << "6 is not below rank 5";
    EXPECT_EQ(Text("level"), "12");
    EXPECT_EQ(Text("name"), "Ensign Vale");
    EXPECT_FLOAT_EQ(card->xpBar->get_value(), 0.5f);

    const Ref<ReravUveruv::UI::Graphic> graphic = (*card->cardGraphics)[0];
    EXPECT_TRUE(Near(graphic->get_color(), UIColor::rarityColors()[3])) << "max rarity 4: purple";
    card->set_selected(true);
    EXPECT_TRUE(Near(graphic->get_color(), Color(1, 1, 1, 1)));
    EXPECT_TRUE(Visible("selected"));
    card->set_selected(false);
    EXPECT_TRUE(Near(graphic->get_color(), UIColor::rarityColors()[3]));
    EXPECT_FALSE(Visible("selected"));

    crew->xpForNextLevel = crew->xpForCurrentLevel; // a range below 1 fills the bar
    crew->Changed.Invoke();
    EXPECT_FLOAT_EQ(card->xpBar->get_value(), 1.0f);
}

TEST_F(CrewCardTest, ATiredCrewMemberPulsesTheIndicatorUntilAChangeEndsTheTiredness)
{
    const Ref<CrewCard> card = Card();
    MakeCrew()->SetTiredQuiet(true);
    (void)Tween::TakeStarted();
    card->set_crew(crew);
    const Color tired(203.0f / 255, 113.0f / 255, 101.0f / 255, 1);
    EXPECT_TRUE(Near((*card->skillDisplays)[0]->valueText->get_color(), tired));
    ASSERT_EQ(card->TiredTweens().size(), 1u);
    const Tween::TweenRef pulse = card->TiredTweens()[0];
    EXPECT_EQ(pulse->Loops(), -1);
    EXPECT_EQ(pulse->GetLoopType(), Tween::LoopType::Yoyo);
    EXPECT_DOUBLE_EQ(pulse->Duration(), 1.0);
    EXPECT_EQ(pulse->TargetId(), Tween::Tweens::IdOf(card->tiredIndicator.Get()));
    RunFrames(60, 1.0 / 60.0);
    EXPECT_NEAR(card->tiredIndicator->get_alpha(), 0.2f, 0.02f) << "one leg toward 0.2";

    card->UpdateSkillDisplays();
    EXPECT_EQ(card->TiredTweens().size(), 1u) << "a remembered pulse is not started twice";

    crew->SetTiredQuiet(false);
    crew->Changed.Invoke();
    EXPECT_TRUE(card->TiredTweens().empty());
    EXPECT_FALSE(pulse->IsActive());
    EXPECT_FALSE(Visible("tired"));
    EXPECT_TRUE(Near((*card->skillDisplays)[0]->valueText->get_color(), Color(1, 1, 1, 1)));
    EXPECT_FALSE((*card->skillDisplays)[2]->get_gameObject()->get_activeSelf()) << "two skills, three displays";
}

TEST_F(CrewCardTest, StatusLabelsNameShuttleAndOtherActivities)
{
    struct Case
    {
        int32_t status;
        bool shown;
        bool shuttle;
        bool other;
    };
    const Case cases[] = {{0, false, false, false}, {1, true, false, false}, {2, true, true, false}, {3, true, false, true},
                          {4, true, true, false},   {5, true, false, true},  {7, true, false, false}};
    const Ref<CrewCard> card = Card();
    card->showActiveStatus = true;
    MakeCrew();
    const std::string shuttle = LanguageManager::Get(String("crew_card_status_shuttle")).ToUTF8();
    const std::string other = LanguageManager::Get(String("crew_card_status_busy")).ToUTF8();
    for (const Case& c : cases)
    {
        crew->activeLocation.status = CrewActiveStatus(c.status);
        card->set_crew(crew);
        EXPECT_EQ(Visible("status"), c.shown) << c.status;
        EXPECT_EQ(Text("status.text"), c.shuttle ? shuttle : (c.other ? other : std::string())) << c.status;
        EXPECT_EQ(card->button->get_enabled(), c.status == 0) << "busy crew cannot be tapped where status shows";
        EXPECT_TRUE(Near(card->statusTint->get_color(), c.status != 0 ? card->inactiveColor : Color(1, 1, 1, 1))) << c.status;
    }
}

TEST_F(CrewCardTest, TheOverflowCountdownTicksEveryFifteenSecondsAndStopsOnceTheExpiryPassed)
{
    const Ref<CrewCard> card = Card();
    MakeCrew()->overflowTime = Timestamp::FromOffset(20.0f);
    card->set_crew(crew);
    EXPECT_TRUE(Visible("overflow"));
    EXPECT_TRUE(card->get_OverflowTimerRunning());
    card->overflowTimerText->set_text(String("first"));
    RunFrames(14 * 4, 0.25); // frames of a quarter second: the game clock caps a frame's step
    EXPECT_EQ(Text("overflowTimer"), "first") << "nothing before 15 s";
    RunFrames(2 * 4, 0.25);
    const std::string atTick = Text("overflowTimer");
    EXPECT_NE(atTick, "first") << "rewritten at 15 s";
    card->overflowTimerText->set_text(String("last"));
    RunFrames(16 * 4, 0.25);
    EXPECT_FALSE(card->get_OverflowTimerRunning()) << "the tick after the expiry stops";
    EXPECT_EQ(Text("overflowTimer"), "last") << "the last shown time stays";

    card->get_gameObject()->SetActive(false);
    EXPECT_FALSE(card->get_OverflowTimerRunning());
}

TEST_F(CrewCardTest, TraitLineHighlightsWithColourTagsOrShowsOnlyTheHighlighted)
{
    const Ref<CrewCard> card = Card();
    card->set_crew(MakeCrew());
    EXPECT_EQ(Text("traits"), "brave, pilot, doctor");
    card->onlyHighlightedTraits = true;
    card->UpdateTraitUI();
    EXPECT_EQ(card->BuildTraitText().ToUTF8(), "") << "none highlighted";
    card->highlightColor = Color(1, 0.5f, 0, 1);
    card->HighlightTraits({String("pilot")});
    EXPECT_EQ(card->BuildTraitText().ToUTF8(), "<color=rgba(255,128,0,255)>pilot</color>");
    card->onlyHighlightedTraits = false;
    EXPECT_EQ(card->BuildTraitText().ToUTF8(), "brave, <color=rgba(255,128,0,255)>pilot</color>, doctor");
    crew->traits = nullptr;
    EXPECT_EQ(card->BuildTraitText().ToUTF8(), "") << "no traits: an empty row";
}

TEST_F(CrewCardTest, ADisabledCardIgnoresChangesUntilEnabledAndAReboundCardLeavesTheOldCrew)
{
    const Ref<CrewCard> card = Card();
    card->set_crew(MakeCrew());
    card->get_gameObject()->SetActive(false);
    crew->level = 13;
    crew->Changed.Invoke();
    EXPECT_EQ(Text("level"), "12");
    card->get_gameObject()->SetActive(true);
    crew->level = 14;
    crew->Changed.Invoke();
    EXPECT_EQ(Text("level"), "14") << "listening again once enabled";

    int raised = 0;
    card->OnCrewSet += ScriptRuntime::Delegate<void()>::From([&raised] { ++raised; });
    const Ref<Crew> old = crew;
    card->set_crew(MakeCrew());
    card->set_crew(crew);
    EXPECT_EQ(raised, 1) << "re-binding the same crew member only re-initialises";
    old->level = 99;
    old->Changed.Invoke();
    EXPECT_EQ(Text("level"), "12") << "the old crew member no longer reaches the card";
}

TEST_F(CrewCardTest, ACardHoldsItsCrewWeaklyAndKeepsItsLastLookWhenTheCrewIsGone)
{
    const Ref<Account> account = FileAccount();
    account->character = ScriptRuntime::New<Character>();
    account->character->Init();
    const Ref<CrewCard> card = Card();
    card->set_crew(MakeCrew());
    EXPECT_EQ(account->character->ItemCountChanged.Count(), 1u) << "the equipment follows the captain's items";
    crew = nullptr;
    RunFrames(1); // the last reference is gone at the frame's safe point
    EXPECT_FALSE(card->get_crew());
    EXPECT_EQ(Text("name"), "Ensign Vale");
    card->UpdateMutableCrewUI();
    card->SetEquipment();
    card->UpdateSkillDisplays();
    card->ShowSkillAtIndex(Skill(1), 0);
    EXPECT_EQ(Text("level"), "12");
    // Without its crew the card still lets go of the captain: a destroyed card is reached no more.
    card->get_gameObject()->SetActive(false);
    EXPECT_EQ(account->character->ItemCountChanged.Count(), 0u);
    card->set_crew(MakeCrew());
    card->get_gameObject()->SetActive(true);
    EXPECT_EQ(account->character->ItemCountChanged.Count(), 1u) << "once, however often it was bound";
}

TEST_F(CrewCardTest, ABareCardRunsEveryOperation)
{
    const Ref<CrewCard> card = Card(Screens::TileRefs::Bare);
    card->set_crew(nullptr);
    MakeCrew()->overflowTime = Timestamp::FromOffset(5.0f);
    crew->SetTiredQuiet(true);
    card->showActiveStatus = true;
    card->set_crew(crew);
    card->set_selected(true);
    card->set_equipped(true);
    card->SetStatus(String("x"));
    card->SetStatus(String());
    card->HighlightTraits({String("brave")});
    card->ShowSkillAtIndex(Skill(1), 0);
    card->SetSkillModifier(std::make_shared<SkillModifier>([](const Ref<Crew>&, Skill) { return 7; }));
    card->SellCrew();
    crew->Changed.Invoke();
    RunFrames(80, 0.25);
    EXPECT_FALSE(card->get_DisplayNotifications());
    EXPECT_TRUE(card->get_ShowAsTired());
}

TEST_F(CrewCardTest, SkillModifierAndStatusLine)
{
    const Ref<CrewCard> card = Card();
    card->set_crew(MakeCrew());
    EXPECT_EQ(TextOf(built.Find("skill.0.value")), "300");
    for (size_t i = 0; i < card->skillDisplays->GetLength(); ++i)
        (*card->skillDisplays)[i]->maxText = (*card->skillDisplays)[i]->minText = nullptr; // the range would write the core
    card->SetSkillModifier(std::make_shared<SkillModifier>([](const Ref<Crew>&, Skill skill) { return int32_t(skill) * 10; }));
    EXPECT_EQ(TextOf(built.Find("skill.0.value")), "10");
    EXPECT_EQ(TextOf(built.Find("skill.1.value")), "20");
    card->SetStatus(String("On a voyage"));
    EXPECT_TRUE(Active("statusLabelRoot"));
    EXPECT_EQ(Text("statusLabel"), "On a voyage");
    card->SetStatus(String());
    EXPECT_FALSE(Active("statusLabelRoot"));
    EXPECT_EQ(Text("statusLabel"), "");
}

// A search of the card by the skill display's name finds its skill displays alone: the ship
// action tile it also holds names its own skill display otherwise, and it shows no value here.
TEST_F(CrewCardTest, OnlyTheCardsSkillDisplaysGoByTheSkillDisplaysName)
{
    const Ref<CrewCard> card = Card();
    card->set_crew(MakeCrew());
    std::vector<Ref<ReravUveruv::GameObject>> named;
    std::function<void(const Ref<ReravUveruv::Transform>&)> walk = [&](const Ref<ReravUveruv::Transform>& at) {
        for (int32_t i = 0; i < at->get_childCount(); ++i)
        {
            const Ref<ReravUveruv::Transform> child = at->GetChild(i);
            if (child->get_gameObject()->get_name().ToUTF8().find("SkillDisplay") != std::string::npos)
                named.push_back(child->get_gameObject());
            walk(child);
        }
    };
    walk(card->get_transform());
    ASSERT_EQ(named.size(), card->skillDisplays->GetLength());
    for (size_t i = 0; i < named.size(); ++i)
        EXPECT_EQ(named[i]->GetComponent<SkillDisplay>(), (*card->skillDisplays)[i]) << i;
    ASSERT_TRUE(built.Find("action.skill"));
    EXPECT_EQ(built.Find("action.skill")->get_name(), String("ActionSkill"));
}

TEST_F(CrewCardTest, TheBattleStationBonusShowsOnlyForACrewMemberWithAShipBonusAndTheSkill)
{
    const Ref<CrewCard> card = Card(Screens::TileRefs::Full, true);
    const Ref<CrewCardBattleStations> stations = card->get_gameObject()->GetComponent<CrewCardBattleStations>();
    ASSERT_TRUE(stations->card);
    card->set_crew(MakeCrew());
    stations->SetBonus(Skill(1));
    EXPECT_FALSE(Active("bonus")) << "no ship bonus, though the skill is there";
    crew->shipBonus = ScriptRuntime::New<CrewShipBonus>();
    crew->shipBonus->accuracy = 5;
    stations->SetBonus(Skill(1));
    EXPECT_TRUE(Active("bonus"));
    stations->SetBonus(Skill(3));
    EXPECT_FALSE(Active("bonus")) << "a skill the crew member lacks";
}
} // namespace
} // namespace GameTests
