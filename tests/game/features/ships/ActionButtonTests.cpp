// The battle screens' action button bound to the action states of a battle unit, on the UI
// harness: its modes, charge phases, uses, ability readiness, the bonus's flight and the punches.
#include "tests/game/features/ships/BattleWidgetTestSupport.h"

#include "game/features/ships/ActionPreview.h"
#include "game/features/ships/ShipBattleActionButton.h"
#include "game/ui/screens/TileScreens.h"
#include "game/ui/widgets/PointerRelays.h"

#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Transform.h"

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using Game::ActionMode;
using Game::ShipBattleActionButton;
using ReravUveruv::Color;
using ReravUveruv::Vector3;

class ActionButtonTest : public BattleWidgetTest
{
protected:
    Ref<ShipBattleActionButton> Button(Game::Screens::TileRefs refs = Game::Screens::TileRefs::Full)
    {
        built = Game::Screens::BuildActionButton(Game::Screens::ScreenStyle(), refs, MakeRect("canvas"));
        const Ref<ShipBattleActionButton> button = built.root->GetComponent<ShipBattleActionButton>();
        if (button->statParticles)
            for (size_t i = 0; i < 3; ++i)
            {
                (*button->statParticles)[i]->color = kStatColors[i];
                (*button->statParticles)[i]->material = ReravUveruv::Material::New(UIMaterial());
            }
        button->inactiveMaterial = ReravUveruv::Material::New(UIMaterial());
        Quiet(built.root);
        RunFrames(1); // Start: the particle instances and the long press
        return button;
    }
    // A unit with the actions; the button bound to the first.
    Game::ShipBattleUnit& Bind(const Ref<ShipBattleActionButton>& button, std::initializer_list<Ref<Game::UnitAction>> actions)
    {
        Ref<Game::UnitSpec> spec = MakeSpec(1000, 1000);
        spec->actions = ArrayOf<Ref<Game::UnitAction>>(actions);
        Game::ShipBattleUnit& unit = MakeUnit(spec);
        button->Set(&unit.actions[0], &unit);
        return unit;
    }
    // Frames until the first action is in the mode (at most 10 s).
    void FramesUntil(const Game::ShipBattleUnit& unit, ActionMode mode, size_t index = 0)
    {
        for (int i = 0; i < 500 && unit.actions[index].Mode() != mode; ++i)
            Frames(1);
        ASSERT_EQ(unit.actions[index].Mode(), mode);
        Frames(1); // the button's Update sees it
    }
    bool Playing(const char* name) const { return built.Find(name)->GetComponent<ReravUveruv::ParticleSystem>()->get_isPlaying(); }
    float Fill(const char* name) const { return built.Find(name)->GetComponent<ReravUveruv::UI::Image>()->get_fillAmount(); }

    const Color kStatColors[3] = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)};
    const Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};
};

TEST_F(ActionButtonTest, EachModeSetsColoursGroupsParticlesAndTheButton)
{
    const Ref<ShipBattleActionButton> button = Button();
    Game::ShipBattleUnit& unit = Bind(button, {MakeAction(4.0f, 1.0f, 2.0f, Game::CondensedStatType::Evasion, 3)});
    Tween::TakeStarted();
    Frames(1);
    // Cooling down (the initial cooldown): grey, inactive material, not interactable.
    EXPECT_EQ(button->frameTint->get_color(), kGrey);
    EXPECT_EQ(button->halfTint->get_color(), Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(button->styledGraphic->get_material(), button->inactiveMaterial);
    EXPECT_FALSE(button->button->get_interactable());
    EXPECT_EQ(button->cooldownGroup->get_alpha(), 1.0f);
    EXPECT_EQ(button->idleGroup->get_alpha(), 1.0f);
    EXPECT_EQ(button->activeGroup->get_alpha(), 0.0f);
    EXPECT_TRUE(button->cooldownParticles->get_isPlaying());

    FramesUntil(unit, ActionMode::Charged);
    EXPECT_EQ(button->frameTint->get_color(), kStatColors[1]);
    EXPECT_EQ(button->halfTint->get_color(), Color(0, 1, 0, 0.5f));
    EXPECT_EQ(button->styledGraphic->get_material(), (*button->statParticles)[1]->material);
    EXPECT_TRUE(button->button->get_interactable());
    EXPECT_EQ(button->cooldownGroup->get_alpha(), 0.0f);
    EXPECT_FALSE(button->cooldownParticles->get_isPlaying());
    const auto punches = TakePunches();
    ASSERT_FALSE(punches.empty());
    ExpectPunch(punches.back(), Vector3(0.4f, 0.4f, 0.4f), 0.2f, 10, 1.0f, Tween::Ease::OutSine);
    EXPECT_EQ(punches.back()->TargetId(), button->get_transform()->GetInstanceID());

    unit.StartAction(0);
    Frames(1);
    EXPECT_FALSE(button->button->get_interactable());
    EXPECT_EQ(button->activeGroup->get_alpha(), 1.0f);
    EXPECT_EQ(button->idleGroup->get_alpha(), 0.0f);
    EXPECT_EQ(button->cooldownFill->get_fillAmount(), 1.0f);
    EXPECT_TRUE(button->activeParticles->get_isPlaying());
    EXPECT_EQ(TextOf(built.Find("seconds")), "1s");

    // Cooling down: the fill is the remaining fraction of the cooldown.
    FramesUntil(unit, ActionMode::CoolingDown);
    EXPECT_FALSE(button->activeParticles->get_isPlaying());
    EXPECT_NEAR(button->cooldownFill->get_fillAmount(), 1.0f, 0.02f);
    Frames(100); // 2 of the 4 s
    EXPECT_NEAR(button->cooldownFill->get_fillAmount(), unit.actions[0].TimeRemaining() / 4.0f, 1e-5f);
    EXPECT_NEAR(button->cooldownFill->get_fillAmount(), 0.5f, 0.02f);

    // Within a thousandth of the whole cooldown the fill shows full.
    Game::ShipBattleUnit& slow = Bind(button, {MakeAction(100.0f, 100.0f, 1.0f)});
    Frames(2);
    ASSERT_GT(slow.actions[0].TimeRemaining() / 100.0f, 0.999f);
    EXPECT_EQ(button->cooldownFill->get_fillAmount(), 1.0f);
}

TEST_F(ActionButtonTest, ChargePhasesFillTheirSlotsAndUsingTheActionEmptiesThem)
{
    const Ref<ShipBattleActionButton> button = Button();
    Ref<Game::UnitAction> action = MakeAction(5.0f, 0.0f, 1.0f);
    action->chargePhases = ArrayOf<Ref<Game::ChargePhase>>({MakePhase(1), MakePhase(1), MakePhase(2)});
    Game::ShipBattleUnit& unit = Bind(button, {action});
    EXPECT_EQ(button->chargeGroup->get_alpha(), 1.0f);
    for (const char* slot : {"slot.0", "slot.1", "slot.2"})
        EXPECT_TRUE(built.Find(slot)->get_activeSelf()) << slot;

    Frames(3);
    ASSERT_EQ(unit.actions[0].Mode(), ActionMode::Charging);
    for (int i = 0; i < 200 && unit.actions[0].ChargePhase() < 2; ++i)
        Frames(1);
    ASSERT_EQ(unit.actions[0].ChargePhase(), 2);
    Frames(50); // half of the third phase's 2 s
    EXPECT_EQ(Fill("slot.0.fill"), 1.0f);
    EXPECT_EQ(Fill("slot.1.fill"), 1.0f);
    EXPECT_GT(Fill("slot.2.fill"), 0.3f);
    EXPECT_LT(Fill("slot.2.fill"), 0.7f);
    EXPECT_EQ(TextOf(built.Find("chargeCount")), "2");

    // A charging action starts like a charged one; the flight empties every slot.
    EXPECT_TRUE(button->button->get_interactable());
    unit.StartAction(0);
    button->AnimateStats(Vector3(50, 50, 0), [] {});
    for (const char* fill : {"slot.0.fill", "slot.1.fill", "slot.2.fill"})
        EXPECT_EQ(Fill(fill), 0.0f) << fill;
}

TEST_F(ActionButtonTest, UsePipsLoseTheirEffectAsTheUsesGoAndTheLastUseGreysForGood)
{
    const Ref<ShipBattleActionButton> button = Button();
    Ref<Game::UnitAction> action = MakeAction(0.5f, 0.0f, 0.5f);
    action->limit = 2;
    Game::ShipBattleUnit& unit = Bind(button, {action});
    EXPECT_TRUE(built.Find("pip.0")->get_activeSelf());
    EXPECT_TRUE(built.Find("pip.1")->get_activeSelf());
    EXPECT_FALSE(built.Find("pip.2")->get_activeSelf());
    EXPECT_EQ(button->usesGroup->get_alpha(), 1.0f);
    for (const char* pip : {"pip.0.particles", "pip.1.particles"})
        built.Find(pip)->GetComponent<ReravUveruv::ParticleSystem>()->Play();

    FramesUntil(unit, ActionMode::Charged);
    unit.StartAction(0);
    Frames(1);
    // One use left: the pip past it loses its effect and stays visible.
    EXPECT_TRUE(Playing("pip.0.particles"));
    EXPECT_FALSE(Playing("pip.1.particles"));
    EXPECT_TRUE(built.Find("pip.1")->get_activeSelf());

    FramesUntil(unit, ActionMode::Charged);
    unit.StartAction(0);
    Frames(1);
    EXPECT_FALSE(Playing("pip.0.particles"));
    FramesUntil(unit, ActionMode::UsedUp);
    Frames(100);
    EXPECT_EQ(unit.actions[0].Mode(), ActionMode::UsedUp);
    EXPECT_EQ(button->frameTint->get_color(), kGrey);
    EXPECT_EQ(button->styledGraphic->get_material(), button->inactiveMaterial);
    EXPECT_FALSE(button->button->get_interactable());
    EXPECT_EQ(button->cooldownGroup->get_alpha(), 0.0f);

    // An unlimited action hides the uses.
    Bind(button, {MakeAction(1.0f, 0.0f, 1.0f)});
    EXPECT_EQ(button->usesGroup->get_alpha(), 0.0f);
    EXPECT_FALSE(built.Find("pip.0")->get_activeSelf());
}

TEST_F(ActionButtonTest, AbilityReadinessFollowsStatusesOnlyWhileReady)
{
    const Ref<ShipBattleActionButton> button = Button();
    // The second action grants status 1 while active; the first's ability needs it.
    Ref<Game::UnitAction> boosted = MakeAction(10.0f, 0.0f, 1.0f, Game::CondensedStatType::Attack, 2);
    boosted->ability = MakeAbility(Game::AbilityType::BonusBoost, 5, 1);
    Ref<Game::UnitAction> granting = MakeAction(1.0f, 0.0f, 0.5f);
    granting->status = 1;
    Game::ShipBattleUnit& unit = Bind(button, {boosted, granting});
    FramesUntil(unit, ActionMode::Charged);
    EXPECT_FALSE(button->abilityReadyParticles->get_isPlaying());
    const std::string plain = TextOf(built.Find("bonus.value"));
    EXPECT_EQ(plain, std::to_string(unit.CondensedWithBonus(Game::CondensedStatType::Attack, 2)));

    unit.StartAction(1);
    Frames(1);
    EXPECT_TRUE(button->abilityWillFire);
    EXPECT_TRUE(button->abilityReadyParticles->get_isPlaying());
    EXPECT_EQ(TextOf(built.Find("bonus.value")), std::to_string(unit.CondensedWithBonus(Game::CondensedStatType::Attack, 7)))
        << "the stat with the bonus the action would give now";
    FramesUntil(unit, ActionMode::CoolingDown, 1);
    EXPECT_FALSE(button->abilityReadyParticles->get_isPlaying());

    // While the first action runs, a status change leaves the particles off.
    FramesUntil(unit, ActionMode::Charged, 1);
    unit.StartAction(0);
    Frames(1);
    unit.StartAction(1);
    Frames(1);
    EXPECT_TRUE(button->abilityWillFire);
    EXPECT_FALSE(button->abilityReadyParticles->get_isPlaying());
}

TEST_F(ActionButtonTest, RebindingToTheSameStatTypeKeepsTheActiveEffect)
{
    const Ref<ShipBattleActionButton> button = Button();
    Bind(button, {MakeAction(1.0f, 0.0f, 1.0f, Game::CondensedStatType::Accuracy)});
    const Ref<ReravUveruv::ParticleSystem> effect = button->activeParticles;
    ASSERT_TRUE(effect);
    Bind(button, {MakeAction(2.0f, 0.0f, 1.0f, Game::CondensedStatType::Accuracy)});
    EXPECT_EQ(button->activeParticles, effect);
    Bind(button, {MakeAction(2.0f, 0.0f, 1.0f, Game::CondensedStatType::Attack)});
    EXPECT_NE(button->activeParticles, effect);
    EXPECT_EQ(button->activeParticlesType, 0);
    button->Clear();
    EXPECT_EQ(button->lastMode, -1);
    EXPECT_FALSE(button->get_Action());
}

TEST_F(ActionButtonTest, ThePlayersUseFliesTheBonusAndTheEnemysPunches)
{
    const Ref<ShipBattleActionButton> button = Button();
    Game::ShipBattleUnit& unit = Bind(button, {MakeAction(1.0f, 0.0f, 3.0f, Game::CondensedStatType::Evasion, 4)});
    FramesUntil(unit, ActionMode::Charged);
    const Ref<ReravUveruv::Transform> label = button->flyingLabel->get_transform();
    const Vector3 home = label->get_position();
    unit.StartAction(0);
    Tween::TakeStarted();
    int done = 0;
    button->AnimateStats(home + Vector3(100, 0, 0), [&done] { ++done; });
    const std::vector<Tween::TweenRef> started = Tween::TakeStarted();
    ASSERT_EQ(started.size(), 3u);
    auto punch = std::dynamic_pointer_cast<Tween::Tweener<Vector3>>(started[0]);
    ExpectPunch(punch, Vector3(0.8f, 0.8f, 0.8f), 0.2f, 10, 1.0f, Tween::Ease::InSine);
    EXPECT_FLOAT_EQ(started[1]->Delay(), 0.25f) << "the fade in";
    EXPECT_FLOAT_EQ(float(started[1]->Duration()), 0.2f);
    EXPECT_EQ(started[1]->GetEase(), Tween::Ease::OutSine);
    EXPECT_FLOAT_EQ(started[2]->Delay(), 0.45f) << "the flight";
    EXPECT_FLOAT_EQ(float(started[2]->Duration()), 0.5f);
    EXPECT_EQ(started[2]->GetEase(), Tween::Ease::OutSine);
    EXPECT_EQ(TextOf(built.Find("flying.value")), std::to_string(unit.CondensedWithBonus(Game::CondensedStatType::Evasion, 4)));

    Frames(23); // 0.46 s
    EXPECT_EQ(button->flyingLabelGroup->get_alpha(), 1.0f);
    EXPECT_EQ(done, 0);
    Frames(25); // 0.96 s: arrived
    EXPECT_EQ(done, 1) << "called on arrival";
    EXPECT_EQ(label->get_position(), home + Vector3(100, 0, 0));
    const std::vector<Tween::TweenRef> after = Tween::TakeStarted();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_FLOAT_EQ(float(after[0]->Duration()), 0.1f) << "the fade out";
    EXPECT_EQ(after[0]->GetEase(), Tween::Ease::InSine);
    EXPECT_FLOAT_EQ(after[1]->Delay(), 0.5f) << "home after 0.5 s";
    EXPECT_FLOAT_EQ(float(after[1]->Duration()), 0.1f);
    Frames(40);
    EXPECT_EQ(button->flyingLabelGroup->get_alpha(), 0.0f);
    EXPECT_EQ(label->get_position(), home);
    EXPECT_EQ(done, 1);

    button->AnimateEnemyAction();
    const auto enemy = TakePunches();
    ASSERT_EQ(enemy.size(), 1u);
    ExpectPunch(enemy[0], Vector3(0.8f, 0.8f, 0.8f), 0.8f, 0, 0.0f, Tween::Ease::InSine);
}

TEST_F(ActionButtonTest, ALongPressOpensThePreviewWithTheStatColour)
{
    const Ref<ShipBattleActionButton> button = Button();
    const auto popupScreen = Game::Screens::BuildActionPreviewPopup(Game::Screens::ScreenStyle(), Game::Screens::TileRefs::Full);
    const Ref<Game::ActionPreviewPopup> popup = popupScreen.root->GetComponent<Game::ActionPreviewPopup>();
    Game::ShipBattleUnit& unit = Bind(button, {MakeAction(1.0f, 0.0f, 1.0f, Game::CondensedStatType::Accuracy)});
    const Ref<Game::LongPressEventTrigger> trigger = built.root->GetComponent<Game::LongPressEventTrigger>();
    trigger->onLongPress->Invoke();
    EXPECT_TRUE(popup->get_Entered());
    EXPECT_EQ(popup->currentAction, unit.actions[0].Action());
    EXPECT_EQ(popup->descriptionText->get_color(), kStatColors[2]);
    trigger->onLongPressEnd->Invoke();
    EXPECT_FALSE(popup->get_Entered());
}

// Every part keeps inside the button's square, and its texts and marks keep apart: the bonus tag,
// the engaged seconds, the charge count, the pips and the charge slots.
TEST_F(ActionButtonTest, ItsTextsAndMarksTakeSeparatePlacesInsideTheButton)
{
    Button();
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
    std::vector<Box> parts = {box("bonus"), box("seconds"), box("chargeCount")};
    for (int i = 0; i < 3; ++i)
        parts.push_back(box("pip." + std::to_string(i)));
    for (int i = 0; i < 3; ++i)
        parts.push_back(box("slot." + std::to_string(i)));
    for (const char* inside : {"flying", "shipIcon", "crewIcon", "frame", "extraTint", "styled"})
    {
        const Box a = box(inside);
        EXPECT_TRUE(a.left >= outer.left - 0.01f && a.right <= outer.right + 0.01f && a.bottom >= outer.bottom - 0.01f &&
                    a.top <= outer.top + 0.01f)
            << a.name << " inside the button";
    }
    for (size_t i = 0; i < parts.size(); ++i)
    {
        const Box& a = parts[i];
        EXPECT_TRUE(a.left >= outer.left - 0.01f && a.right <= outer.right + 0.01f && a.bottom >= outer.bottom - 0.01f &&
                    a.top <= outer.top + 0.01f)
            << a.name << " inside the button";
        for (size_t j = i + 1; j < parts.size(); ++j)
        {
            const Box& b = parts[j];
            EXPECT_TRUE(a.right <= b.left + 0.01f || b.right <= a.left + 0.01f || a.top <= b.bottom + 0.01f || b.top <= a.bottom + 0.01f)
                << a.name << " overlaps " << b.name;
        }
    }
}

TEST_F(ActionButtonTest, ABareButtonRunsEveryOperation)
{
    const Ref<ShipBattleActionButton> button = Button(Game::Screens::TileRefs::Bare);
    Ref<Game::UnitAction> action = MakeAction(0.5f, 0.0f, 0.5f);
    action->limit = 1;
    action->chargePhases = ArrayOf<Ref<Game::ChargePhase>>({MakePhase(1)});
    Game::ShipBattleUnit& unit = Bind(button, {action});
    FramesUntil(unit, ActionMode::Charged);
    unit.StartAction(0);
    int done = 0;
    button->AnimateStats(Vector3(), [&done] { ++done; });
    EXPECT_EQ(done, 1) << "no flying label: done at once";
    button->AnimateEnemyAction();
    button->ShowInfo();
    button->HideInfo();
    Frames(100);
    EXPECT_EQ(unit.actions[0].Mode(), ActionMode::UsedUp);
    button->Set(nullptr, &unit);
    EXPECT_FALSE(button->get_Action());
    Frames(2);
}
} // namespace
} // namespace GameTests
