// The action tiles, stat labels, ability line and popover, and the action preview with its
// embedded info, on the UI harness, built by their screen builders with every optional reference
// and with none.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/kit/ui/GameParticles.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "tests/game/features/items/ItemsTestSupport.h"

#include "game/core/serialize/SerializedEnum.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/features/ships/ActionPreview.h"
#include "game/features/ships/ShipBattleWidgets.h"
#include "game/features/ships/ShipBattlePanel.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/screens/TileScreens.h"
#include "game/ui/widgets/PointerRelays.h"
#include "game/util/UIColor.h"
#include "game/util/UIExtensions.h"

#include "Runtime/ScriptApi/Material.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using ReravUveruv::Color;
using ReravUveruv::Vector3;

class ActionWidgetTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        particles = std::make_unique<GameUITests::GameParticles>();
        SetLanguageText("battle_stat_attack", "Attack");
        SetLanguageText("battle_stat_evasion", "Evasion");
        SetLanguageText("battle_stat_accuracy", "Accuracy");
        SetLanguageText("ability_bonus_boost", "{0} boost {1}");
        SetLanguageText("ability_type_1", "Extra shot {0}");
        SetLanguageText("action_charge_label", "Charge ");
        SetLanguageText("action_crew_intro", "Crew:");
        SetLanguageText("action_crew_missing_skill", " lacks ");
        SetLanguageText("action_crew_missing_skill_name", "{0}");
        SetLanguageText("action_crew_crit_bonus", "Crit bonus");
        SetLanguageText("action_crew_crit_chance", "Crit chance");
        SetLanguageText("action_crew_no_ship_bonus", "No ship bonus");
        Tween::RecordStarted(true);
    }
    void TearDown() override
    {
        built = Screens::BuiltScreen();
        account = nullptr;
        Tween::RecordStarted(false);
        ObjectApiTests::DestroyAllGameObjects();
        particles.reset();
        GameUITest::TearDown();
    }
    static Ref<UnitAction> MakeAction(int32_t crewId, CondensedStatType type, int32_t bonus)
    {
        Ref<UnitAction> action = ScriptRuntime::New<UnitAction>();
        action->name = String("Strike");
        action->crewId = crewId;
        action->bonusType = type;
        action->bonusAmount = bonus;
        action->icon = ImageRef::New(String("actions/strike"));
        return action;
    }
    static Ref<Ability> MakeAbility(AbilityType type, int32_t amount, int32_t status = 0)
    {
        Ref<Ability> ability = ScriptRuntime::New<Ability>();
        ability->type = type;
        ability->amount = amount;
        ability->status = status;
        return ability;
    }
    static std::string Path(const Ref<ImageRef>& ref) { return ref ? ref->path.ToUTF8() : std::string(); }
    std::string Text(const char* name) const { return TextOf(built.Find(name)); }
    bool Active(const char* name) const { return built.Find(name)->get_activeSelf(); }
    // A captain whose crew member 7 has the skills and the ship bonus given.
    void CaptainWithCrew(const std::vector<std::pair<Skill, int32_t>>& skills, int32_t accuracy, int32_t critBonus, int32_t critChance,
                         int32_t evasion)
    {
        account = FileAccount();
        account->character->crew = ScriptRuntime::New<ScriptRuntime::List<Ref<OwnedCrew>>>();
        const Ref<OwnedCrew> member = MakeCrew("ensign", skills);
        member->id = 7;
        member->shipBonus = ScriptRuntime::New<CrewShipBonus>();
        member->shipBonus->accuracy = accuracy;
        member->shipBonus->critBonus = critBonus;
        member->shipBonus->critChance = critChance;
        member->shipBonus->evasion = evasion;
        account->character->crew->Add(member);
    }

    Screens::BuiltScreen built;
    Ref<Account> account;
    std::unique_ptr<GameUITests::GameParticles> particles;
};

// [SECTION] Stat labels and the icon tables

TEST_F(ActionWidgetTest, TheIconTableMapsCondensedAndRawTypesAndStatuses)
{
    const std::vector<std::pair<int32_t, int32_t>> condensed = {{0, 1}, {1, 2}, {2, 0}, {3, 3}, {-1, 3}};
    for (const auto& [type, entry] : condensed)
        EXPECT_EQ(BattleStat::IconEntry(CondensedStatType(type)), entry) << "condensed " << type;
    const std::vector<std::pair<int32_t, int32_t>> raw = {{1, 9}, {2, 7}, {3, 1}, {4, 2}, {5, 0}, {6, 6},
                                                          {7, 5}, {8, 4}, {9, 8}, {0, 3}, {10, 3}};
    for (const auto& [type, entry] : raw)
        EXPECT_EQ(BattleStat::IconEntry(ShipStatType(type)), entry) << "raw " << type;
    EXPECT_TRUE(ImageRef::Equivalent(BattleStat::ImageRefForType(CondensedStatType::Attack), BattleStat::ImageRefForType(ShipStatType::Attack)))
        << "one entry, one image";
    EXPECT_EQ(Path(ShipBattleStatusIcon::GetIconRef(1)), "ui/common/status_crit_boost");
    EXPECT_EQ(Path(ShipBattleStatusIcon::GetIconRef(2)), "ui/common/status_cloaked");
    EXPECT_EQ(Path(ShipBattleStatusIcon::GetIconRef(4)), "ui/common/status_boarding");
    EXPECT_EQ(Path(ShipBattleStatusIcon::GetIconRef(8)), "ui/common/status_default");
}

TEST_F(ActionWidgetTest, ABonusReadsAsATotalOfItsBaseOrWithThePrefix)
{
    built = Screens::BuildActionDisplay(Screens::ScreenStyle(), Screens::TileRefs::Full, MakeRect("canvas"));
    const Ref<BattleStat> stat = built.root->GetComponent<ShipBattleActionDisplay>()->bonusStat;
    const Ref<OpponentInfo> opponent = ScriptRuntime::New<OpponentInfo>();
    stat->Set(CondensedStatType::Evasion, 2, true, opponent.Get());
    EXPECT_EQ(Text("bonus.value"), std::to_string(opponent->CondensedWithBonus(CondensedStatType::Evasion, 2)));
    EXPECT_EQ(Path(stat->icon->get_ImageRef()), Path(BattleStat::IconAt(2)));
    stat->Set(CondensedStatType::Evasion, 2, false, opponent.Get());
    EXPECT_EQ(Text("bonus.value"), "+2");
    stat->Set(CondensedStatType::Attack, 4, true, nullptr);
    EXPECT_EQ(Text("bonus.value"), "4") << "no base: the value itself";
    stat->Set(ShipStatType::Hull, 900, false, false);
    EXPECT_EQ(Text("bonus.value"), "900");
    EXPECT_FALSE(stat->icon->get_gameObject()->get_activeSelf()) << "a raw number shows no icon";
    EXPECT_EQ(BattleStat::NameForStat(CondensedStatType(5)).ToUTF8(), "?");
}

// [SECTION] The action tile

TEST_F(ActionWidgetTest, ACrewActionShowsTheCrewIconAndAShipActionTheShipIcon)
{
    built = Screens::BuildActionDisplay(Screens::ScreenStyle(), Screens::TileRefs::Full, MakeRect("canvas"));
    const Ref<ShipBattleActionDisplay> tile = built.root->GetComponent<ShipBattleActionDisplay>();
    tile->statDisplays = ScriptRuntime::NewArray<Ref<StatDisplay>>(3);
    for (size_t i = 0; i < 3; ++i)
    {
        (*tile->statDisplays)[i] = ScriptRuntime::New<StatDisplay>();
        (*tile->statDisplays)[i]->color = UIColor::rarityColors()[i];
    }
    tile->Set(MakeAction(3, CondensedStatType::Evasion, 2), false, nullptr);
    EXPECT_TRUE(Active("crewIcon"));
    EXPECT_FALSE(Active("shipIcon"));
    EXPECT_EQ(Path(tile->crewIcon->get_ImageRef()), "actions/strike");
    EXPECT_EQ(tile->tintGraphic->get_color(), UIColor::rarityColors()[1]);
    EXPECT_FALSE(Active("emptyMarker"));
    EXPECT_EQ(tile->filledGroup->get_alpha(), 1.0f);
    EXPECT_EQ(tile->emptyGroup->get_alpha(), 0.0f);
    tile->Set(MakeAction(0, CondensedStatType::Attack, 1), false, nullptr);
    EXPECT_TRUE(Active("shipIcon"));
    EXPECT_FALSE(Active("crewIcon"));

    const Ref<ReravUveruv::Material> before = tile->styledGraphic->get_material();
    tile->Set(nullptr, false, nullptr);
    EXPECT_EQ(tile->styledGraphic->get_material(), before) << "without a fourth entry the material stays";
    EXPECT_FALSE(Active("shipIcon"));
    EXPECT_FALSE(tile->shipIcon->get_ImageRef());
    EXPECT_TRUE(Active("emptyMarker"));
    EXPECT_EQ(tile->emptyGroup->get_alpha(), 1.0f);

    Ref<ScriptRuntime::Array<Ref<StatDisplay>>> four = ScriptRuntime::NewArray<Ref<StatDisplay>>(4);
    for (size_t i = 0; i < 3; ++i)
        (*four)[i] = (*tile->statDisplays)[i];
    (*four)[3] = ScriptRuntime::New<StatDisplay>();
    (*four)[3]->material = ReravUveruv::Material::New(UIMaterial());
    tile->statDisplays = four;
    tile->Set(nullptr, false, nullptr);
    EXPECT_EQ(tile->styledGraphic->get_material(), (*four)[3]->material) << "the empty tile's style";

    tile->SetSkill(Skill::Research);
    EXPECT_TRUE(Active("skill"));
    tile->SetSkill(Skill::None);
    EXPECT_FALSE(Active("skill"));
}

TEST_F(ActionWidgetTest, TriggerSelectFlashesAndPunchesTheTile)
{
    built = Screens::BuildActionDisplay(Screens::ScreenStyle(), Screens::TileRefs::Full, MakeRect("canvas"));
    const Ref<ShipBattleActionDisplay> tile = built.root->GetComponent<ShipBattleActionDisplay>();
    Tween::TakeStarted();
    tile->TriggerSelect();
    EXPECT_EQ(tile->selectFlash->get_alpha(), 1.0f);
    const std::vector<Tween::TweenRef> started = Tween::TakeStarted();
    ASSERT_EQ(started.size(), 3u);
    const auto flash = std::dynamic_pointer_cast<Tween::Tweener<Vector3>>(started[0]);
    ASSERT_TRUE(flash);
    EXPECT_EQ(flash->EndValue(), Vector3(1.75f, 1.75f, 1.75f));
    EXPECT_FLOAT_EQ(float(flash->Duration()), 1.0f);
    EXPECT_FLOAT_EQ(float(started[1]->Duration()), 0.8f) << "the fade";
    EXPECT_FLOAT_EQ(started[1]->Delay(), 0.2f);
    EXPECT_FLOAT_EQ(float(started[2]->Duration()), 0.33f) << "the punch";
    RunFrames(80, 0.02);
    EXPECT_EQ(tile->selectFlash->get_alpha(), 0.0f) << "hidden once faded";
    EXPECT_EQ(tile->get_transform()->get_localScale(), Vector3::one()) << "a punch ends where it began";
}

TEST_F(ActionWidgetTest, ALongPressOpensThePreviewAndItsEndClosesIt)
{
    built = Screens::BuildActionDisplay(Screens::ScreenStyle(), Screens::TileRefs::Full, MakeRect("canvas"));
    const Ref<ShipBattleActionDisplay> tile = built.root->GetComponent<ShipBattleActionDisplay>();
    const Screens::BuiltScreen popupScreen = Screens::BuildActionPreviewPopup(Screens::ScreenStyle(), Screens::TileRefs::Full);
    const Ref<ActionPreviewPopup> popup = popupScreen.root->GetComponent<ActionPreviewPopup>();
    tile->Set(MakeAction(0, CondensedStatType::Accuracy, 3), true, nullptr);
    tile->RegisterPopupOnLongPress();
    const Ref<LongPressEventTrigger> trigger = built.root->GetComponent<LongPressEventTrigger>();
    trigger->onLongPress->Invoke();
    EXPECT_TRUE(popup->get_Entered());
    EXPECT_EQ(popup->currentAction, tile->Action);
    EXPECT_EQ(popup->get_Layer(), 9);
    trigger->onLongPressEnd->Invoke();
    EXPECT_FALSE(popup->get_Entered());
}

// [SECTION] The ability line and the popover

TEST_F(ActionWidgetTest, AnAbilityReadsByItsTypeAndShowsItsCondition)
{
    built = Screens::BuildAbilityItem(Screens::ScreenStyle(), Screens::TileRefs::Full, MakeRect("canvas"));
    const Ref<ShipBattleAbilityItem> item = built.root->GetComponent<ShipBattleAbilityItem>();
    Ref<UnitAction> action = MakeAction(0, CondensedStatType::Accuracy, 30);
    action->ability = MakeAbility(AbilityType::BonusBoost, 20);
    item->SetAbility(action, ImageRef::New(String("actions/own")));
    EXPECT_EQ(Text("text"), "Accuracy boost 50") << "the amount plus the action's bonus";
    EXPECT_EQ(Path(item->icon->get_ImageRef()), "actions/own");
    EXPECT_FALSE(Active("conditionIcon"));

    action->ability = MakeAbility(AbilityType::ExtraShot, 2, 4);
    item->SetAbility(action, nullptr);
    EXPECT_EQ(Text("text"), "Extra shot 2");
    EXPECT_EQ(Path(item->icon->get_ImageRef()), Path(BattleStat::IconAt(1)));
    EXPECT_TRUE(Active("conditionIcon"));
    EXPECT_TRUE(Active("conditionMarker"));
    EXPECT_EQ(Path(item->conditionIcon->get_ImageRef()), "ui/common/status_boarding");
    EXPECT_EQ(ShipBattleAbilityItem::GetAbilityText(MakeAbility(AbilityType(12), 1), action, 1).ToUTF8(), "?");

    action->ability = nullptr;
    item->SetAbility(action, nullptr);
    EXPECT_FALSE(built.root->get_activeSelf()) << "no ability: the line hides";
}

TEST_F(ActionWidgetTest, TheAnnouncementHoldsAndASecondOneRestartsIt)
{
    built = Screens::BuildAbilityPopover(Screens::ScreenStyle(), Screens::TileRefs::Full, MakeRect("canvas"));
    const Ref<ShipBattleAbilityPopover> popover = built.root->GetComponent<ShipBattleAbilityPopover>();
    RunFrames(1); // Start: hidden
    EXPECT_EQ(popover->group->get_alpha(), 0.0f);
    popover->Show(MakeAction(0, CondensedStatType::Attack, 1));
    EXPECT_EQ(Text("name"), "Strike");
    RunFrames(50, 0.02); // 1.0 s
    EXPECT_EQ(popover->group->get_alpha(), 1.0f);
    popover->Show(MakeAction(0, CondensedStatType::Evasion, 2));
    RunFrames(110, 0.02); // 2.2 s later: the first would have faded by now
    EXPECT_EQ(popover->group->get_alpha(), 1.0f) << "the second stays 0.33 + 2.0 s";
    RunFrames(30, 0.02);
    EXPECT_EQ(popover->group->get_alpha(), 0.0f);
    EXPECT_FALSE(popover->sequence);
}

// [SECTION] The action preview

TEST_F(ActionWidgetTest, ChargePhasesShowCumulativeTimesAndDifferences)
{
    const Screens::BuiltScreen screen = Screens::BuildActionPreviewPopup(Screens::ScreenStyle(), Screens::TileRefs::Full);
    built = screen;
    const Ref<ActionPreviewPopup> popup = screen.root->GetComponent<ActionPreviewPopup>();
    Ref<UnitAction> action = MakeAction(0, CondensedStatType::Accuracy, 30);
    action->chargePhases = ScriptRuntime::NewArray<Ref<ChargePhase>>(3);
    for (size_t i = 0; i < 3; ++i)
    {
        (*action->chargePhases)[i] = ScriptRuntime::New<ChargePhase>();
        (*action->chargePhases)[i]->chargeTime = i < 2 ? 5 : 10;
    }
    (*action->chargePhases)[1]->bonusAmount.value = 40;
    (*action->chargePhases)[2]->bonusAmount.value = 30;
    popup->Set(action, nullptr, Color(1, 0, 0, 1), nullptr, false, 0);
    const std::string accuracy = Detail::EnumText(EnumTableOf<CondensedStatType>(), 2);
    EXPECT_EQ(Text("charge.0.text"), "Charge 5s");
    EXPECT_EQ(Text("charge.1.text"), "Charge 10s+10 " + accuracy);
    EXPECT_EQ(Text("charge.2.text"), "Charge 20s0 " + accuracy) << "an equal phase shows 0 without a marker";
    EXPECT_TRUE(Active("charge"));
    EXPECT_FALSE(Active("limited")) << "no use limit";
    EXPECT_EQ(popup->descriptionText->get_color(), Color(1, 0, 0, 1));
    EXPECT_EQ(popup->tintedGraphics->GetLength(), 2u);
    EXPECT_EQ((*popup->tintedGraphics)[1]->get_color(), Color(1, 0, 0, 1));
    EXPECT_FALSE(Active("closeA")) << "no close buttons asked";
    EXPECT_FALSE(Active("actionButtonRoot")) << "no callback";

    action->limit = 2;
    popup->Set(action, nullptr, Color(1, 1, 1, 1), nullptr, true, 0);
    EXPECT_TRUE(Active("limited"));
    EXPECT_TRUE(Active("limited.1"));
    EXPECT_FALSE(Active("limited.2"));
    EXPECT_TRUE(Active("closeA"));
}

TEST_F(ActionWidgetTest, TheCrewSectionListsTheShipBonusesAndTheMissingSkill)
{
    const Screens::BuiltScreen screen = Screens::BuildActionPreviewPopup(Screens::ScreenStyle(), Screens::TileRefs::Full);
    built = screen;
    const Ref<ActionPreviewPopup> popup = screen.root->GetComponent<ActionPreviewPopup>();
    CaptainWithCrew({{Skill::Research, 50}}, 1, 2, 3, 4);
    const Ref<UnitAction> action = MakeAction(7, CondensedStatType::Attack, 1);

    popup->Set(action, nullptr, Color(1, 1, 1, 1), nullptr, false, int32_t(Skill::Research));
    EXPECT_TRUE(Active("advanced"));
    const std::string text = Text("advanced");
    EXPECT_LT(text.find("Accuracy"), text.find("Crit bonus"));
    EXPECT_LT(text.find("Crit bonus"), text.find("Crit chance"));
    EXPECT_LT(text.find("Crit chance"), text.find("Evasion"));
    EXPECT_EQ(popup->advancedText->get_color(), UIColor::Get(1)) << "light grey: the skill is there";

    popup->Set(action, nullptr, Color(1, 1, 1, 1), nullptr, false, int32_t(Skill::Healing));
    EXPECT_NE(Text("advanced").find(" lacks "), std::string::npos);
    EXPECT_EQ(popup->advancedText->get_color(), UIColor::Get(6)) << "grey (126, 126, 126)";

    CaptainWithCrew({{Skill::Research, 50}}, 0, 0, 0, 0);
    popup->Set(action, nullptr, Color(1, 1, 1, 1), nullptr, false, 0);
    EXPECT_NE(Text("advanced").find("No ship bonus"), std::string::npos);

    popup->Set(MakeAction(0, CondensedStatType::Attack, 1), nullptr, Color(1, 1, 1, 1), nullptr, false, 0);
    EXPECT_FALSE(Active("advanced")) << "a ship action has no crew section";

    const Ref<ShipBattlePanel> battle = MakePanel<ShipBattlePanel>("Battle");
    battle->UIPanel::Open();
    popup->Set(action, nullptr, Color(1, 1, 1, 1), nullptr, false, int32_t(Skill::Healing));
    EXPECT_FALSE(Active("advanced")) << "never during a battle";
}

TEST_F(ActionWidgetTest, TheActionButtonRunsTheCallbackAndClosesThePopup)
{
    const Screens::BuiltScreen screen = Screens::BuildActionPreviewPopup(Screens::ScreenStyle(), Screens::TileRefs::Full);
    built = screen;
    const Ref<ActionPreviewPopup> popup = screen.root->GetComponent<ActionPreviewPopup>();
    popup->Start();
    int ran = 0;
    popup->Set(MakeAction(0, CondensedStatType::Attack, 1), nullptr, Color(1, 1, 1, 1),
               ActionPreviewPopup::Callback::From([&ran] { ++ran; }), true, 0);
    popup->Open();
    EXPECT_TRUE(Active("actionButtonRoot"));
    Click(built.Find("actionButton"));
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(popup->get_Entered());
    popup->Open();
    Click(built.Find("closeB"));
    EXPECT_FALSE(popup->get_Entered());
    EXPECT_FALSE(popup->currentAction);
}

TEST_F(ActionWidgetTest, TheEmbeddedInfoShowsTheActionOrItsPlaceholder)
{
    built = Screens::BuildBattleActionInfo(Screens::ScreenStyle(), Screens::TileRefs::Full, MakeRect("canvas"));
    const Ref<BattleActionInfo> info = built.root->GetComponent<BattleActionInfo>();
    const Screens::BuiltScreen tileScreen = Screens::BuildActionDisplay(Screens::ScreenStyle(), Screens::TileRefs::Full, MakeRect("tiles"));
    const Ref<ShipBattleActionDisplay> tile = tileScreen.root->GetComponent<ShipBattleActionDisplay>();
    tile->Set(MakeAction(0, CondensedStatType::Evasion, 2), false, nullptr);
    tile->DisplayInfo(info, 0);
    EXPECT_EQ(info->content->get_alpha(), 1.0f);
    EXPECT_EQ(info->placeholder->get_alpha(), 0.0f);
    EXPECT_EQ(Text("name"), "Strike");
    EXPECT_EQ(Text("bonus.value"), "+2");
    tile->SetEmpty();
    tile->DisplayInfo(info, 0);
    EXPECT_EQ(info->content->get_alpha(), 0.0f);
    EXPECT_EQ(info->placeholder->get_alpha(), 1.0f);
    EXPECT_FALSE(Active("limited"));
}

// [SECTION] Without optional references

TEST_F(ActionWidgetTest, BareWidgetsRunEveryOperation)
{
    Ref<UnitAction> action = MakeAction(7, CondensedStatType::Accuracy, 3);
    action->ability = MakeAbility(AbilityType::RepairHull, 5, 2);
    action->limit = 1;
    const auto tileScreen = Screens::BuildActionDisplay(Screens::ScreenStyle(), Screens::TileRefs::Bare, MakeRect("a"));
    const Ref<ShipBattleActionDisplay> tile = tileScreen.root->GetComponent<ShipBattleActionDisplay>();
    tile->Set(action, true, nullptr);
    tile->Set(nullptr, true, nullptr);
    tile->Set(action, false, nullptr);
    tile->SetSkill(Skill::Healing);
    tile->SetSelection(true);
    tile->RegisterPopupOnLongPress();
    tile->ShowInfo();
    tile->HideInfo();
    tile->TriggerSelect();
    const auto infoScreen = Screens::BuildBattleActionInfo(Screens::ScreenStyle(), Screens::TileRefs::Bare, MakeRect("b"));
    tile->DisplayInfo(infoScreen.root->GetComponent<BattleActionInfo>(), 1);
    const auto item = Screens::BuildAbilityItem(Screens::ScreenStyle(), Screens::TileRefs::Bare, MakeRect("c"));
    item.root->GetComponent<ShipBattleAbilityItem>()->SetAbility(action, nullptr);
    const auto popover = Screens::BuildAbilityPopover(Screens::ScreenStyle(), Screens::TileRefs::Bare, MakeRect("d"));
    popover.root->GetComponent<ShipBattleAbilityPopover>()->Show(action);
    const auto popupScreen = Screens::BuildActionPreviewPopup(Screens::ScreenStyle(), Screens::TileRefs::Bare);
    const Ref<ActionPreviewPopup> popup = popupScreen.root->GetComponent<ActionPreviewPopup>();
    popup->Set(action, nullptr, Color(1, 1, 1, 1), nullptr, true, 2);
    popup->Set(nullptr, nullptr, Color(1, 1, 1, 1), nullptr, true, 2);
    popup->ClosePreview();
    RunFrames(200, 0.02);
    EXPECT_EQ(popup->skill, 2);
    EXPECT_EQ(tile->Action, action);
}
} // namespace
} // namespace GameTests
