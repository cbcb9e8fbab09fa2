// The voyage widgets on the UI harness, built by their screen builders: the line kinds, the log
// cell's looks per kind and its one typing cell, the six skill values with the featured skills, the
// seat decoration and the skill-check marker's punch.
#include "tests/Shared/ScriptExceptionCapture.h"
#include "tests/Shared/game/doubles/ScriptedTransport.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/WebSprite.h"
#include "game/core/net/NetMsg.h"
#include "game/core/protocol/VoyageProtocol.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/crew/SelectionFeaturedIcon.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/features/voyages/VoyageDetailsPanel.h"
#include "game/features/voyages/VoyageInfoPanel.h"
#include "game/features/voyages/VoyageNarrative.h"
#include "game/features/voyages/VoyageSelectPanel.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/ui/framework/UIMgr.h"
#include "game/features/voyages/VoyageWidgets.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/TextWidgets.h"
#include "game/ui/screens/VoyageWidgetScreens.h"
#include "game/util/UIColor.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Kits/Tween/Tween.h"

#include <gtest/gtest.h>

#include <map>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::Color;
using ReravUveruv::Vector3;
using ScriptRuntime::New;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

Color Rgb(int r, int g, int b, float a = 1) { return Color(r / 255.0f, g / 255.0f, b / 255.0f, a); }

Ref<NarrativeEvent> Entry(LineItemType type, const char* text, Ref<SkillCheck> check = nullptr)
{
    const Ref<NarrativeEvent> entry = New<NarrativeEvent>();
    entry->encounterType = String(EncounterTypeText(type));
    entry->text = String(text);
    entry->skillCheck = check;
    return entry;
}

Ref<SkillCheck> Check(Skill skill, bool passed)
{
    const Ref<SkillCheck> check = New<SkillCheck>();
    check->skill = skill;
    check->passed = passed;
    return check;
}

class VoyageWidgetTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        canvas = MakeCanvas("canvas")->get_gameObject();
        Tween::RecordStarted(true);
    }
    void TearDown() override
    {
        Tween::RecordStarted(false);
        Tween::Tweens::KillAll();
        VoyageNarrativePlayback::TypingEvent() = nullptr;
        built = Screens::BuiltScreen();
        canvas = nullptr;
        ObjectApiTests::DestroyAllGameObjects();
        GameUITest::TearDown();
    }
    Ref<VoyageItem> Cell()
    {
        built = Screens::BuildVoyageItem(Screens::ScreenStyle(), Screens::TileRefs::Full, canvas);
        RunFrames(1);
        return built.root->GetComponent<VoyageItem>();
    }
    // Which of the five icons show, in field order.
    static std::string Icons(const VoyageItem& cell)
    {
        std::string shown;
        for (const Ref<ReravUveruv::GameObject>* icon : {&cell.hazardIcon, &cell.passIcon, &cell.failIcon, &cell.otherIcon, &cell.dilemmaIcon})
            shown += (*icon)->get_activeSelf() ? "1" : "0";
        return shown;
    }

    Ref<ReravUveruv::GameObject> canvas;
    Screens::BuiltScreen built;
};

TEST_F(VoyageWidgetTest, LineKindsRunFromNarrativeToOtherAndUnknownTypesRaise)
{
    const LineItemType kinds[] = {LineItemType::Narrative, LineItemType::Hazard, LineItemType::Reward,
                                  LineItemType::Dilemma, LineItemType::SkillCheckResult, LineItemType::Other};
    for (int32_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(int32_t(kinds[i]), i);
        EXPECT_EQ(LineItemTypeFromEncounterType(String(EncounterTypeText(kinds[i]))), kinds[i]);
    }
    EXPECT_STREQ(EncounterTypeText(LineItemType::Dilemma), Protocol::Voyage::kDilemma) << "the voyage's dilemma key";
    for (const String& bad : {String(), String("meteor")})
        EXPECT_EQ(scripttest::Raised([&] { LineItemTypeFromEncounterType(bad); }).first, "System.ArgumentException") << bad.ToUTF8();
}

TEST_F(VoyageWidgetTest, EachKindHasItsColoursIconAndBackground)
{
    const Ref<VoyageItem> cell = Cell();
    const Color highlight = UIColor::Get(VoyageItem::kLogHighlight);
    struct Case
    {
        Ref<NarrativeEvent> entry;
        Color text;       // primary style
        Color background; // before the alpha
        const char* icons;
        bool backgroundShown;
    };
    const Case cases[] = {
        {Entry(LineItemType::SkillCheckResult, "passed", Check(Skill::Defense, true)), Rgb(71, 133, 60), Rgb(71, 133, 60), "01000", true},
        {Entry(LineItemType::SkillCheckResult, "failed", Check(Skill::Defense, false)), Rgb(208, 68, 68), Rgb(208, 68, 68), "00100", true},
        {Entry(LineItemType::SkillCheckResult, "no check"), Rgb(208, 68, 68), Rgb(208, 68, 68), "00000", true},
        {Entry(LineItemType::Other, "other"), Rgb(255, 235, 192), Rgb(255, 235, 192), "00010", true},
        {Entry(LineItemType::Hazard, "hazard"), UIColor::Get(0), highlight, "10000", true},
        {Entry(LineItemType::Dilemma, "dilemma"), UIColor::Get(0), highlight, "00001", true},
        {Entry(LineItemType::Narrative, "story"), UIColor::Get(0), highlight, "00000", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.entry->text.ToUTF8());
        VoyageNarrativePlayback::TypingEvent() = c.entry;
        cell->Set(c.entry);
        EXPECT_EQ(cell->entryTxt->get_color(), c.text);
        const Color background = cell->background->get_color();
        EXPECT_EQ(background, Color(c.background.r, c.background.g, c.background.b, 0.5f));
        EXPECT_EQ(Icons(*cell), c.icons);
        EXPECT_EQ(cell->background->get_gameObject()->get_activeSelf(), c.backgroundShown);
        EXPECT_EQ(cell->entryTxt->get_fontSize(), 43.0f);
        EXPECT_FALSE(VoyageNarrativePlayback::TypingEvent()) << "a primary cell clears the typing mark";
    }
    // The secondary style: the palette's secondary text colour, the same icons.
    cell->Set(Entry(LineItemType::Hazard, "again"));
    EXPECT_EQ(cell->entryTxt->get_color(), UIColor::Get(VoyageItem::kSecondaryText));
    EXPECT_EQ(Icons(*cell), "10000");
}

TEST_F(VoyageWidgetTest, OnlyTheMarkedNarrativeLineTypesAndOnlyOnce)
{
    const Ref<VoyageItem> first = Cell();
    const Screens::BuiltScreen second = Screens::BuildVoyageItem(Screens::ScreenStyle(), Screens::TileRefs::Full, canvas);
    const Ref<VoyageItem> other = second.root->GetComponent<VoyageItem>();
    RunFrames(1);
    const Ref<NarrativeEvent> story = Entry(LineItemType::Narrative, "The crew sighted a comet.");
    VoyageNarrativePlayback::TypingEvent() = story;
    EXPECT_TRUE(VoyageNarrativePlayback::ShouldType(story));
    first->Set(story);
    EXPECT_TRUE(first->entryTypewriter->isTyping);
    EXPECT_EQ(first->entryTxt->get_text().ToUTF8(), "") << "typed out letter by letter";
    other->Set(story);
    EXPECT_FALSE(other->entryTypewriter->isTyping) << "the mark is spent";
    EXPECT_EQ(other->entryTxt->get_text().ToUTF8(), "The crew sighted a comet.");

    // A marked Other line shows at once, in primary style.
    const Ref<NarrativeEvent> note = Entry(LineItemType::Other, "A note.");
    VoyageNarrativePlayback::TypingEvent() = note;
    other->Set(note);
    EXPECT_FALSE(other->entryTypewriter->isTyping);
    EXPECT_EQ(other->entryTxt->get_text().ToUTF8(), "A note.");
    EXPECT_TRUE(other->otherIcon->get_activeSelf());

    // An unknown kind leaves the cell as it was.
    const Ref<NarrativeEvent> bad = Entry(LineItemType::Other, "bad");
    bad->encounterType = String("meteor");
    EXPECT_THROW(other->Set(bad), ScriptRuntime::ThrownScriptException);
    EXPECT_EQ(other->entryTxt->get_text().ToUTF8(), "A note.");
}

TEST_F(VoyageWidgetTest, TheSixSkillsShowTheirVoyageValuesWithThePrimaryAndSecondaryFeatured)
{
    built = Screens::BuildVoyageInfoPrefab(Screens::ScreenStyle(), Screens::TileRefs::Full, canvas);
    const Ref<VoyageInfoPrefab> info = built.root->GetComponent<VoyageInfoPrefab>();
    RunFrames(1);
    const Ref<Voyage> voyage = New<Voyage>();
    voyage->Init();
    voyage->skillAggregates = New<VoyageSkillAggregates>();
    voyage->skills = New<VoyageOrdersSkills>();
    for (int32_t i = 0; i < VoyageSkillAggregates::kCount; ++i)
    {
        const Ref<SkillValue> value = New<SkillValue>();
        const bool defense = VoyageSkillAggregates::kOrder[i] == Skill::Defense;
        value->core = defense ? 250 : 10 * (i + 1);
        value->min = defense ? 10 : 1;
        value->max = defense ? 21 : 2;
        voyage->skillAggregates->values[i] = value;
    }
    voyage->skills->primarySkill = Skill::Defense;
    voyage->skills->secondarySkill = Skill::Healing;
    info->SetVoyageInfo(voyage);
    EXPECT_EQ(info->DisplayFor(Skill::Defense)->get_Value(), 265) << "250 + (10 + 21) / 2, truncated";
    for (int32_t skill = 1; skill <= 6; ++skill)
    {
        const Ref<SkillDisplay> display = info->DisplayFor(Skill(skill));
        EXPECT_EQ(display->skill, Skill(skill));
        const Ref<SelectionFeaturedIcon> featured = display->GetComponent<SelectionFeaturedIcon>();
        EXPECT_EQ(featured->get_Shown(), skill == 3 || skill == 6) << skill;
        EXPECT_EQ(featured->get_Primary(), skill == 3) << skill;
    }
    EXPECT_FALSE(info->DisplayFor(Skill::None));
    EXPECT_FALSE(info->DisplayFor(Skill(7)));
}

TEST_F(VoyageWidgetTest, TheSeatDecorationShowsTheTraitBonusOnlyForCrewWithTheSeatsTrait)
{
    ConfigFromServer::get_Instance()->voyageCrewTraitBonus = 25;
    built = Screens::BuildVoyageCrewDisplay(Screens::ScreenStyle(), Screens::TileRefs::Full, canvas);
    const Ref<VoyageCrewDisplay> display = built.root->GetComponent<VoyageCrewDisplay>();
    RunFrames(1);
    const Ref<VoyageCrewSlot> seat = New<VoyageCrewSlot>();
    seat->name = String("Helm");
    seat->skill = Skill::Engineering;
    seat->trait = String("pilot");
    const Ref<OwnedCrew> crew = New<OwnedCrew>();
    crew->Init();
    crew->traits->Add(String("pilot"));
    display->SetCrew(seat, crew);
    EXPECT_EQ(TextOf(built.Find("seatName")), "Helm");
    EXPECT_EQ(TextOf(built.Find("trait")), "pilot +25") << "no server name: the symbol";
    EXPECT_EQ(display->traitMarker->get_alpha(), 1.0f);
    EXPECT_EQ(display->skillIcon->get_ImageRef()->path, VoyageCrewDisplay::SkillIconFor(Skill::Engineering)->path);

    const Ref<OwnedCrew> plain = New<OwnedCrew>();
    plain->Init();
    display->SetCrew(seat, plain);
    EXPECT_EQ(TextOf(built.Find("trait")), "");
    EXPECT_EQ(display->traitMarker->get_alpha(), 0.0f);
}

TEST_F(VoyageWidgetTest, TheMarkerPunchesEachTimeAndStoppingAHiddenMarkerKeepsItHidden)
{
    built = Screens::BuildVoyageSkillCheckEffect(Screens::ScreenStyle(), Screens::TileRefs::Full, canvas);
    const Ref<VoyageSkillCheckEffect> effect = built.root->GetComponent<VoyageSkillCheckEffect>();
    RunFrames(1);
    const Ref<ReravUveruv::GameObject> target = built.Find("target");
    effect->StopEffect();
    EXPECT_FALSE(target->get_activeSelf());
    EXPECT_TRUE(Tween::TakeStarted().empty());

    effect->DoEffect();
    effect->DoEffect();
    EXPECT_TRUE(target->get_activeSelf());
    const std::vector<Tween::TweenRef> started = Tween::TakeStarted();
    ASSERT_EQ(started.size(), 2u) << "two punches on one transform";
    for (const Tween::TweenRef& tween : started)
    {
        const auto punch = std::dynamic_pointer_cast<Tween::Tweener<Vector3>>(tween);
        ASSERT_TRUE(punch && punch->IsPunch());
        EXPECT_EQ(punch->Duration(), 1.0);
        EXPECT_EQ(punch->Punch().amount, Vector3(1.3f, 1.3f, 1.0f));
        EXPECT_EQ(punch->Punch().vibrato, 0);
        EXPECT_EQ(punch->Punch().elasticity, 0.0f);
    }
    effect->StopEffect();
    EXPECT_FALSE(target->get_activeSelf());
    EXPECT_EQ(Tween::Tweens::ActiveCount(), 2) << "the punches end on their own";

    // Without a target nothing happens.
    const Screens::BuiltScreen bare = Screens::BuildVoyageSkillCheckEffect(Screens::ScreenStyle(), Screens::TileRefs::Bare, canvas);
    bare.root->GetComponent<VoyageSkillCheckEffect>()->DoEffect();
    EXPECT_TRUE(Tween::TakeStarted().empty());
}
class VoyageInfoPanelTest : public VoyageWidgetTest
{
protected:
    void SetUp() override
    {
        VoyageWidgetTest::SetUp();
        server = std::make_unique<GameServerConfig>("http://game.test");
        ScriptedTransport::Get().Clear();
        captain = FileAccount()->character;
        captain->voyages = New<ScriptRuntime::List<Ref<Voyage>>>();
        // What the start screen needs to stay open: an offered voyage and a ship.
        captain->voyageDescriptions = New<ScriptRuntime::List<Ref<VoyageDescription>>>();
        const Ref<VoyageDescription> description = New<VoyageDescription>();
        description->crewSlots = New<ScriptRuntime::List<Ref<VoyageCrewSlot>>>();
        captain->voyageDescriptions->Add(description);
        const Ref<Ship> ship = New<Ship>();
        ship->id = 51;
        captain->ships->Add(ship);
        details = MakePanel<VoyageDetailsPanel>("Details");
        select = MakePanel<VoyageSelectPanel>("Select");
        details->layer = select->layer = VoyageInfoPanel::kLayer;
        for (const Ref<UIPanel>& panel : {Ref<UIPanel>(details.Get()), Ref<UIPanel>(select.Get())})
            panel->OnEntered += ScriptRuntime::Delegate<void()>::From([this, raw = panel.Get()] { ++entries[raw]; });
        built = Screens::BuildVoyageInfoPanel(Screens::ScreenStyle(), Screens::TileRefs::Full);
        panel = built.root->GetComponent<VoyageInfoPanel>();
        RunFrames(1);
    }
    void TearDown() override
    {
        panel = nullptr;
        details = nullptr;
        select = nullptr;
        captain = nullptr;
        VoyageService::Reset();
        NetMsg::Reset();
        RunFrames(1);
        ObjectApiTests::DestroyAllGameObjects();
        server.reset();
        VoyageWidgetTest::TearDown();
    }
    std::unique_ptr<GameServerConfig> server;
    Ref<Character> captain;
    Ref<VoyageDetailsPanel> details;
    Ref<VoyageSelectPanel> select;
    Ref<VoyageInfoPanel> panel;
    std::map<UIPanel*, int> entries;
};

TEST_F(VoyageInfoPanelTest, LeavingGoesOnToTheScreenThatFitsAndOpensItOnce)
{
    struct Case
    {
        const char* name;
        bool running;
        bool byCloseButton;
    };
    for (const Case c : {Case{"no voyage, close", false, true}, Case{"running, close", true, true}, Case{"running, manager", true, false},
                         Case{"no voyage, manager", false, false}})
    {
        SCOPED_TRACE(c.name);
        entries.clear();
        captain->voyages->Clear();
        if (c.running)
        {
            const Ref<Voyage> voyage = New<Voyage>();
            voyage->Init();
            voyage->state = VoyageState::Started;
            captain->voyages->Add(voyage);
        }
        panel->Open();
        ASSERT_TRUE(panel->get_Entered());
        EXPECT_TRUE(panel->infoTypewriter->isTyping) << "the explanation types out";
        if (c.byCloseButton)
            Click(built.Find("close"));
        else
            UIMgr::get_Instance()->CloseLayer(VoyageInfoPanel::kLayer);
        EXPECT_FALSE(panel->get_Entered());
        const Ref<UIPanel> expected = c.running ? Ref<UIPanel>(details.Get()) : Ref<UIPanel>(select.Get());
        const Ref<UIPanel> other = c.running ? Ref<UIPanel>(select.Get()) : Ref<UIPanel>(details.Get());
        if (c.running)
        {
            // The running screen holds the UI locked until its whole log arrives.
            RunFrames(1);
            ASSERT_EQ(ScriptedTransport::Get().Count(), 1u) << "one log request";
            EXPECT_NE(ScriptedTransport::Get().At(0).url.find(Protocol::VoyageRequest::kRefreshPath), std::string::npos);
            EXPECT_TRUE(UIMgr::get_Instance()->get_IsUILocked());
            ScriptedTransport::Get().Reply(0, 200, std::string(R"({"action":"data",")") + Protocol::Voyage::kEvents + "\":[]}");
            RunFrames(2);
            EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
        }
        else
            EXPECT_EQ(ScriptedTransport::Get().Count(), 0u);
        EXPECT_TRUE(expected->get_Entered());
        EXPECT_EQ(entries[expected.Get()], 1) << "opened once";
        EXPECT_EQ(entries[other.Get()], 0);
        EXPECT_EQ(panel->closeBtn->get_onClick()->GetCallCount(), 0) << "the close listeners removed";
        UIMgr::get_Instance()->CloseLayer(VoyageInfoPanel::kLayer);
        ScriptedTransport::Get().Clear();
    }
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
}

TEST_F(VoyageInfoPanelTest, EachSampleTileIsNamedOnceWithSingleDots)
{
    for (const auto& [name, object] : built.named)
        EXPECT_EQ(name.find(".."), std::string::npos) << name;
    for (int32_t i = 0; i < 3; ++i)
    {
        const std::string key = "sample." + std::to_string(i);
        ASSERT_TRUE(built.named.count(key)) << key;
        EXPECT_EQ(built.named.at(key).Get(), (*panel->sampleItems)[size_t(i)]->get_gameObject().Get());
    }
}

TEST_F(VoyageInfoPanelTest, SampleTilesShowTheCaptainsItemsOrNothing)
{
    captain->items = New<ScriptRuntime::List<Ref<Item>>>();
    panel->Open();
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_FALSE((*panel->sampleItems)[size_t(i)]->get_content()) << "an empty inventory";
    UIMgr::get_Instance()->CloseLayer(VoyageInfoPanel::kLayer);
    UIMgr::get_Instance()->CloseLayer(VoyageInfoPanel::kLayer);
    const Ref<Item> item = New<Item>();
    item->Init();
    item->name = String("Sensorkit");
    captain->items->Add(item);
    panel->Open();
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ((*panel->sampleItems)[size_t(i)]->get_content().Get(), item.Get()) << "one item fills every tile";
}
} // namespace
} // namespace GameTests
