#include "game/automation/suites/TutorialTests.h"

#include "game/automation/driver/AutomationExtensions.h"
#include "game/automation/driver/Driver.h"
#include "game/automation/driver/TestAccess.h"
#include "game/automation/framework/TestAttributes.h"
#include "game/automation/game/GameMaster.h"
#include "game/automation/game/GameSideDetail.h"
#include "game/automation/pages/CommonPages.h"
#include "game/automation/pages/ConflictPages.h"
#include "game/automation/pages/MissionPages.h"
#include "game/automation/pages/PageReads.h"
#include "game/automation/pages/StorePages.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/VoyageProtocol.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRandom.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <iterator>
#include <utility>

namespace Game
{
namespace Texts = TutorialTexts;
using GameSideDetail::Started;
using GameSideDetail::TheDriver;
using Pages::ComponentRef;
using Pages::GameObjectRef;
using Pages::GameObjects;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ButtonRef = Ref<ReravUveruv::UI::Button>;
using Handle = Ref<ReravUveruv::Coroutine>;
using Ids = Assert::Ids;

// Starts the routine on the suite and waits for it.
#define KORVO_AWAIT(routine)                              \
    if (const Handle running_ = Started(*this, (routine))) \
    co_yield running_

namespace
{
constexpr float kClickTimeout = 20.0f;
constexpr float kHoldSeconds = 0.25f;

std::optional<ScriptRuntime::Random>& SeededRandom()
{
    static std::optional<ScriptRuntime::Random> s_Random;
    return s_Random;
}
[[maybe_unused]] const bool s_SeedReset = (ScriptRuntime::RegisterResetHook("TutorialTests", [] { SeededRandom().reset(); }), true);

void Mark(const Ids& cases) { Assert::MarkTestRailsTestCase(true, cases); }
void Check(bool condition, const std::string& message, const Ids& cases = {}, CallSite site = CallSite::current())
{
    Assert::IsTrue(condition, message, FailureContext::Unspecified, cases, site);
}
void FailNow(const std::string& message, const Ids& cases = {}, CallSite site = CallSite::current())
{
    Assert::Fail(message, FailureContext::Unspecified, cases, site);
}
String Said(const char* text) { return String(text); }
std::string TextOf(const Pages::LabelRef& label) { return Pages::TextOf(label).ToUTF8(); }
bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }
bool Usable(const GameObjectRef& object) { return Driver::IsActiveVisibleAndInteractable(object); }
bool Usable(const ComponentRef& component) { return Driver::IsActiveVisibleAndInteractable(component); }
// The cinematic label's text; the page's stand-in label belongs to no object, so it is read as it is.
std::string LabelText(const Ref<ReravUveruv::UI::Text>& label) { return label.Get() ? label.Get()->get_text().ToUTF8() : std::string(); }
std::string Clicking(const char* target) { return std::string("Clicking ") + target; }

using Loop = TutorialTests::PollingLoop;
using LoopState = std::shared_ptr<TutorialTests::PollingState>;
LoopState NewState() { return std::make_shared<TutorialTests::PollingState>(); }
}

// [SECTION] Shared pieces

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef TutorialTests::Poll(PollingLoop loop, std::shared_ptr<PollingState> state)
{
    const Ref<Driver> driver = TheDriver();
    while (state->counter <= loop.limit)
    {
        if (!loop.pauseFirst)
        {
            ++state->evaluations;
            state->found = loop.check();
        }
        KORVO_AWAIT(driver->WaitRealTime(float(loop.step)));
        state->counter += loop.step;
        if (loop.pauseFirst)
        {
            ++state->evaluations;
            state->found = loop.check();
        }
        if (state->found)
            break;
    }
    state->timedOut = state->counter > loop.limit;
    if (state->timedOut)
        FailNow(loop.message, loop.cases);
}

void TutorialTests::SetRandomSeed(std::optional<int32_t> seed)
{
    if (seed)
        SeededRandom().emplace(*seed);
    else
        SeededRandom().reset();
}

int32_t TutorialTests::RandomIndex(int32_t n)
{
    if (SeededRandom())
    {
        if (n < 0)
            ScriptRuntime::ThrowCorlibException("ArgumentOutOfRangeException", "The largest index is below 0.");
        return SeededRandom()->Next(0, n + 1);
    }
    return Pages::Live(Q::get_help<HelperFunctions>()).RandomIndex(n);
}

int32_t TutorialTests::CaptainLevel()
{
    const Ref<Account> account = Account::get_Instance();
    return Pages::Live(Pages::Live(account).character).level;
}

// [SECTION] The tests

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef TutorialTests::Tutorial_FirstShipBattle_CanComplete()
{
    using Tip = TutorialToolTipPanelTestObject;
    using Mission = MissionResponsePanelTestObject;
    using Bars = CinematicBarsPanelTestObject;
    using Battle = ShipBattlePanelTestObject;
    namespace Speed = Protocol::VoyageScreen;
    const Ref<Driver> driver = TheDriver();
    if (CaptainLevel() >= 2)
    {
        FailNow(Texts::kPastFirstBattle);
        co_return;
    }
    KORVO_AWAIT(driver->WaitForCondition(ComponentRef(Tip::get_gui_text()), Condition::ContainsText, Said(Texts::kGreeting),
                                         Said("The tutorial's greeting did not show."), 120, false));
    KORVO_AWAIT(driver->Click(AutomationExtensions::First(HUDTestObject::get_buttons_questNotifier()),
                              String(Clicking("the first HUD quest notifier")), kClickTimeout));
    KORVO_AWAIT(driver->Click(Mission::get_button_continue(), String(Clicking("the mission dialogue's continue button")), kClickTimeout));

    Mark({2390167});
    KORVO_AWAIT(driver->WaitForCondition(ComponentRef(Bars::get_gui_fastForwardButton()), Condition::Interactable, Said(""),
                                         Said("The cinematic fast-forward label did not show."), 20, false));
    Check(LabelText(Bars::get_gui_fastForwardButton()) == Speed::kNormalSpeedLabel,
          "The cinematic fast-forward label does not show the normal speed.");
    KORVO_AWAIT(driver->Click(Bars::get_button_fastForward(), String(Clicking("the cinematic fast-forward button")), kClickTimeout));
    Check(LabelText(Bars::get_gui_fastForwardButton()) == Speed::kFastForwardLabel,
          "The cinematic fast-forward label does not show the fast speed.", {2390169, 2390192});

    for (const char* briefing : {Texts::kFirstBriefing, Texts::kSecondBriefing})
    {
        KORVO_AWAIT(driver->WaitForCondition(ComponentRef(Mission::get_gui_narrative()), Condition::ContainsText, Said(briefing),
                                             String(std::string("The briefing \"") + briefing + "\" did not show."), 20, false));
        KORVO_AWAIT(driver->Click(Mission::get_button_continue(), String(Clicking("the briefing's continue button")), kClickTimeout));
    }

    Mark({2390175});
    {
        const LoopState state = NewState();
        KORVO_AWAIT(Poll({[] { return Contains(TextOf(Tip::get_gui_instruction()), Texts::kBattleInstruction); }, 45, 1,
                          "The tooltip never gave the battle instruction.", {2390176}},
                         state));
        if (!state->timedOut)
            Mark({2390176});
    }
    Check(!Battle::get_buttons_action().empty(), "The ship battle shows no action button.");
    KORVO_AWAIT(driver->Click(AutomationExtensions::First(Battle::get_buttons_action()), String(Clicking("the first action button")), kClickTimeout));
    KORVO_AWAIT(driver->ClickAndHold(AutomationExtensions::First(Battle::get_buttons_action()), kHoldSeconds,
                                     String("Holding the first action button"), kClickTimeout));
    KORVO_AWAIT(driver->WaitForCondition(ComponentRef(Tip::get_gui_character()), Condition::ContainsText, Said(Texts::kBattleAdvisor),
                                         Said("The battle advisor did not speak."), 20, false));
    KORVO_AWAIT(driver->Click(Tip::get_button_continue(), String(Clicking("the tooltip's continue button")), kClickTimeout));

    Mark({2390178, 2390179});
    KORVO_AWAIT(driver->Click(Pages::At(Battle::get_buttons_action(), 1), String(Clicking("the second action button")), kClickTimeout));
    KORVO_AWAIT(driver->ClickAndHold(Pages::At(Battle::get_buttons_action(), 1), kHoldSeconds, String("Holding the second action button"),
                                     kClickTimeout));
    KORVO_AWAIT(driver->WaitForCondition(ComponentRef(LevelUpPanelTestObject::get_gui_success()), Condition::Interactable, Said(""), Said(""), 60,
                                         false));
    KORVO_AWAIT(driver->WaitRealTime(1));

    Mark({2390181});
    KORVO_AWAIT(driver->Click(LevelUpPanelTestObject::get_button_continue(), String(Clicking("the level-up continue button")), kClickTimeout));
    KORVO_AWAIT(driver->Click(Bars::get_button_fastForward(), String(Clicking("the cinematic fast-forward button")), kClickTimeout));

    Mark({2390193});
    const int32_t storyCases[3] = {2390183, 2390185, 2390187};
    for (int i = 0; i < 3; ++i)
    {
        KORVO_AWAIT(driver->WaitForCondition(ComponentRef(Mission::get_gui_narrative()), Condition::ContainsText, Said(Texts::kStoryTexts[i]),
                                             String(std::string("The story text \"") + Texts::kStoryTexts[i] + "\" did not show."), 20, false));
        KORVO_AWAIT(driver->Click(Mission::get_button_continue(), String(Clicking("the story's continue button")), kClickTimeout));
        Mark({storyCases[i]});
    }
    KORVO_AWAIT(driver->WaitForCondition(ComponentRef(Tip::get_gui_instruction()), Condition::ContainsText, Said(Texts::kNextGoal),
                                         Said("The tooltip did not point to the next goal."), 20, false));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef TutorialTests::Tutorial_FirstAwayMission_CanComplete()
{
    using Tip = TutorialToolTipPanelTestObject;
    using Mission = MissionResponsePanelTestObject;
    using Conflict = ConflictPanelTestObject;
    const Ref<Driver> driver = TheDriver();
    const std::string disputeNote = Clicking("the first dispute on the sector map");
    KORVO_AWAIT(Poll({[] { return Usable(AutomationExtensions::First(SectorMapTestObject::get_button_disputes())); }, 30, 1, disputeNote}, NewState()));
    KORVO_AWAIT(driver->Click(AutomationExtensions::First(SectorMapTestObject::get_button_disputes()), String(disputeNote), kClickTimeout));

    Mark({2390189, 2390195});
    if (const std::optional<GameObjects> quests = DisputePanelTestObject::get_buttons_quest())
    {
        KORVO_AWAIT(driver->Click(Pages::At(*quests, 1), String(Clicking("the dispute's second quest")), kClickTimeout));
    }
    else
        FailNow(Texts::kDisputeQuestsMissing);
    KORVO_AWAIT(driver->Click(QuestPopupTestObject::get_button_travel(), String(Clicking("the quest popup's travel button")), kClickTimeout));
    KORVO_AWAIT(Poll({[] { return !HUDTestObject::get_buttons_questNotifier().empty(); }, 30, 2, "The HUD shows no quest notifier."}, NewState()));

    KORVO_AWAIT(driver->WaitForCondition(ComponentRef(Mission::get_gui_narrative()), Condition::ContainsText, Said(Texts::kAwayBriefing),
                                         Said("The away mission's briefing did not show."), 20, false));
    Mark({2390203, 2390200});
    KORVO_AWAIT(driver->Click(Mission::get_button_confirm(), String(Clicking("the mission's confirm button")), kClickTimeout));
    KORVO_AWAIT(driver->TryClick(Mission::get_button_confirm(), 1));

    Mark({2390204});
    KORVO_AWAIT(driver->Click(Tip::get_button_continue(), String(Clicking("the tooltip's continue button")), kClickTimeout));
    Mark({2390208});
    KORVO_AWAIT(Poll({[] { return Contains(Tip::get_string_text().ToUTF8(), Texts::kAwayTeamInstruction); }, 30, 1,
                      "The tooltip never asked for the away team."},
                     NewState()));
    Mark({2390209, 2390210});

    // Three skill challenges: the crew card, the challenge, the result.
    const struct
    {
        int32_t card;
        int32_t randomOver; // -1: the first challenge
        Ids afterCard, afterResult;
    } stages[] = {{0, -1, {2390212}, {2390213, 2390214, 2390216}}, {2, 1, {2390217}, {2390218, 2390219}}, {1, 1, {}, {2390220}}};
    for (int i = 0; i < 3; ++i)
    {
        const auto& stage = stages[i];
        KORVO_AWAIT(driver->Click(Pages::At(Conflict::get_cards_crew(), stage.card), String(Clicking("a crew card of the conflict")), kClickTimeout));
        if (!stage.afterCard.empty())
            Mark(stage.afterCard);
        const ButtonRef challenge = stage.randomOver < 0 ? AutomationExtensions::First(Conflict::get_buttons_conflict())
                                                         : RandomChoice(Conflict::get_buttons_conflict(), stage.randomOver);
        KORVO_AWAIT(driver->Click(challenge, String(Clicking("a skill challenge")), kClickTimeout));
        KORVO_AWAIT(driver->WaitForCondition(ComponentRef(Conflict::get_gui_result()), Condition::ContainsText, Said(Texts::kResultTexts[i]),
                                             Said("The challenge's result did not show."), 60, false));
        Mark(stage.afterResult);
        KORVO_AWAIT(driver->Click(Conflict::get_button_challengeResult(), String(Clicking("the challenge result")), kClickTimeout));
    }

    KORVO_AWAIT(driver->WaitForCondition(ComponentRef(LevelUpPanelTestObject::get_gui_success()), Condition::Interactable, Said(""), Said(""), 60,
                                         false));
    Mark({2390221});
    KORVO_AWAIT(driver->Click(LevelUpPanelTestObject::get_button_continue(), String(Clicking("the level-up continue button")), kClickTimeout));

    const String continueNote(Clicking("the mission dialogue's continue button"));
    KORVO_AWAIT(driver->WaitForCondition(ComponentRef(Mission::get_gui_narrative()), Condition::ContainsText, Said(Texts::kDebriefing),
                                         Said("The debriefing did not show."), 20, false));
    Mark({2390222});
    KORVO_AWAIT(driver->Click(Mission::get_button_continue(), continueNote, kClickTimeout));
    Mark({2390223});
    {
        const std::vector<ButtonRef> options = Mission::get_buttons_options();
        KORVO_AWAIT(driver->Click(RandomChoice(options, int32_t(options.size()) - 1), String(Clicking("a mission option")), kClickTimeout));
    }
    Mark({2390225});
    KORVO_AWAIT(driver->Click(Mission::get_button_continue(), continueNote, kClickTimeout));
    Mark({2390227});
    KORVO_AWAIT(driver->Click(Mission::get_button_continue(), continueNote, kClickTimeout));
    Mark({2390229});
    KORVO_AWAIT(driver->TryClick(CinematicBarsPanelTestObject::get_button_fastForward(), 10));

    Mark({2390231, 2390232});
    KORVO_AWAIT(driver->TryWaitForCondition(ComponentRef(Mission::get_button_continue()), Condition::Interactable, 10, false));
    KORVO_AWAIT(driver->Click(Mission::get_button_continue(), continueNote, kClickTimeout));

    Mark({2390233});
    if (RandomIndex(1) == 0)
    {
        KORVO_AWAIT(driver->Click(AutomationExtensions::First(Mission::get_buttons_options()), String(Clicking("the first mission option")),
                                  kClickTimeout));
        Mark({2390235});
        KORVO_AWAIT(driver->Click(Mission::get_button_continue(), continueNote, kClickTimeout));
        Mark({2390237});
    }
    else
    {
        KORVO_AWAIT(driver->Click(Pages::At(Mission::get_buttons_options(), 1), String(Clicking("the second mission option")), kClickTimeout));
        KORVO_AWAIT(driver->Click(Mission::get_button_continue(), continueNote, kClickTimeout));
        Mark({2390239});
        KORVO_AWAIT(driver->Click(Mission::get_button_continue(), continueNote, kClickTimeout));
        Mark({2390242});
    }
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef TutorialTests::Tutorial_CollectFreeCrew_CanComplete()
{
    using Tip = TutorialToolTipPanelTestObject;
    using Results = PurchaseResultsPanelTestObject;
    using Map = SectorMapUIPanelTestObject;
    const Ref<Driver> driver = TheDriver();
    {
        Loop loop{[] { return Contains(Tip::get_string_text().ToUTF8(), Texts::kTimePortalHint); }, 30, 1, "The tooltip never pointed to the time portal."};
        loop.pauseFirst = true;
        KORVO_AWAIT(Poll(std::move(loop), NewState()));
    }
    Mark({2390241, 2390244});
    KORVO_AWAIT(driver->Click(Map::get_button_timePortal(), String(Clicking("the sector map's time portal button")), kClickTimeout));

    Mark({2390245});
    const std::string freeNote = Clicking("the store's free tutorial purchase");
    KORVO_AWAIT(Poll({[] { return Usable(StoreFrontTestObject::get_button_buy_free_tutorial()); }, 30, 1, freeNote}, NewState()));
    Check(Contains(TextOf(Tip::get_gui_instruction()), Texts::kFreeCrewInstruction), "The tooltip does not offer the free crew member.", {2390246});
    KORVO_AWAIT(driver->Click(StoreFrontTestObject::get_button_buy_free_tutorial(), String(freeNote), kClickTimeout));

    KORVO_AWAIT(driver->Click(Results::get_button_fastForward(), String(Clicking("the purchase results' fast-forward button")), kClickTimeout));
    Mark({2390247, 2390248});
    KORVO_AWAIT(Poll({[] { return Usable(AutomationExtensions::Last(Results::get_buttons_crewSelect())); }, 30, 1,
                      "The purchase results offer no crew choice."},
                     NewState()));
    Mark({2390249});
    KORVO_AWAIT(driver->WaitRealTime(2));

    KORVO_AWAIT(driver->Click(Results::SelectCrewOption(std::string(Texts::kTutorialCrewMember)), String(Clicking("the tutorial's crew member")),
                              kClickTimeout));
    KORVO_AWAIT(driver->WaitRealTime(2));
    KORVO_AWAIT(driver->Click(Results::get_button_continue(), String(Clicking("the purchase results' continue button")), kClickTimeout));
    KORVO_AWAIT(driver->WaitRealTime(2));
    KORVO_AWAIT(driver->Click(SpecialOfferPanelTestObject::get_button_close(), String(Clicking("the special offer's close button")), kClickTimeout));

    Mark({2390251});
    KORVO_AWAIT(driver->Click(Map::get_button_next(), String(Clicking("the sector map's next button")), kClickTimeout));
    Mark({2390257});
    if (Usable(ComponentRef(Tip::get_button_continue())))
    {
        KORVO_AWAIT(driver->Click(Tip::get_button_continue(), String(Clicking("the tooltip's continue button")), kClickTimeout));
    }

    Mark({2390258});
    KORVO_AWAIT(driver->Click(AutomationExtensions::First(SectorMapTestObject::get_button_disputes()),
                              String(Clicking("the first dispute on the sector map")), kClickTimeout));
    Mark({2390260});
    KORVO_AWAIT(driver->Click(MissionResponsePanelTestObject::get_button_confirm(), String(Clicking("the mission's confirm button")), kClickTimeout));
    Mark({2390261});

    KORVO_AWAIT(Poll({[] {
                          const std::optional<GameObjects> quests = DisputePanelTestObject::get_buttons_quest();
                          return quests && !quests->empty();
                      },
                      20, 1, Texts::kDisputeQuestsMissing},
                     NewState()));
    Mark({2390263});
    {
        const std::optional<GameObjects> quests = DisputePanelTestObject::get_buttons_quest();
        KORVO_AWAIT(driver->Click(quests ? AutomationExtensions::First(*quests) : GameObjectRef(), String(Clicking("the dispute's first quest")),
                                  kClickTimeout));
    }
    KORVO_AWAIT(driver->Click(QuestPopupTestObject::get_button_travel(), String(Clicking("the quest popup's travel button")), kClickTimeout));
    Mark({2390264});
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef TutorialTests::Tutorial_EngageEnemyCaptain_CanComplete()
{
    using Mission = MissionResponsePanelTestObject;
    const Ref<Driver> driver = TheDriver();
    KORVO_AWAIT(Poll({[] { return Contains(TextOf(HUDTestObject::get_gui_planetName()), Texts::kExpectedPlanet); }, 20, 1,
                      "The HUD never showed the story quest's planet."},
                     NewState()));
    Mark({2390266});
    KORVO_AWAIT(driver->Click(AutomationExtensions::First(HUDTestObject::get_buttons_questNotifier()),
                              String(Clicking("the first HUD quest notifier")), kClickTimeout));
    Mark({2390267});
    KORVO_AWAIT(driver->Click(Mission::get_button_confirm(), String(Clicking("the mission's confirm button")), kClickTimeout));
    Mark({2390269});

    const Ref<GameHelperFunctions> help = Q::get_help();
    KORVO_AWAIT(Pages::Live(help).LaunchShipBattle({0, 2}));
    KORVO_AWAIT(Pages::Live(help).ShipBattleActivateAbilities());

    Mark(Ids(std::begin(kBattleCases), std::end(kBattleCases)));
    KORVO_AWAIT(driver->Click(RewardsPanelTestObject::get_button_continue(), String(Clicking("the rewards' continue button")), kClickTimeout));

    const String optionNote(Clicking("a mission option")), continueNote(Clicking("the mission dialogue's continue button"));
    const auto randomOption = [] {
        const std::vector<ButtonRef> options = Mission::get_buttons_options();
        return RandomChoice(options, int32_t(options.size()) - 1);
    };
    Mark({2390280});
    KORVO_AWAIT(driver->Click(randomOption(), optionNote, kClickTimeout));
    Mark({2390282});
    KORVO_AWAIT(driver->Click(Mission::get_button_continue(), continueNote, kClickTimeout));
    Mark({2390284});
    KORVO_AWAIT(driver->Click(Mission::get_button_continue(), continueNote, kClickTimeout));
    KORVO_AWAIT(driver->Click(randomOption(), optionNote, kClickTimeout));
    KORVO_AWAIT(driver->Click(Mission::get_button_continue(), continueNote, kClickTimeout));
    KORVO_AWAIT(driver->Click(Mission::get_button_continue(), continueNote, kClickTimeout));

    if (Usable(ComponentRef(HUDTestObject::get_button_sectorMap())))
    {
        KORVO_AWAIT(driver->Click(HUDTestObject::get_button_sectorMap(), String(Clicking("the HUD's sector map button")), kClickTimeout));
    }
    Mark({2390286});
    KORVO_AWAIT(Poll({[] { return Usable(AutomationExtensions::First(SectorMapTestObject::get_button_disputes())); }, 30, 1,
                      Clicking("the first dispute on the sector map")},
                     NewState()));
    Mark({2390287});
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef TutorialTests::Tutorial_SelectFactionVictory_CanComplete()
{
    using Crews = ConflictCrewSelectPanelTestObject;
    using Conflict = ConflictPanelTestObject;
    const Ref<Driver> driver = TheDriver();
    KORVO_AWAIT(driver->Click(AutomationExtensions::First(SectorMapTestObject::get_button_disputes()),
                              String(Clicking("the first dispute on the sector map")), kClickTimeout));
    KORVO_AWAIT(driver->WaitRealTime(1));
    KORVO_AWAIT(driver->Click(AutomationExtensions::First(DisputePanelTestObject::get_button_disputeFaction()),
                              String(Clicking("the dispute's first faction")), kClickTimeout));
    Mark({2390288});
    KORVO_AWAIT(driver->WaitRealTime(1));
    KORVO_AWAIT(driver->Click(MissionResponsePanelTestObject::get_button_confirm(), String(Clicking("the mission's confirm button")), kClickTimeout));

    Mark({2390289, 2390291});
    const String slotNote(Clicking("a crew slot")), cardNote(Clicking("a crew card"));
    int32_t cardIndex = 0;
    const GameObjects slots = Crews::get_items_crewSlots();
    KORVO_AWAIT(driver->Click(AutomationExtensions::First(slots), slotNote, kClickTimeout));

    Mark({2390292});
    GameObjectRef card;
    int32_t cardsLeft = 0;
    {
        const GameObjects cards = Crews::get_items_crewCards();
        card = Pages::At(cards, cardIndex);
        cardsLeft = int32_t(cards.size());
    }
    KORVO_AWAIT(driver->Click(card, cardNote, kClickTimeout));
    for (int32_t k = 1; k <= 2; ++k)
    {
        KORVO_AWAIT(driver->Click(Pages::At(slots, k), slotNote, kClickTimeout));
        ++cardIndex;
        if (TakesLastCard(cardsLeft))
        {
            // The scroll runs on the dispute page's own component.
            const Ref<DisputePanelTestObject> steps = DisputePanelTestObject::get_steps();
            if (const Handle scrolling = Started(Pages::Live(steps), steps->ScrollToIndex(cardIndex)))
                co_yield scrolling;
            card = AutomationExtensions::Last(Crews::get_items_crewCards());
        }
        else
            card = Pages::At(Crews::get_items_crewCards(), cardIndex);
        --cardsLeft;
        KORVO_AWAIT(driver->Click(card, cardNote, kClickTimeout));
    }
    KORVO_AWAIT(driver->Click(Crews::get_button_energize(), String(Clicking("the conflict's energize button")), kClickTimeout));
    Mark({2390294, 2390295});

    for (int stage = 0; stage < 4; ++stage)
    {
        KORVO_AWAIT(driver->Click(Pages::At(Conflict::get_cards_crew(), Conflict::Step_FindBestCharacterToUse()),
                                  String(Clicking("the best crew card for the challenge")), kClickTimeout));
        KORVO_AWAIT(driver->Click(AutomationExtensions::First(Conflict::get_buttons_conflict()), String(Clicking("the challenge")), kClickTimeout));
        if (stage < 3)
            KORVO_AWAIT(driver->WaitRealTime(1));
        KORVO_AWAIT(driver->WaitForCondition(ComponentRef(Conflict::get_gui_result()), Condition::ContainsText, Said(Texts::kStageResults[stage]),
                                             Said("The challenge's result did not show."), 30, false));
        KORVO_AWAIT(driver->WaitRealTime(1));
        KORVO_AWAIT(driver->WaitForCondition(ComponentRef(Conflict::get_button_challengeResult()), Condition::Interactable, Said(""),
                                             Said("The challenge result could not be clicked."), 20, false));
        KORVO_AWAIT(driver->Click(Conflict::get_button_challengeResult(), String(Clicking("the challenge result")), kClickTimeout));
    }

    Mark({2390300});
    KORVO_AWAIT(driver->WaitRealTime(2));
    Check(Contains(TextOf(RewardsPanelTestObject::get_gui_storyText()), Texts::kVictory), "The rewards do not tell of the victory.");
    KORVO_AWAIT(driver->Click(RewardsPanelTestObject::get_button_continue(), String(Clicking("the rewards' continue button")), kClickTimeout));
    KORVO_AWAIT(driver->WaitRealTime(5));
    KORVO_AWAIT(driver->WaitForCondition(ComponentRef(LevelUpPanelTestObject::get_gui_success()), Condition::Interactable, Said(""), Said(""), 60,
                                         false));
    KORVO_AWAIT(driver->Click(LevelUpPanelTestObject::get_button_continue(), String(Clicking("the level-up continue button")), kClickTimeout));

    Mark({2390301});
    {
        const std::vector<ButtonRef> options = MissionResponsePanelTestObject::get_buttons_options();
        KORVO_AWAIT(driver->Click(RandomChoice(options, int32_t(options.size()) - 1), String(Clicking("a mission option")), kClickTimeout));
    }
    Mark({2390302});

    using Resolution = DisputeResolutionPopupTestObject;
    KORVO_AWAIT(Poll({[] { return Usable(ComponentRef(Resolution::get_primary())); }, 30, 1, "The dispute resolution popup did not show."},
                     NewState()));
    Check(Contains(TextOf(Resolution::get_gui_title()), Texts::kResolutionTitle), "The dispute resolution popup has another title.");
    KORVO_AWAIT(driver->Click(Resolution::get_button_continue(), String(Clicking("the dispute resolution's continue button")), kClickTimeout));
    KORVO_AWAIT(driver->WaitRealTime(5));
    {
        // Without the tooltip panel there is nothing to try.
        const ButtonRef tooltipContinue =
            TutorialToolTipPanelTestObject::get_primary() ? TutorialToolTipPanelTestObject::get_button_continue() : ButtonRef();
        KORVO_AWAIT(driver->TryClick(tooltipContinue, 10));
    }
    Mark({2390304, 2390306});
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef TutorialTests::NPE_HudItems_LevelLocked()
{
    const Ref<Driver> driver = TheDriver();
    if (const ButtonRef system = SectorMapUIPanelTestObject::get_primary() ? SectorMapUIPanelTestObject::get_button_system() : ButtonRef();
        Usable(ComponentRef(system)))
    {
        KORVO_AWAIT(driver->Click(system, String(Clicking("the sector map's system button")), kClickTimeout));
    }
    // A failed check stops the test only at its next wait, so the level check returns itself.
    const bool belowSix = CaptainLevel() < 6;
    Check(belowSix, Texts::kLevelTooHigh);
    if (!belowSix)
        co_return;

    using Hud = HUDTestObject;
    ButtonRef (*const features[4])() = {&Hud::get_button_arena, &Hud::get_button_fleets, &Hud::get_button_shuttles, &Hud::get_button_gauntlet};
    for (int i = 0; i < 4; ++i)
    {
        const std::string name = Texts::kFeatureNames[i];
        GameAssert::HudFeatureIsLocked(ComponentRef(features[i]()), name);
        KORVO_AWAIT(driver->Click(features[i](), String(Clicking(("the HUD's " + name + " button").c_str())), kClickTimeout));
        Check(Contains(ErrorPanelTestObject::get_string_title().ToUTF8(), Texts::kLockedFeature),
              "The " + name + " button did not report its feature as locked.");
        KORVO_AWAIT(driver->Click(ErrorPanelTestObject::get_button_close(), String(Clicking("the error panel's close button")), kClickTimeout));
    }
}

#undef KORVO_AWAIT

// [SECTION] Registration
// Every test: both categories, the run id and its order; then its runner flags.
#define KORVO_TUTORIAL_TEST(Name, Order)                                                                                  \
    Method<&TutorialTests::Name>(#Name)                                                                                   \
        .KORVO_METHOD_ATTRIBUTE(Automation, "SMOKETEST")                                                                  \
        .KORVO_METHOD_ATTRIBUTE(Automation, "NPE")                                                                        \
        .KORVO_METHOD_ATTRIBUTE(TestRails, TutorialTests::kRunId)                                                         \
        .KORVO_METHOD_ATTRIBUTE(DependencyTest, Order)
// Tests 1 to 5 go on after a failure and leave the screens as they are for the next test.
#define KORVO_CHAINED_FLAGS KORVO_METHOD_ATTRIBUTE(TestRunnerFlag, {TestFlag::TryContinueOnFailure, TestFlag::SkipGlobalTearDown})

void RegisterTutorialTestsClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<TutorialTests>(kAutomationNamespace, "TutorialTests")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .KORVO_CLASS_ATTRIBUTE(DependencyClass, 1)
        .KORVO_CLASS_ATTRIBUTE(TestRunnerFlag, {TestFlag::SkipGlobalSetUpTest, TestFlag::SkipGlobalTearDown})
        .KORVO_TUTORIAL_TEST(Tutorial_FirstShipBattle_CanComplete, 1).KORVO_CHAINED_FLAGS
        .KORVO_TUTORIAL_TEST(Tutorial_FirstAwayMission_CanComplete, 2).KORVO_CHAINED_FLAGS
        .KORVO_TUTORIAL_TEST(Tutorial_CollectFreeCrew_CanComplete, 3).KORVO_CHAINED_FLAGS
        .KORVO_TUTORIAL_TEST(Tutorial_EngageEnemyCaptain_CanComplete, 4).KORVO_CHAINED_FLAGS
        .KORVO_TUTORIAL_TEST(Tutorial_SelectFactionVictory_CanComplete, 5).KORVO_CHAINED_FLAGS
        .KORVO_TUTORIAL_TEST(NPE_HudItems_LevelLocked, 6).KORVO_METHOD_ATTRIBUTE(TestRunnerFlag, {TestFlag::IgnoreDependencyFailures});
}
#undef KORVO_CHAINED_FLAGS
#undef KORVO_TUTORIAL_TEST
}
