// The large crew card on the UI harness, built by its screen builder with every optional reference
// and with none: filling, the animations each kind of change plays (experience, level-up with its
// upgrade texts, equipping, rank-up, immortal), binding and listening, and a card or crew member
// that goes away in the middle of it.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/kit/ui/GameParticles.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/features/crew/CrewCardXL.h"
#include "game/features/crew/CrewPanels.h"
#include "game/features/crew/CrewXpSlider.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/features/items/EquipmentSlotPrefab.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/UISoundMgr.h"
#include "game/ui/screens/TileScreens.h"
#include "game/util/Extensions.h"
#include "game/util/UIColor.h"

#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::Color;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr double kFrame = 0.05;

bool Near(const Color& a, const Color& b)
{
    return std::abs(a.r - b.r) < 0.005f && std::abs(a.g - b.g) < 0.005f && std::abs(a.b - b.b) < 0.005f;
}

class CrewCardXLTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        particles = std::make_unique<GameUITests::GameParticles>();
        RunFrames(3, kFrame); // the clock's first frames are short
        SetLanguageText("Leadership_FULL", "Command");
        SetLanguageText("Research_FULL", "Science");
        SetLanguageText("Leadership", "CMD");
        SetLanguageText("crew_xl_proficiency", "range");
        SetLanguageText("crew_xl_xp_full", "MAX");
        NetMsg::ApplyResponse(Json::Read(R"({"action":"update","item_archetype_cache":{"id":1,"archetypes":[)"
              R"({"id":10,"symbol":"visor","name":"Visor","rarity":2},{"id":20,"symbol":"kit","name":"Kit","rarity":3}]}})"),
                              NetMsgResponse::New(nullptr));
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
        ClearLanguageTexts();
        GameUITest::TearDown();
    }
    Ref<CrewCardXL> Card(Screens::TileRefs refs = Screens::TileRefs::Full)
    {
        built = Screens::BuildCrewCardXL(Screens::ScreenStyle(), refs, MakeRect("canvas"));
        const Ref<CrewCardXL> card = built.root->GetComponent<CrewCardXL>();
        if (refs == Screens::TileRefs::Full)
        {
            card->xpTickClip = audio->Clip("tick", 0.2f);
            card->equipClip = audio->Clip("equip");
            card->rankUpClip = audio->Clip("rankUp");
            card->slotReturnClip = audio->Clip("return");
        }
        return card;
    }
    static Ref<SkillValue> Value(int32_t core, int32_t min, int32_t max)
    {
        Ref<SkillValue> value = ScriptRuntime::New<SkillValue>();
        value->core = core;
        value->min = min;
        value->max = max;
        return value;
    }
    void SetSkill(Skill skill, int32_t core, int32_t min = 0, int32_t max = 0)
    {
        crew->skills->set_Item(SkillUtil::ToString(skill), Value(core, min, max));
    }
    // Level 12 (of 40) of rarity 2 / 4 at 150 of 100..200, research 120 and command 300 (10-20),
    // equipment rank 1, nothing equipped.
    Ref<Crew> MakeCrew()
    {
        crew = ScriptRuntime::New<Crew>();
        crew->Init();
        crew->id = 7;
        crew->name = String("Ensign Vale");
        crew->flavor = String("Never late.");
        crew->level = 12;
        crew->maxLevel = 40;
        crew->rarity = 2;
        crew->maxRarity = 4;
        crew->xp = 150;
        crew->xpForCurrentLevel = 100;
        crew->xpForNextLevel = 200;
        crew->equipmentRank = 1;
        crew->skills = ScriptRuntime::New<Crew::SkillDictionary>();
        SetSkill(Skill::Research, 120);
        SetSkill(Skill::Leadership, 300, 10, 20);
        crew->equipment = ScriptRuntime::NewArray<int32_t>(4);
        return crew;
    }
    std::string Text(const std::string& name) const { return TextOf(built.Find(name)); }
    Ref<ReravUveruv::Transform> Slot(int i) const { return built.Find("slot." + std::to_string(i))->get_transform(); }
    std::vector<std::string> EffectTexts(const Ref<CrewCardXL>& card) const
    {
        std::vector<std::string> texts;
        for (int32_t i = 0; i < card->effectsParent->get_childCount(); ++i)
            texts.push_back(TextOf(card->effectsParent->GetChild(i)->get_gameObject()));
        return texts;
    }
    Ref<ReravUveruv::AudioSource> UISource() const { return UISoundMgr::get_instance()->uiSource; }
    Ref<ReravUveruv::AudioSource> PitchedSource() const { return UISoundMgr::get_instance()->pitchedSource; }

    Screens::BuiltScreen built;
    Ref<Crew> crew;
    std::unique_ptr<GameUITests::GameParticles> particles;
};

// [SECTION] Filling

TEST_F(CrewCardXLTest, FillsEverySkillInOrderWithItsRangeAndStepsTheRankPipsByTenOverTheirCount)
{
    const Ref<CrewCardXL> card = Card();
    MakeCrew()->equipmentRank = 5;
    card->set_crew(crew);
    EXPECT_EQ(Text("name"), "Ensign Vale");
    EXPECT_EQ(Text("flavor"), "Never late.");
    EXPECT_EQ(Text("xp.level"), "12");
    EXPECT_EQ(Text("xp.maxLevel"), "40");
    EXPECT_FLOAT_EQ(card->xpSlider->slider->get_value(), 0.5f);
    EXPECT_EQ(Text("xp.xp"), "50 / 100");
    // Ascending skill numbers, not strength: command (1) before research (2).
    EXPECT_EQ((*card->skillDisplays)[0]->skill, Skill::Leadership);
    EXPECT_EQ(Text("skill.0.value"), "300");
    EXPECT_EQ(Text("skill.0.max"), "20");
    EXPECT_EQ(Text("skill.0.min"), "10");
    EXPECT_EQ((*card->skillDisplays)[1]->skill, Skill::Research);
    EXPECT_TRUE((*card->skillDisplays)[0]->useFullSkillString);
    EXPECT_FALSE(built.Find("skill.2")->get_activeSelf()) << "two skills, three displays";
    EXPECT_EQ(card->DisplayForSkill(Skill::Research).Get(), (*card->skillDisplays)[1].Get());
    EXPECT_FALSE(card->DisplayForSkill(Skill::Healing));
    EXPECT_FALSE(built.Find("immortal")->get_activeSelf());

    // Five pips: step 2, so rank 5 shows pips 0, 1 and 2 (the small card's 8 / 5 would show all).
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(built.Find("pip." + std::to_string(j))->GetComponent<ReravUveruv::CanvasGroup>()->get_alpha(), j < 3 ? 1.0f : 0.0f)
            << j;

    crew->xp = crew->xpForCurrentLevel = crew->xpForNextLevel = 400;
    card->SetXPText();
    EXPECT_EQ(Text("xp.xp"), "MAX") << "at both bounds the fixed text replaces the numbers";
}

TEST_F(CrewCardXLTest, StatColoursFollowTheBonusType)
{
    const Color red(208.0f / 255, 68.0f / 255, 68.0f / 255, 1), blue(126.0f / 255, 177.0f / 255, 232.0f / 255, 1),
        amber(236.0f / 255, 165.0f / 255, 11.0f / 255, 1), grey(126.0f / 255, 126.0f / 255, 126.0f / 255, 1);
    const std::pair<int32_t, Color> cases[] = {{0, red}, {1, blue}, {2, amber}, {3, grey}, {-1, grey}, {99, grey}};
    for (const auto& [type, colour] : cases)
        EXPECT_TRUE(Near(CrewCardXL::SetStatColor(type), colour)) << type;
}

// [SECTION] Changes

TEST_F(CrewCardXLTest, AnExperienceOnlyChangeLoopsTheRisingTickAndFillsTheBar)
{
    const Ref<CrewCardXL> card = Card();
    card->set_crew(MakeCrew());
    (void)Tween::TakeStarted();
    crew->xp = 180;
    crew->Changed.Invoke();
    EXPECT_FALSE(card->get_updateSequence());
    ASSERT_TRUE(card->get_sliderSequence());
    EXPECT_EQ(GameAudio::ClipOf(PitchedSource()), "tick");
    EXPECT_TRUE(GameAudio::Loops(PitchedSource()));
    EXPECT_FLOAT_EQ(PitchedSource()->get_pitch(), 0.2f);
    bool glide = false;
    for (const Tween::TweenRef& tween : Tween::TakeStarted())
        if (tween->TargetId() == Tween::Tweens::IdOf(PitchedSource().Get()))
        {
            const auto* pitch = dynamic_cast<const Tween::Tweener<float>*>(tween.get());
            glide = pitch && pitch->EndValue() == 5.0f && tween->Duration() == 0.5;
        }
    EXPECT_TRUE(glide) << "the pitch rises to 5.0 over 0.5 s";
    RunFrames(2, kFrame);
    EXPECT_TRUE(PitchedSource()->get_isPlaying()) << "the loop runs while the bar fills";
    EXPECT_GT(PitchedSource()->get_pitch(), 0.2f);
    RunFrames(4, kFrame);
    EXPECT_NEAR(card->xpSlider->slider->get_value(), 0.8f, 1e-4f);
    EXPECT_FALSE(PitchedSource()->get_isPlaying()) << "the experience text stops the loop once the bar is full";
    EXPECT_EQ(Text("xp.xp"), "80 / 100");
    EXPECT_TRUE(EffectTexts(card).empty());
}

TEST_F(CrewCardXLTest, ALevelUpRaisingTwoSkillsAndARangeFloatsThreeTextsOneSecondApartAfterTheFlourish)
{
    const Ref<CrewCardXL> card = Card();
    card->set_crew(MakeCrew());
    crew->level = 13;
    crew->xp = 250;
    crew->xpForCurrentLevel = 200;
    crew->xpForNextLevel = 300;
    SetSkill(Skill::Leadership, 310, 12, 25);
    SetSkill(Skill::Research, 125);
    crew->Changed.Invoke();
    ASSERT_TRUE(card->get_updateSequence());
    EXPECT_EQ(EffectTexts(card), (std::vector<std::string>{"+10 Command", "+2/+5 CMD range", "+5 Science"}));

    // Each text's group starts at 0; record when each first shows.
    std::vector<double> shownAt(3, -1.0);
    double now = 0.0;
    bool sawValueBefore = false, sawValueAfter = false, particlesWithText = true;
    RunFrames(1, kFrame);
    now += kFrame;
    {
        const Ref<CrewUpgradeEffect> waiting = card->effectsParent->GetChild(2)->get_gameObject()->GetComponent<CrewUpgradeEffect>();
        EXPECT_FALSE(waiting->burstParticles->get_isPlaying()) << "stopped by the effect's first frame";
    }
    for (int frame = 0; frame < 160; ++frame)
    {
        RunFrames(1, kFrame);
        now += kFrame;
        for (int32_t i = 0; i < card->effectsParent->get_childCount() && i < 3; ++i)
            if (shownAt[size_t(i)] < 0 &&
                card->effectsParent->GetChild(i)->get_gameObject()->GetComponent<ReravUveruv::CanvasGroup>()->get_alpha() > 0.0f)
            {
                shownAt[size_t(i)] = now;
                const Ref<CrewUpgradeEffect> effect = card->effectsParent->GetChild(i)->get_gameObject()->GetComponent<CrewUpgradeEffect>();
                particlesWithText = particlesWithText && effect->burstParticles->get_isPlaying() && effect->glowParticles->get_isPlaying();
            }
        if (shownAt[0] > 0 && std::abs(now - (shownAt[0] + 1.9)) < kFrame / 2)
            sawValueBefore = Text("skill.0.value") == "300";
        if (shownAt[0] > 0 && std::abs(now - (shownAt[0] + 2.6)) < kFrame / 2)
            sawValueAfter = Text("skill.0.value") == "310";
    }
    // Bar 0.25 to full, 0.25 to the new fraction, then the flourish: pulse 0.5, banner 0.5 + 1.0 + 0.01.
    EXPECT_NEAR(shownAt[0], 2.51, 0.06);
    EXPECT_NEAR(shownAt[1] - shownAt[0], 1.0, 0.06);
    EXPECT_NEAR(shownAt[2] - shownAt[1], 1.0, 0.06);
    EXPECT_TRUE(particlesWithText) << "both particle systems play as a text fades in";
    EXPECT_TRUE(sawValueBefore && sawValueAfter) << "the command display animates after both of its texts, over 0.5 s";
    EXPECT_EQ(Text("xp.level"), "13");
    EXPECT_EQ(Text("skill.0.max"), "25");
    EXPECT_EQ(Text("skill.0.min"), "12");
    EXPECT_EQ(Text("skill.1.value"), "125");
    EXPECT_EQ(Text("xp.xp"), "50 / 100");
    EXPECT_EQ(card->effectsParent->get_childCount(), 0) << "the finished texts are cleared";
}

TEST_F(CrewCardXLTest, EquippingAnItemThatChangesNoSkillPlaysOnlyTheEquipSound)
{
    const Ref<CrewCardXL> card = Card();
    card->set_crew(MakeCrew());
    (*crew->equipment)[2] = 10;
    crew->Changed.Invoke();
    ASSERT_TRUE(card->get_updateSequence());
    EXPECT_EQ(card->get_updateSequence()->Duration(), 0.0) << "no effects sequence appended";
    EXPECT_TRUE(EffectTexts(card).empty());
    EXPECT_EQ(audio->Playing(UISource()), (std::vector<std::string>{"equip"}));

    (*crew->equipment)[3] = 20;
    SetSkill(Skill::Research, 140);
    crew->Changed.Invoke();
    EXPECT_EQ(EffectTexts(card), (std::vector<std::string>{"+20 Science"})) << "an item that raises a skill floats its text";

    RunFrames(30, kFrame);
    (*crew->equipment)[1] = 10;
    crew->equipmentRank = 2;
    crew->Changed.Invoke();
    EXPECT_EQ(audio->Playing(UISource()), (std::vector<std::string>{"equip"})) << "the first match only: no rank-up";
    RunFrames(6, kFrame);
    EXPECT_FLOAT_EQ(Slot(0)->get_localScale().x, 1.0f);
}

TEST_F(CrewCardXLTest, ARankUpFliesTheSlotsToThePortraitInTurnCountsTheCapAndReturnsThemWithFourSounds)
{
    const Ref<CrewCardXL> card = Card();
    card->set_crew(MakeCrew());
    RunFrames(1, kFrame);
    const Vector3 home = Slot(3)->get_localPosition();
    crew->equipmentRank = 2;
    crew->maxLevel = 50;
    crew->Changed.Invoke();
    EXPECT_EQ(audio->Playing(UISource()), (std::vector<std::string>{"rankUp"}));
    RunFrames(6, kFrame); // 0.3 s
    EXPECT_NEAR(Slot(0)->get_localScale().x, 0.0f, 1e-4f) << "the first slot flew over 0.25 s";
    const Vector3 portrait = built.Find("fullBody")->get_transform()->get_position();
    EXPECT_NEAR(Slot(0)->get_position().x, portrait.x, 1e-3f) << "onto the portrait";
    EXPECT_NEAR(Slot(0)->get_position().y, portrait.y, 1e-3f);
    EXPECT_GT(Slot(1)->get_localScale().x, 0.0f);
    EXPECT_FLOAT_EQ(Slot(3)->get_localScale().x, 1.0f) << "the fourth starts at 0.75 s";
    RunFrames(10, kFrame); // 0.8 s
    EXPECT_LT(Slot(3)->get_localScale().x, 1.0f);
    RunFrames(6, kFrame); // 1.1 s: the cap counts
    const int32_t counting = card->xpSlider->get_MaxLevel();
    EXPECT_GT(counting, 40);
    EXPECT_LT(counting, 50);
    EXPECT_EQ(audio->Playing(UISource()), std::vector<std::string>{}) << "no return before the end";
    const Ref<ReravUveruv::CanvasGroup> border = built.Find("pip.1")->GetComponent<ReravUveruv::CanvasGroup>();
    EXPECT_EQ(border->get_alpha(), 0.0f);
    RunFrames(30, kFrame); // 2.6 s
    EXPECT_EQ(Text("xp.maxLevel"), "50");
    EXPECT_EQ(border->get_alpha(), 1.0f) << "the new rank border faded in";
    EXPECT_EQ(audio->Playing(UISource()), (std::vector<std::string>{"return", "return", "return", "return"}));
    EXPECT_EQ(Slot(3)->get_localPosition().x, home.x);
    EXPECT_EQ(Slot(3)->get_localPosition().y, home.y);
    EXPECT_FLOAT_EQ(Slot(3)->get_localScale().x, 1.0f);
}

TEST_F(CrewCardXLTest, ReachingImmortalWithALevelUpRunsTheMomentAndTheLevelUp)
{
    const Ref<CrewCardXL> card = Card();
    MakeCrew()->level = 99;
    crew->rarity = crew->maxRarity;
    for (size_t i = 0; i < 4; ++i)
        (*crew->equipment)[i] = i % 2 == 0 ? 10 : 20;
    card->set_crew(crew);
    crew->level = 100;
    crew->Changed.Invoke();
    EXPECT_TRUE(card->detailEffects->get_sequence()) << "the immortal moment started";
    RunFrames(60, kFrame);
    EXPECT_EQ(Text("xp.level"), "100");
}

// [SECTION] Binding and lifetime

TEST_F(CrewCardXLTest, OnlyAChangeAgainstABaselineAnimatesAndARunningRankUpCompletesWhenTheCardIsDisabledOrRebound)
{
    const Ref<CrewCardXL> card = Card();
    card->set_crew(MakeCrew());
    crew->equipmentRank = 2;
    crew->Changed.Invoke();
    RunFrames(3, kFrame);
    EXPECT_LT(Slot(0)->get_localScale().x, 1.0f);
    const Ref<Crew> first = crew;
    card->set_crew(MakeCrew()); // another crew member: the rank-up completes, the slots come home
    EXPECT_FLOAT_EQ(Slot(0)->get_localScale().x, 1.0f);
    EXPECT_FALSE(card->get_updateSequence());
    first->level = 30;
    first->Changed.Invoke();
    EXPECT_FALSE(card->get_updateSequence()) << "the old crew member no longer reaches the card";

    card->get_gameObject()->SetActive(false);
    crew->level = 13;
    crew->Changed.Invoke();
    EXPECT_FALSE(card->get_updateSequence()) << "a disabled card ignores changes";
    EXPECT_EQ(Text("xp.level"), "12");
    card->get_gameObject()->SetActive(true);
    EXPECT_EQ(Text("xp.level"), "13") << "enabled again, it shows the present look";
    crew->equipmentRank = 2;
    crew->Changed.Invoke();
    EXPECT_TRUE(card->get_updateSequence()) << "and animates from it";
}

TEST_F(CrewCardXLTest, ACardDestroyedInsideATweenCallbackMidAnimationIsNotTouchedAgain)
{
    const Ref<CrewCardXL> card = Card();
    card->set_crew(MakeCrew());
    crew->level = 13;
    SetSkill(Skill::Research, 125);
    crew->Changed.Invoke();
    const Ref<ReravUveruv::GameObject> root = built.root;
    Tween::Tweens::To([] { return 0.0f; }, [](float) {}, 1.0f, 0.4f)->OnComplete([root] { ReravUveruv::Object::DestroyImmediate(root); });
    RunFrames(120, kFrame);
    EXPECT_FALSE(IsLiveObject(card.Get()));
    crew->equipmentRank = 3;
    crew->Changed.Invoke();
    RunFrames(40, kFrame);

    // The same from inside one of the card's own sequences: the rank-up's first fly.
    const Ref<CrewCardXL> second = Card();
    second->set_crew(MakeCrew());
    crew->equipmentRank = 2;
    crew->Changed.Invoke();
    const Ref<ReravUveruv::GameObject> secondRoot = built.root;
    Tween::Tweens::To([] { return 0.0f; }, [](float) {}, 1.0f, 0.25f)->OnComplete([secondRoot] {
        ReravUveruv::Object::DestroyImmediate(secondRoot);
    });
    RunFrames(80, kFrame);
    EXPECT_FALSE(IsLiveObject(second.Get()));
}

TEST_F(CrewCardXLTest, ACardKeepsItsLastLookWhenTheCrewIsDeletedAndShowsEmptyRowsForMissingParts)
{
    const Ref<CrewCardXL> card = Card();
    card->set_crew(MakeCrew());
    crew = nullptr;
    RunFrames(1, kFrame); // the last reference is gone at the frame's safe point
    EXPECT_FALSE(card->get_crew());
    card->UpdateUI();
    card->OnCrewChanged();
    card->SetEquipment();
    card->SetXPText();
    card->ResetEquipmentSlots();
    card->set_crew(nullptr);
    EXPECT_EQ(Text("name"), "Ensign Vale");
    EXPECT_EQ(Text("skill.0.value"), "300");

    MakeCrew()->skills = nullptr;
    crew->traits = nullptr;
    crew->equipmentSlots = nullptr;
    crew->equipment = nullptr;
    crew->name = String();
    crew->flavor = String();
    card->set_crew(crew);
    EXPECT_EQ(Text("name"), "");
    EXPECT_EQ(Text("flavor"), "");
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(built.Find("skill." + std::to_string(i))->get_activeSelf()) << i;
    crew->level = 13;
    crew->Changed.Invoke();
    RunFrames(80, kFrame);
    EXPECT_EQ(Text("xp.level"), "13");
}

TEST_F(CrewCardXLTest, ABareCardRunsEveryOperation)
{
    const Ref<CrewCardXL> card = Card(Screens::TileRefs::Bare);
    card->set_crew(nullptr);
    card->set_crew(MakeCrew());
    crew->xp = 170;
    crew->Changed.Invoke();
    crew->level = 13;
    SetSkill(Skill::Research, 200);
    crew->Changed.Invoke();
    (*crew->equipment)[0] = 3;
    crew->Changed.Invoke();
    crew->equipmentRank = 4;
    crew->Changed.Invoke();
    crew->level = 100;
    crew->rarity = crew->maxRarity;
    for (size_t i = 0; i < 4; ++i)
        (*crew->equipment)[i] = 9;
    crew->Changed.Invoke();
    RunFrames(100, kFrame);
    card->UpdateUI();
    card->SetEquipment();
    card->ResetEquipmentSlots();
    EXPECT_FALSE(card->DisplayForSkill(Skill::Research));
    card->get_gameObject()->SetActive(false);
    card->get_gameObject()->SetActive(true);
    EXPECT_EQ(card->get_crew(), crew) << "the bare card keeps its crew through every operation";
}
} // namespace
} // namespace GameTests
