// The map's voyage button, the fast-forward button and the voyage start, summary and prototype
// screens on the UI harness, built by their builders, with the voyage requests on the scripted transport.
#include "tests/Shared/game/doubles/ScriptedTransport.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/game/features/voyages/VoyageSelectSupport.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/WebSprite.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/ItemsProtocol.h"
#include "game/core/protocol/VoyageProtocol.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/crew/SelectionFeaturedIcon.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/features/map/Map.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/features/social/Social.h"
#include "game/features/voyages/FastForwardButton.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/features/voyages/VoyageBtn.h"
#include "game/features/voyages/VoyageDetailsPanel.h"
#include "game/features/voyages/VoyageInfoPanel.h"
#include "game/features/voyages/VoyagePanel.h"
#include "game/features/voyages/VoyageSelectPanel.h"
#include "game/features/voyages/VoyageService.h"
#include "game/features/voyages/VoyageSummaryPanel.h"
#include "game/ui/framework/AnimatedWidgets.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/VirtualLists.h"
#include "game/ui/screens/HudScreens.h"
#include "game/ui/screens/VoyageScreens.h"
#include "game/ui/screens/VoyageWidgetScreens.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/hud/SidePanels.h"
#include "game/ui/widgets/Widgets.h"
#include "game/util/ImageRef.h"
#include "game/util/UIColor.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Text.h"

#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingClass.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Kits/Tween/Tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ScriptRuntime::New;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Path = Protocol::VoyageRequest;
namespace Key = Protocol::Voyage;
namespace Texts = Protocol::VoyageScreen;

constexpr int32_t kThreshold = 300;

class VoyageScreenTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        captain = FileAccount()->character;
        captain->voyages = New<ScriptRuntime::List<Ref<Voyage>>>();
        captain->voyageDescriptions = New<ScriptRuntime::List<Ref<VoyageDescription>>>();
        AddUnlockFeature("voyages", 5);
        ConfigFromServer::get_Instance()->voyageButtonThreshold = kThreshold;
        captain->level = 5;
        server = std::make_unique<GameServerConfig>("http://game.test");
        base = ScriptedTransport::Get().Count();
        RunFrames(1);
    }
    void TearDown() override
    {
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked()) << "every path releases the UI lock";
        ReravUveruv::Time::set_timeScale(1.0f);
        captain = nullptr;
        VoyageService::Reset();
        NetMsg::Reset();
        RunFrames(1);
        ObjectApiTests::DestroyAllGameObjects();
        server.reset();
        GameUITest::TearDown();
    }
    Ref<Voyage> AddVoyage(int32_t id, Voyage::State state, int32_t hp = 1000, int32_t maxHp = 1000)
    {
        const Ref<Voyage> voyage = New<Voyage>();
        voyage->id = id;
        voyage->state = state;
        voyage->hp = hp;
        voyage->maxHp = maxHp;
        captain->voyages->Add(voyage);
        return voyage;
    }
    size_t Sent() const { return ScriptedTransport::Get().Count() - base; }
    std::string PathOf(size_t i) const
    {
        const std::string& url = ScriptedTransport::Get().At(base + i).url;
        const std::string path = url.substr(url.find('/', url.find("//") + 2));
        return path.substr(0, path.find('?'));
    }
    void Answer(size_t i, int status, const std::string& body)
    {
        ScriptedTransport::Get().Reply(base + i, status, body);
        RunFrames(1);
    }
    static std::string Data(const std::string& members) { return R"({"action":"data",)" + members + "}"; }

    Ref<Character> captain;
    std::unique_ptr<GameServerConfig> server;
    size_t base = 0;
};

// [SECTION] Fast forward
TEST_F(VoyageScreenTest, FastForwardTogglesTheTimeScaleThePulseAndTheEvent)
{
    const Screens::BuiltScreen bars = Screens::BuildCinematicBarsPanel(Screens::ScreenStyle());
    RunFrames(1);
    UIMgr::get_Instance()->GotoPanel<CinematicBarsPanel>(); // the panel's content shows once entered
    RunFrames(2);
    const Ref<FastForwardButton> button = bars.root->GetComponent<CinematicBarsPanel>()->fastForwardButton;
    ASSERT_TRUE(button && button->Pulse && button->SpeedLabel);
    std::vector<bool> raised;
    button->add_OnFastForward(FastForwardButton::FastForwardHandler::From([&raised](bool fast) { raised.push_back(fast); }));

    struct Case
    {
        float before, after;
        bool fast;
    } const cases[] = {{1.0f, 5.0f, true}, {1.1f, 5.0f, true}, {1.2f, 1.0f, false}, {5.0f, 1.0f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.before);
        raised.clear();
        ReravUveruv::Time::set_timeScale(c.before);
        Click(button->ToggleButton->get_gameObject());
        EXPECT_FLOAT_EQ(ReravUveruv::Time::get_timeScale(), c.after);
        EXPECT_EQ(raised, std::vector<bool>{c.fast});
        EXPECT_EQ(button->SpeedLabel->get_text().ToUTF8(), c.fast ? Texts::kFastForwardLabel : Texts::kNormalSpeedLabel);
        if (c.fast)
            EXPECT_TRUE(button->Pulse->IsPlaying());
        button->StopPulse();
    }

    raised.clear();
    Click(button->ToggleButton->get_gameObject());
    Click(button->ToggleButton->get_gameObject());
    EXPECT_EQ(raised, (std::vector<bool>{true, false}));
    EXPECT_FLOAT_EQ(ReravUveruv::Time::get_timeScale(), 1.0f);
    button->StopPulse();
    EXPECT_EQ(raised.back(), false) << "a stop at normal speed still raises";
}

// [SECTION] The voyage button
class VoyageButtonTest : public VoyageScreenTest
{
protected:
    void SetUp() override
    {
        VoyageScreenTest::SetUp();
        built = Screens::BuildVoyageButton(Screens::ScreenStyle(), MakeRect("Overlay"));
        button = built.root->GetComponent<VoyageBtn>();
        RunFrames(1);
    }
    void TearDown() override
    {
        button = nullptr;
        built = {};
        VoyageScreenTest::TearDown();
    }
    bool Shown(const char* name) const { return built.Find(name)->get_activeSelf(); }
    static ReravUveruv::Color ColourOf(const Ref<GameObject>& go) { return go->GetComponent<ReravUveruv::UI::Image>()->get_color(); }

    Screens::BuiltScreen built;
    Ref<VoyageBtn> button;
};

TEST_F(VoyageButtonTest, TheStateFollowsTheActiveAndCompletedVoyages)
{
    struct Case
    {
        const char* name;
        std::vector<Voyage::State> states;
        int32_t hp;
        int dilemma; // -1 none, else its state
        int32_t expected;
    } const cases[] = {
        {"none", {}, 1000, -1, 0},
        {"not live", {Voyage::State::None}, 1000, -1, 0},
        {"running at the threshold", {Voyage::State::Started}, kThreshold, -1, 1},
        {"running one below", {Voyage::State::Started}, kThreshold - 1, -1, 6},
        {"dilemma", {Voyage::State::Started}, 1000, int(DilemmaState::Unresolved), 2},
        {"decided dilemma", {Voyage::State::Started}, 1000, int(DilemmaState::Resolved), 1},
        {"decided dilemma, low", {Voyage::State::Started}, 1, int(DilemmaState::Resolved), 6},
        {"failed", {Voyage::State::Failed}, 0, -1, 4},
        {"recalled", {Voyage::State::Recalled}, 1000, -1, 3},
        {"completed", {Voyage::State::Completed}, 1000, -1, 5},
        {"completed before a started one", {Voyage::State::Completed, Voyage::State::Started}, 1000, -1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        captain->voyages->Clear();
        for (const Voyage::State state : c.states)
            if (const Ref<Voyage> voyage = AddVoyage(int32_t(captain->voyages->Count() + 1), state, c.hp); c.dilemma >= 0)
            {
                voyage->dilemma = New<Dilemma>();
                voyage->dilemma->state = DilemmaState(c.dilemma);
            }
        button->SetState();
        EXPECT_EQ(button->hudState, c.expected);
    }
}

TEST_F(VoyageButtonTest, EachLookShowsItsPartsAndColours)
{
    const ReravUveruv::Color amber = UIColor::Get(15), blue = UIColor::Get(8), red = UIColor::Get(30);
    EXPECT_EQ(amber, ReravUveruv::Color(236 / 255.0f, 165 / 255.0f, 11 / 255.0f, 1));
    EXPECT_EQ(blue, ReravUveruv::Color(97 / 255.0f, 138 / 255.0f, 182 / 255.0f, 1));
    EXPECT_EQ(red, ReravUveruv::Color(198 / 255.0f, 60 / 255.0f, 28 / 255.0f, 1));
    const Ref<Ship> ship = New<Ship>();
    ship->id = 44;
    ship->icon = ImageRef::New(String("ships/falcon"));
    captain->ships->Add(ship);

    // No voyage: plus icon and accent in amber, the badge while the feature is unlocked.
    button->SetState();
    EXPECT_TRUE(Shown("btnIcon") && Shown("accentFrame") && Shown("badge"));
    EXPECT_FALSE(Shown("shipIcon") || Shown("hpFrame") || Shown("hpSlider"));
    EXPECT_EQ(ColourOf(built.Find("accentFrame")), amber);
    EXPECT_EQ(ColourOf(built.Find("btnIcon")), amber);
    EXPECT_EQ(TextOf(built.Find("badge")), Texts::kHudBadgeText);
    captain->level = 4;
    button->SetState();
    EXPECT_FALSE(Shown("badge")) << "the feature is locked";

    // Running: the ship's picture, the HP bar at once, a blue frame, one tick however often.
    const Ref<Voyage> voyage = AddVoyage(3, Voyage::State::Started, 750, 1000);
    voyage->shipId = 44;
    voyage->duration = 65;
    const size_t ticks = Notification::EverySecondCount();
    button->SetState();
    button->SetState();
    EXPECT_EQ(Notification::EverySecondCount(), ticks + 1);
    EXPECT_FALSE(Shown("btnIcon") || Shown("accentFrame") || Shown("badge"));
    EXPECT_TRUE(Shown("shipIcon") && Shown("hpSlider") && Shown("hpFrame"));
    EXPECT_EQ(button->shipIcon->get_ImageRef().Get(), ship->icon.Get());
    EXPECT_FLOAT_EQ(button->hpSlider->get_value(), 0.75f);
    EXPECT_EQ(ColourOf(built.Find("hpFrame")), blue);
    EXPECT_EQ(TextOf(built.Find("title")), Timestamp::FormatSecondsFromNow(65).ToUTF8());
    voyage->duration = 125;
    button->UpdateVHUDTimerText();
    EXPECT_EQ(TextOf(built.Find("title")), Timestamp::FormatSecondsFromNow(125).ToUTF8());

    // Returning: the recall icon turned 270 degrees, blue; the timer shows the time left.
    voyage->state = Voyage::State::Recalled;
    voyage->recallTimeLeft = 30;
    button->SetState();
    EXPECT_EQ(button->hudState, 3);
    EXPECT_NEAR(button->btnIcon->get_transform()->get_eulerAngles().z, 270.0f, 0.01f);
    EXPECT_EQ(ColourOf(built.Find("btnIcon")), blue);
    EXPECT_EQ(ColourOf(built.Find("accentFrame")), blue);
    EXPECT_EQ(TextOf(built.Find("title")), Timestamp::FormatSecondsFromNow(30).ToUTF8());
    EXPECT_EQ(Notification::EverySecondCount(), ticks + 1);

    // Failed and low HP: the alert icon, an empty red bar, no timer.
    for (const auto& [state, hp] : {std::pair{Voyage::State::Failed, 0}, std::pair{Voyage::State::Started, kThreshold - 1}})
    {
        voyage->state = state;
        voyage->hp = hp;
        button->SetState();
        EXPECT_TRUE(button->hudState == 4 || button->hudState == 6);
        EXPECT_TRUE(Shown("hpSlider") && Shown("hpFrame") && Shown("badge") && Shown("btnIcon"));
        EXPECT_EQ(ColourOf(built.Find("hpFrame")), red);
        EXPECT_EQ(ColourOf(built.Find("btnIcon")), red);
        EXPECT_EQ(button->btnIcon->get_ImageRef()->path.ToUTF8(), Texts::kHudAlertImage);
        RunFrames(200);
        EXPECT_FLOAT_EQ(button->hpSlider->get_value(), 0.0f);
        EXPECT_EQ(Notification::EverySecondCount(), ticks);
    }
}

TEST_F(VoyageButtonTest, BadStatesMissingShipsAndTicksWithoutAVoyage)
{
    // A ship the captain lacks leaves the picture as it was.
    const Ref<ImageRef> before = ImageRef::New(String("kept"));
    button->shipIcon->set_ImageRef(before);
    AddVoyage(3, Voyage::State::Started)->shipId = 99;
    button->SetState();
    EXPECT_TRUE(Shown("shipIcon"));
    EXPECT_EQ(button->shipIcon->get_ImageRef().Get(), before.Get());

    // An unknown state hides the common parts first, then raises.
    EXPECT_ANY_THROW(button->TransitionHUDState(7));
    EXPECT_EQ(button->hudState, 7);
    EXPECT_FALSE(Shown("shipIcon") || Shown("hpSlider") || Shown("hpFrame") || Shown("badge") || Shown("accentFrame"));

    captain->voyages->Clear();
    button->TransitionHUDState(1);
    EXPECT_FALSE(button->cachedVoyage);
    const std::string title = TextOf(built.Find("title"));
    button->UpdateVHUDTimerText();
    EXPECT_EQ(TextOf(built.Find("title")), title) << "no cached voyage: the tick does nothing";
}

TEST_F(VoyageButtonTest, TheOverlayDrawsItsVoyageButton)
{
    const Ref<SectorMapUIPanel> overlay = MakePanel<SectorMapUIPanel>("Overlay");
    overlay->voyageBtn = button;
    AddVoyage(3, Voyage::State::Completed);
    overlay->SetVoyageButton();
    EXPECT_EQ(button->hudState, 5);
}

// [SECTION] The summary
class VoyageSummaryTest : public VoyageScreenTest
{
protected:
    void SetUp() override
    {
        VoyageScreenTest::SetUp();
        built = Screens::BuildVoyageSummaryPanel(Screens::ScreenStyle(), MakeRect("Canvas"));
        panel = built.root->GetComponent<VoyageSummaryPanel>();
        SetLanguageText(Texts::kClaimFailedLabel, "Salvage");
        captain->voyageSummaryFlavor = New<VoyageSummaryFlavor>();
        RunFrames(1);
    }
    void TearDown() override
    {
        panel = nullptr;
        built = {};
        VoyageScreenTest::TearDown();
    }
    void AddFlavour(const char* name, int32_t min, int32_t max)
    {
        const Ref<Voyages::Summary> line = New<Voyages::Summary>();
        line->name = String(name);
        line->min = min;
        line->max = max;
        captain->voyageSummaryFlavor->summaries->Add(line);
    }
    // Enters the screen and answers the narrative (first) and the summary (second).
    void Enter(const std::string& summaryMembers, int logEntries = 3)
    {
        UIMgr::get_Instance()->GotoPanel<VoyageSummaryPanel>();
        RunFrames(1);
        ASSERT_EQ(Sent(), 2u);
        EXPECT_EQ(PathOf(0), Path::kRegenerateNarrativePath);
        EXPECT_EQ(PathOf(1), Path::kSummaryPath);
        std::string list;
        for (int i = 0; i < logEntries; ++i)
            list += std::string(i > 0 ? "," : "") + "{\"" + Key::kText + "\":\"line " + std::to_string(i) + "\"}";
        Answer(0, 200, Data("\"" + std::string(Key::kEvents) + "\":[" + list + "]"));
        Answer(1, 200, Data("\"" + std::string(Path::kSummaryKey) + "\":{" + summaryMembers + "}"));
    }
    std::vector<std::pair<std::string, std::string>> Rows() const
    {
        std::vector<std::pair<std::string, std::string>> rows;
        const Ref<ReravUveruv::Transform> root = panel->summaryRowRoot;
        for (int32_t i = 0; i < root->get_childCount(); ++i)
        {
            const Ref<VoyageSummaryItem> row = root->GetChild(i)->GetComponent<VoyageSummaryItem>();
            rows.emplace_back(row->labelTxt->get_text().ToUTF8(), row->valueTxt->get_text().ToUTF8());
        }
        return rows;
    }
    static std::string SkillChecks(int32_t total, int32_t passed)
    {
        return "\"" + std::string(Key::kSkillChecks) + "\":{\"" + SkillUtil::ToString(Skill(3)).ToUTF8() + "\":{\"" + Key::kTotal +
               "\":" + std::to_string(total) + ",\"" + Key::kPassed + "\":" + std::to_string(passed) + "}}";
    }
    static std::string Loot() { return "\"" + std::string(Key::kRewards) + "\":{\"" + Protocol::RewardMember::kLoot + "\":[{}]}"; }

    Screens::BuiltScreen built;
    Ref<VoyageSummaryPanel> panel;
};

TEST_F(VoyageSummaryTest, TheHeaderClaimAndLootFollowTheHp)
{
    AddFlavour("Stars charted", 5, 6);
    captain->voyageSummaryFlavor->flavorAmount = 1;
    struct Case
    {
        int32_t hp;
        bool success;
    } const cases[] = {{1, true}, {0, false}}; // a success keeps the label a failure set
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hp);
        captain->voyages->Clear();
        AddVoyage(8, Voyage::State::Completed, c.hp);
        base = ScriptedTransport::Get().Count();
        Enter(SkillChecks(7, 5) + "," + Loot());
        EXPECT_EQ(built.Find("successHeader")->get_activeSelf(), c.success);
        EXPECT_EQ(built.Find("failureHeader")->get_activeSelf(), !c.success);
        EXPECT_EQ(TextOf(built.Find("claim")) == "Salvage", !c.success);
        EXPECT_EQ(built.Find("rewards")->get_activeSelf(), c.success) << "loot only with HP left";
        EXPECT_EQ(bool(panel->rewardRow->items), c.success);
        const auto rows = Rows();
        ASSERT_EQ(rows.size(), 2u) << "skill and flavour rows either way";
        EXPECT_EQ(rows[0].second, "5/7");
        EXPECT_EQ(rows[1], (std::pair<std::string, std::string>{"Stars charted", "5"}));

        Click(built.Find("claim"));
        ASSERT_EQ(Sent(), 3u);
        EXPECT_EQ(PathOf(2), c.success ? Path::kClaimPath : Path::kCompleteAsFailedPath);
        EXPECT_TRUE(UIMgr::get_Instance()->get_IsUILocked());
        Answer(2, c.success ? 200 : 500, "{}");
        EXPECT_FALSE(panel->get_Entered()) << "successful or not, the claim closes the screen";
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
        built.Find("rewards")->SetActive(false);
        panel->rewardRow->items = nullptr;
        RunFrames(1);
    }
}

TEST_F(VoyageSummaryTest, TheClaimRedrawsTheVoyageButton)
{
    const Screens::BuiltScreen hud = Screens::BuildVoyageButton(Screens::ScreenStyle(), MakeRect("Overlay"));
    const Ref<VoyageBtn> button = hud.root->GetComponent<VoyageBtn>();
    const Ref<Voyage> voyage = AddVoyage(8, Voyage::State::Completed);
    button->SetState();
    ASSERT_EQ(button->hudState, 5);
    Enter("");
    Click(built.Find("claim"));
    voyage->state = Voyage::State::None; // what the claim's answer leaves
    Answer(2, 200, "{}");
    EXPECT_EQ(button->hudState, 0);
}

TEST_F(VoyageSummaryTest, FlavourLinesAreDistinctAndDrawnAnewOnEachEntry)
{
    AddVoyage(8, Voyage::State::Completed);
    struct Case
    {
        int32_t amount, lines;
        size_t shown;
    } const cases[] = {{3, 5, 3}, {3, 2, 2}, {0, 5, 0}, {-1, 2, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.amount * 10 + c.lines);
        captain->voyageSummaryFlavor->summaries->Clear();
        for (int32_t i = 0; i < c.lines; ++i)
            AddFlavour(("line " + std::to_string(i)).c_str(), 10 * i, 10 * i + 10);
        captain->voyageSummaryFlavor->flavorAmount = c.amount;
        base = ScriptedTransport::Get().Count();
        Enter("");
        const auto rows = Rows();
        EXPECT_EQ(rows.size(), c.shown);
        std::set<std::string> names;
        for (const auto& [name, value] : rows)
        {
            names.insert(name);
            const int32_t n = std::stoi(name.substr(5));
            EXPECT_GE(std::stoi(value), 10 * n);
            EXPECT_LT(std::stoi(value), 10 * n + 10);
        }
        EXPECT_EQ(names.size(), c.shown) << "no line twice";
        UIMgr::get_Instance()->ClosePanel<VoyageSummaryPanel>();
        RunFrames(1);
    }

    // Five lines over many entries: every line shows some time, in varying order.
    ReravUveruv::Random::set_seed(7);
    captain->voyageSummaryFlavor->summaries->Clear();
    for (int32_t i = 0; i < 5; ++i)
        AddFlavour(("line " + std::to_string(i)).c_str(), 0, 1000);
    captain->voyageSummaryFlavor->flavorAmount = 3;
    std::set<std::string> seen, orders, values;
    for (int visit = 0; visit < 12; ++visit)
    {
        base = ScriptedTransport::Get().Count();
        Enter("");
        std::string order;
        for (const auto& [name, value] : Rows())
        {
            seen.insert(name);
            order += name;
            values.insert(value);
        }
        orders.insert(order);
        UIMgr::get_Instance()->ClosePanel<VoyageSummaryPanel>();
        RunFrames(1);
    }
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_GT(orders.size(), 1u);
    EXPECT_GT(values.size(), 3u) << "each value is drawn anew";
}

TEST_F(VoyageSummaryTest, TheToggleShowsTheLogOnItsLastEntryAndReturns)
{
    AddVoyage(8, Voyage::State::Completed);
    Enter(SkillChecks(2, 1), 40);
    EXPECT_EQ(panel->logList->ItemCount(), 40);
    built.Find("logGroup")->SetActive(false);
    Click(built.Find("logToggle"));
    RunFrames(2);
    EXPECT_TRUE(built.Find("logGroup")->get_activeSelf());
    EXPECT_FALSE(built.Find("summaryGroup")->get_activeSelf());
    EXPECT_GE(panel->logList->get_EndIndex(), 39) << "centred on the last entry";
    Click(built.Find("logToggle"));
    EXPECT_FALSE(built.Find("logGroup")->get_activeSelf());
    EXPECT_TRUE(built.Find("summaryGroup")->get_activeSelf());
}

TEST_F(VoyageSummaryTest, TheTwoRequestsRunTogetherAndFailuresLeaveTheScreenUsable)
{
    AddVoyage(8, Voyage::State::Completed);
    UIMgr::get_Instance()->GotoPanel<VoyageSummaryPanel>();
    RunFrames(1);
    ASSERT_EQ(Sent(), 2u) << "both sent before either answer";
    EXPECT_TRUE(UIMgr::get_Instance()->get_IsUILocked());
    Answer(1, 500, "{}");
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked()) << "the summary's failure unlocks";
    EXPECT_TRUE(Rows().empty());
    Answer(0, 500, "{}");
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    EXPECT_EQ(panel->logList->ItemCount(), 0);

    // Entry without a completed voyage sends nothing and keeps the UI free; the claim just closes.
    UIMgr::get_Instance()->ClosePanel<VoyageSummaryPanel>();
    RunFrames(1);
    captain->voyages->Clear();
    base = ScriptedTransport::Get().Count();
    UIMgr::get_Instance()->GotoPanel<VoyageSummaryPanel>();
    RunFrames(1);
    EXPECT_EQ(Sent(), 0u);
    Click(built.Find("claim"));
    RunFrames(1);
    EXPECT_FALSE(panel->get_Entered());
}

// [SECTION] The start screen
class VoyageSelectTest : public VoyageScreenTest
{
protected:
    void SetUp() override
    {
        VoyageScreenTest::SetUp();
        description = VoyageSelect::AddOffer(captain);
        AddSeat("Helm", 1, "brave");
        AddSeat("Science", 1, "");
        AddSeat("Tactical", 3, "clever");
        AddShip(51, 1000, "");
        AddShip(52, 1200, "fast");
        built = Screens::BuildVoyageSelectPanel(Screens::ScreenStyle(), MakeRect("Canvas"));
        panel = built.root->GetComponent<VoyageSelectPanel>();
        RunFrames(1);
    }
    void TearDown() override
    {
        UIMgr::get_Instance()->ClosePanel<VoyageSelectPanel>();
        RunFrames(1);
        panel = nullptr;
        description = nullptr;
        built = {};
        VoyageScreenTest::TearDown();
    }
    void AddSeat(const char* name, int32_t skill, const char* trait) { VoyageSelect::AddSeat(description, name, skill, trait); }
    void AddShip(int32_t id, int32_t antimatter, const char* trait) { VoyageSelect::AddShip(captain, id, antimatter, trait); }
    // A crew member of the captain with (skill, core, min, max) values and traits.
    Ref<OwnedCrew> AddCrew(int32_t id, const VoyageSelect::SkillValues& skills, const std::vector<const char*>& traits = {})
    {
        return VoyageSelect::AddCrew(captain, id, skills, traits);
    }
    void Enter()
    {
        UIMgr::get_Instance()->GotoPanel<VoyageSelectPanel>();
        RunFrames(2);
    }
    int32_t Shown(int32_t skill) const { return (*panel->skillDisplays)[size_t(skill - 1)]->get_Value(); }
    bool NextEnabled() const { return panel->nextBtn->get_interactable(); }

    Screens::BuiltScreen built;
    Ref<VoyageSelectPanel> panel;
    Ref<VoyageDescription> description;
};

TEST_F(VoyageSelectTest, SeatsComeFromTheDescriptionAndTheFlipperPicksTheSecondShip)
{
    Enter();
    ASSERT_TRUE(panel->get_Entered());
    ASSERT_EQ(panel->slotWidgets.size(), 3u);
    EXPECT_EQ(panel->slotRoot->get_transform()->get_childCount(), 4) << "the ship widget and three seats";
    EXPECT_EQ(panel->slotWidgets[0]->slotNameTxt->get_text().ToUTF8(), "Helm");
    EXPECT_EQ(panel->slotWidgets[1]->traitTxt->get_text().ToUTF8(), "") << "a seat without a trait";
    ASSERT_TRUE(panel->shipIndex);
    EXPECT_EQ(*panel->shipIndex, 1);
    EXPECT_EQ(panel->get_AntimatterTotal(), 1250) << "the second ship has the voyage's trait";
    for (int32_t skill = 1; skill <= 6; ++skill)
    {
        EXPECT_EQ(Shown(skill), 0);
        const Ref<SelectionFeaturedIcon> mark = (*panel->skillDisplays)[size_t(skill - 1)]->GetComponent<SelectionFeaturedIcon>();
        EXPECT_EQ(mark->get_Shown(), skill == 1 || skill == 3) << skill;
        EXPECT_EQ(mark->get_Primary(), skill == 1) << skill;
    }
    EXPECT_FALSE(NextEnabled());

    UIMgr::get_Instance()->ClosePanel<VoyageSelectPanel>();
    RunFrames(1);
    const Ref<Ship> first = (*captain->ships)[0];
    captain->ships->Clear();
    captain->ships->Add(first);
    Enter();
    ASSERT_TRUE(panel->shipIndex);
    EXPECT_EQ(*panel->shipIndex, 0) << "one ship: that one";
}

TEST_F(VoyageSelectTest, TotalsComeFromTheSummedValuesAndOnlyRisesPunch)
{
    Enter();
    const Ref<OwnedCrew> a = AddCrew(12, {{{1, 100, 20, 41}}});
    const Ref<OwnedCrew> b = AddCrew(7, {{{1, 100, 21, 41}}});
    const Ref<OwnedCrew> c = AddCrew(30, {{{3, 10, 1, 2}}});
    const Ref<OwnedCrew> d = AddCrew(31, {{{3, 10, 1, 2}, {1, 1, 0, 0}}});
    EXPECT_EQ(VoyageSelectPanel::ModifiedSkillValue(a, Skill(1)), 130);
    EXPECT_EQ(VoyageSelectPanel::ModifiedSkillValue(b, Skill(1)), 131);
    EXPECT_EQ(VoyageSelectPanel::ModifiedSkillValue(c, Skill(2)), 0) << "a skill the crew lacks";
    EXPECT_EQ(VoyageSelectPanel::ModifiedSkillValue(c, Skill(3)), 11);
    EXPECT_EQ(VoyageSelectPanel::ModifiedSkillValue(d, Skill(3)), 11);

    Tween::RecordStarted(true);
    panel->OnCrewSelect(a, 0, 1);
    EXPECT_EQ(Shown(1), 130);
    const std::vector<Tween::TweenRef> punches = Tween::TakeStarted();
    Tween::RecordStarted(false);
    ASSERT_EQ(punches.size(), 1u) << "only the rising total punches";
    const auto punch = std::dynamic_pointer_cast<Tween::Tweener<ReravUveruv::Vector3>>(punches[0]);
    ASSERT_TRUE(punch && punch->IsPunch());
    EXPECT_EQ(punch->Punch().amount, ReravUveruv::Vector3(1.1f, 1.1f, 1.0f));
    EXPECT_EQ(punch->Duration(), double(0.75f));
    EXPECT_EQ(punch->TargetId(), (*panel->skillDisplays)[0]->get_transform()->GetInstanceID());
    const Ref<ReravUveruv::Transform> display = (*panel->skillDisplays)[0]->get_transform();
    RunFrames(10);
    EXPECT_NE(display->get_localScale(), ReravUveruv::Vector3(1, 1, 1)) << "a rising total punches";
    RunFrames(60);
    panel->OnCrewSelect(c, 2, 3);
    panel->OnCrewSelect(d, 1, 2);
    EXPECT_EQ(Shown(3), 23) << "two (10, 1, 2) crew: core 20, min 2, max 4";
    EXPECT_EQ(Shown(1), 131);
    EXPECT_EQ(Shown(5), 0);
    RunFrames(10);
    EXPECT_EQ((*panel->skillDisplays)[4]->get_transform()->get_localScale(), ReravUveruv::Vector3(1, 1, 1)) << "0 shows without a punch";
    RunFrames(50);
    // Replacing seat 0's crew with a weaker one: the total falls without a punch.
    const Ref<OwnedCrew> weak = AddCrew(40, {{{1, 50, 0, 0}}});
    panel->OnCrewSelect(weak, 0, 1);
    EXPECT_EQ(Shown(1), 51);
    RunFrames(10);
    EXPECT_EQ(display->get_localScale(), ReravUveruv::Vector3(1, 1, 1));
}

TEST_F(VoyageSelectTest, SeatingReservesCrewAndTheNextButtonWaitsForTheLastSeat)
{
    Enter();
    const Ref<OwnedCrew> a = AddCrew(12, {{{1, 10, 0, 0}}}, {"brave"});
    const Ref<OwnedCrew> b = AddCrew(7, {{{1, 10, 0, 0}}}, {"clever"});
    const Ref<OwnedCrew> c = AddCrew(30, {{{3, 10, 0, 0}}}, {"clever"});
    const Ref<OwnedCrew> busy = AddCrew(31, {{{1, 10, 0, 0}}});
    busy->activeLocation.status = CrewActiveStatus::OnShuttle;

    // The picker offers idle and voyage-reserved crew with the seat's skill.
    panel->currentSlot = (*description->crewSlots)[0];
    EXPECT_TRUE(panel->ValidateCrew(a));
    EXPECT_FALSE(panel->ValidateCrew(c)) << "lacks the seat's skill";
    EXPECT_FALSE(panel->ValidateCrew(busy));

    panel->OnCrewSelect(busy, 0, 1);
    EXPECT_FALSE(panel->slotCrew[0]) << "busy crew are not seated";
    panel->OnCrewSelect(a, 0, 1);
    EXPECT_EQ(a->get_ActiveStatus(), CrewActiveStatus::ChoosingVoyage);
    EXPECT_TRUE(panel->ValidateCrew(a)) << "still listed";
    panel->OnCrewSelect(a, 1, 2);
    EXPECT_FALSE(panel->slotCrew[1]) << "seated elsewhere: nothing happens";
    // Through the picker: picking crew seated elsewhere leaves the picker open.
    panel->ShowSelectionPanel((*description->crewSlots)[1], panel->slotWidgets[1]);
    ASSERT_TRUE(panel->selectCrewPanel->get_Entered());
    panel->OnCrewSelect(a);
    EXPECT_FALSE(panel->slotCrew[1]);
    EXPECT_TRUE(panel->selectCrewPanel->get_Entered()) << "the picker stays open";
    panel->OnCrewSelect(b, 1, 2);
    EXPECT_FALSE(NextEnabled());
    // Antimatter: ship 1200 + ship trait 50 + seat 0's own trait 10; b's trait belongs to seat 2.
    EXPECT_EQ(panel->get_AntimatterTotal(), 1260);
    panel->OnCrewSelect(c, 2, 3);
    EXPECT_TRUE(NextEnabled());
    EXPECT_EQ(panel->get_AntimatterTotal(), 1270);

    // Replacing a seated crew member frees it.
    const Ref<OwnedCrew> e = AddCrew(44, {{{1, 10, 0, 0}}});
    panel->OnCrewSelect(e, 0, 1);
    EXPECT_EQ(a->get_ActiveStatus(), CrewActiveStatus::Idle);
    EXPECT_EQ(panel->get_AntimatterTotal(), 1260);

    // Closing frees the seated crew and leaves other statuses alone.
    UIMgr::get_Instance()->ClosePanel<VoyageSelectPanel>();
    RunFrames(1);
    for (const Ref<OwnedCrew>& crew : {b, c, e})
        EXPECT_EQ(crew->get_ActiveStatus(), CrewActiveStatus::Idle);
    EXPECT_EQ(busy->get_ActiveStatus(), CrewActiveStatus::OnShuttle);
}

TEST_F(VoyageSelectTest, TheNamingRevealAndTheCommission)
{
    Enter();
    const Ref<OwnedCrew> crew[] = {AddCrew(12, {{{1, 10, 0, 0}}}), AddCrew(7, {{{1, 10, 0, 0}}}), AddCrew(30, {{{3, 10, 0, 0}}})};
    for (int32_t i = 0; i < 3; ++i)
        panel->OnCrewSelect(crew[i], i, i + 1);
    Click(built.Find("next"));
    RunFrames(1);
    EXPECT_FALSE(built.Find("selection")->get_activeSelf());
    EXPECT_TRUE(built.Find("naming")->get_activeSelf());
    EXPECT_FALSE(panel->nameStateControl->get_enabled());
    EXPECT_FALSE(built.Find("step.1")->get_activeSelf());
    const auto wait = [this](double seconds) { RunFrames(int(seconds * 60) + 2); };
    wait(2.0);
    EXPECT_TRUE(built.Find("step.1")->get_activeSelf());
    EXPECT_FALSE(built.Find("step.2")->get_activeSelf());
    wait(0.5);
    EXPECT_TRUE(built.Find("step.2")->get_activeSelf());
    Tween::RecordStarted(true);
    wait(0.5);
    EXPECT_TRUE(built.Find("step.3")->get_activeSelf());
    EXPECT_FALSE(built.Find("step.4")->get_activeSelf());
    wait(3 * 0.15);
    EXPECT_EQ(panel->crewPortraitRoot->get_childCount(), 3);
    int32_t portraitPunches = 0;
    for (const Tween::TweenRef& tween : Tween::TakeStarted())
        if (const auto punch = std::dynamic_pointer_cast<Tween::Tweener<ReravUveruv::Vector3>>(tween); punch && punch->IsPunch())
        {
            ++portraitPunches;
            EXPECT_EQ(punch->Punch().amount, ReravUveruv::Vector3(1.15f, 1.15f, 1.0f));
            EXPECT_EQ(punch->Duration(), double(0.5f));
            EXPECT_EQ(punch->Punch().vibrato, 0);
            EXPECT_EQ(punch->Punch().elasticity, 0.0f);
        }
    Tween::RecordStarted(false);
    EXPECT_EQ(portraitPunches, 3) << "one a portrait";
    EXPECT_TRUE(built.Find("step.4")->get_activeSelf());

    // A failed start unlocks, re-enables the naming control and stays; a success opens the
    // running voyage.
    const Ref<VoyageDetailsPanel> details = MakePanel<VoyageDetailsPanel>("Details");
    for (const int status : {500, 200})
    {
        SCOPED_TRACE(status);
        const size_t before = Sent();
        Click(built.Find("commission"));
        ASSERT_EQ(Sent(), before + 1);
        EXPECT_EQ(PathOf(before), Path::kStartPath);
        const std::string& body = ScriptedTransport::Get().At(base + before).body;
        EXPECT_NE(body.find(std::string(Path::kCrewIdsKey) + "=12%2c7%2c30"), std::string::npos) << body;
        EXPECT_EQ(body.find(std::string(Key::kShipName) + "="), std::string::npos) << "an empty name is not sent";
        EXPECT_NE(body.find(std::string(Key::kShipId) + "=52"), std::string::npos);
        EXPECT_TRUE(UIMgr::get_Instance()->get_IsUILocked());
        Answer(before, status, "{}");
        RunFrames(1);
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
        EXPECT_EQ(panel->nameStateControl->get_enabled(), status != 200);
        if (status != 200)
            EXPECT_TRUE(built.Find("naming")->get_activeSelf()) << "a failed start stays in the naming state";
        EXPECT_EQ(details->get_Entered(), status == 200);
    }
}

TEST_F(VoyageSelectTest, WithoutAnOfferOrAShipTheScreenCloses)
{
    captain->voyageDescriptions->Clear();
    Enter();
    EXPECT_FALSE(panel->get_Entered());
    captain->voyageDescriptions->Add(description);
    captain->ships->Clear();
    Enter();
    EXPECT_FALSE(panel->get_Entered());
}

TEST_F(VoyageSelectTest, TheTemplatesStayHiddenAndTheInfoButtonOpensTheInfoScreen)
{
    const Ref<VoyageInfoPanel> info = Screens::BuildVoyageInfoPanel(Screens::ScreenStyle(), Screens::TileRefs::Full).root->GetComponent<VoyageInfoPanel>();
    RunFrames(1);
    Enter();
    ASSERT_TRUE(panel->get_Entered());
    for (const char* name : {"shipTemplate", "seatTemplate"})
        EXPECT_FALSE(built.Find(name)->get_activeInHierarchy()) << name;
    Click(built.Find("info"));
    RunFrames(1);
    EXPECT_TRUE(info->get_Entered());
    EXPECT_FALSE(panel->get_Entered()) << "one screen of layer 6 at a time";
    UIMgr::get_Instance()->ClosePanel<VoyageInfoPanel>();
    RunFrames(2);
    EXPECT_TRUE(panel->get_Entered()) << "without an active voyage, back to the start screen";
}

TEST_F(VoyageSelectTest, TheSkillDisplaysAreAFieldOfTheScreen)
{
    const auto& fields = ScriptRuntime::ClassOf<VoyageSelectPanel>()->fields;
    EXPECT_TRUE(std::any_of(fields.begin(), fields.end(), [](const ScriptingField* field) { return field->name == "skillDisplays"; }));
    const Ref<ReravUveruv::GameObject> copy = ReravUveruv::As<ReravUveruv::GameObject>(ReravUveruv::Object::Instantiate(built.root).Get());
    const Ref<VoyageSelectPanel> copied = copy->GetComponent<VoyageSelectPanel>();
    ASSERT_TRUE(copied->skillDisplays);
    ASSERT_EQ(copied->skillDisplays->GetLength(), size_t(VoyageSelectPanel::kSkillCount));
    for (size_t i = 0; i < copied->skillDisplays->GetLength(); ++i)
    {
        const Ref<SkillDisplay>& display = (*copied->skillDisplays)[i];
        ASSERT_TRUE(display);
        EXPECT_NE(display.Get(), (*panel->skillDisplays)[i].Get()) << "the copy points at its own displays";
    }
    ReravUveruv::Object::DestroyImmediate(copy);
}

// [SECTION] The prototype screen
class VoyagePrototypeTest : public VoyageScreenTest
{
protected:
    void SetUp() override
    {
        VoyageScreenTest::SetUp();
        ReravUveruv::Random::set_seed(11);
        for (const char* name : {"Ayla", "Bren"})
        {
            const Ref<OwnedCrew> crew = New<OwnedCrew>();
            crew->name = String(name);
            captain->crew->Add(crew);
        }
        built = Screens::BuildVoyagePrototypePanel(Screens::ScreenStyle(), MakeRect("Canvas"));
        panel = built.root->GetComponent<VoyagePanel>();
        panel->lineInterval = 1.0f;
        panel->dilemmaInterval = 3.0f;
        panel->soloLines = {String("solo")};
        panel->crewLines = {String("crew")};
        panel->pairLines = {String("pair")};
        panel->dilemmaLines = {String("dilemma")};
        panel->slideUpItem->findNames = {String("lithonite")};
        RunFrames(1);
        UIMgr::get_Instance()->GotoPanel<VoyagePanel>();
        RunFrames(1);
    }
    void TearDown() override
    {
        UIMgr::get_Instance()->ClosePanel<VoyagePanel>();
        RunFrames(1);
        panel = nullptr;
        built = {};
        VoyageScreenTest::TearDown();
    }
    // New lines until one of the kind (bounded).
    void LineOfKind(int32_t kind)
    {
        for (int i = 0; i < 64 && panel->lineKind != kind; ++i)
            panel->NewLineItem();
        ASSERT_EQ(panel->lineKind, kind);
    }
    void Seconds(double seconds) { RunFrames(int(seconds * 60)); }
    bool Slid(const char* name) const { return built.Find(name)->get_activeSelf(); }

    Screens::BuiltScreen built;
    Ref<VoyagePanel> panel;
};

TEST_F(VoyagePrototypeTest, LinesWaitTheirIntervalAndMiniDilemmasAnOptionPress)
{
    LineOfKind(0);
    const String line = panel->currentLine;
    panel->OnLineItemComplete();
    Seconds(0.9);
    EXPECT_TRUE(panel->countdownRunning);
    Seconds(0.2);
    EXPECT_EQ(panel->previousLine, line) << "the next line after lineInterval";

    LineOfKind(3);
    EXPECT_EQ(panel->currentLine.ToUTF8(), "dilemma");
    panel->OnLineItemComplete();
    EXPECT_TRUE(built.Find("miniDilemma")->get_activeSelf());
    EXPECT_FLOAT_EQ(panel->countdownDuration, 3.0f);
    Seconds(2.5);
    EXPECT_TRUE(panel->countdownRunning) << "a mini dilemma waits dilemmaInterval";
    Click(built.Find("option.2"));
    EXPECT_FALSE(built.Find("miniDilemma")->get_activeSelf());
    EXPECT_EQ(panel->previousLine.ToUTF8(), "dilemma");
    EXPECT_FLOAT_EQ(panel->countdownDuration, 1.0f);
}

TEST_F(VoyagePrototypeTest, PortraitsSlideInAfterTheirDelaysAndLeavingStopsThem)
{
    LineOfKind(1);
    EXPECT_EQ(panel->currentLine.ToUTF8(), panel->primarySelectedCrew->name.ToUTF8() + std::string(Texts::kPrototypeSeparator) + "crew");
    Seconds(0.15);
    EXPECT_FALSE(Slid("slideA"));
    Seconds(0.1);
    EXPECT_TRUE(Slid("slideA"));
    Seconds(1.0);
    EXPECT_FALSE(Slid("slideB")) << "a crew line slides one portrait";

    LineOfKind(2);
    EXPECT_FALSE(Slid("slideA") || Slid("slideB"));
    Seconds(0.25);
    EXPECT_TRUE(Slid("slideA"));
    Seconds(0.4);
    EXPECT_FALSE(Slid("slideB"));
    Seconds(0.15);
    EXPECT_TRUE(Slid("slideB")) << "the second 0.5 s after the first";

    LineOfKind(2);
    Seconds(0.1);
    UIMgr::get_Instance()->ClosePanel<VoyagePanel>();
    RunFrames(1);
    built.Find("slideA")->SetActive(false);
    built.Find("slideB")->SetActive(false);
    Seconds(1.5);
    EXPECT_FALSE(Slid("slideA") || Slid("slideB")) << "no portrait after the exit";
}

TEST_F(VoyagePrototypeTest, CloseEntersTheHudAndClosesThePrototype)
{
    const Ref<HUD> hud = Screens::BuildHUD(Screens::ScreenStyle()).root->GetComponent<HUD>();
    RunFrames(1);
    ASSERT_TRUE(panel->get_Entered());
    Click(built.Find("close"));
    RunFrames(1);
    EXPECT_TRUE(hud->get_Entered());
    EXPECT_FALSE(panel->get_Entered());
}

TEST_F(VoyagePrototypeTest, SlideUpMessagesAreFindsLossesOrNothing)
{
    const Ref<VoyageSlideUpItem> item = panel->slideUpItem;
    int kinds[3] = {};
    for (int i = 0; i < 300; ++i)
    {
        item->TurnOffMessage();
        const int32_t kind = item->SetMessage();
        ASSERT_TRUE(kind >= 0 && kind <= 2);
        ++kinds[kind];
        const std::string text = item->messageTxt->get_text().ToUTF8();
        if (kind == VoyageSlideUpItem::Nothing)
        {
            EXPECT_FALSE(item->get_gameObject()->get_activeSelf());
            continue;
        }
        EXPECT_TRUE(item->get_gameObject()->get_activeSelf());
        const std::string prefix = kind == VoyageSlideUpItem::Find ? Texts::kPrototypeFindPrefix : Texts::kPrototypeLossPrefix;
        ASSERT_EQ(text.rfind(prefix, 0), 0u) << text;
        const int32_t number = std::stoi(text.substr(prefix.size()));
        if (kind == VoyageSlideUpItem::Find)
        {
            EXPECT_TRUE(number >= 100 && number <= 9999) << number;
            EXPECT_NE(text.find("lithonite"), std::string::npos);
            EXPECT_EQ(item->messageTxt->get_color(), UIColor::Get(13));
        }
        else
        {
            EXPECT_TRUE(number >= 1 && number <= 49) << number;
            EXPECT_EQ(item->messageTxt->get_color(), UIColor::Get(20));
        }
    }
    for (const int count : kinds)
        EXPECT_TRUE(count > 70 && count < 130) << count << " of 300: about a third each";
}
} // namespace
} // namespace GameTests
