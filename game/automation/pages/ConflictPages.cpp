#include "game/automation/pages/ConflictPages.h"
#include "game/automation/pages/PageReads.h"

#include "game/automation/driver/AutomationExtensions.h"
#include "game/automation/driver/DriverDetail.h"
#include "game/automation/framework/Assert.h"
#include "game/automation/framework/TestAttributes.h"
#include "game/automation/game/GameMaster.h"
#include "game/automation/game/GameSideDetail.h"
#include "game/automation/pages/CommonPages.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/features/missions/ChallengeResultCard.h"
#include "game/features/missions/ConflictButton.h"
#include "game/features/missions/ConflictModel.h"
#include "game/features/store/BuyButton.h"
#include "game/text/canvas/LumitextUI.h"

#include "ReravUveruv.UI/Button.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>

namespace Game
{
namespace ConflictNames = ConflictPageNames;
namespace ConflictTexts = ConflictPageTexts;
using DriverDetail::Alive;
using GameSideDetail::Started;
using GameSideDetail::TheDriver;
using Pages::ComponentRef;
using Pages::Live;
using Pages::ObjectOf;
using ReravUveruv::GameObject;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ButtonRef = Ref<ReravUveruv::UI::Button>;

namespace
{
std::optional<Pages::GameObjects>& QuestButtons()
{
    static std::optional<Pages::GameObjects> s_Buttons;
    return s_Buttons;
}
[[maybe_unused]] const bool s_QuestButtonsReset = (ScriptRuntime::RegisterResetHook("DisputePanelTestObject", [] { QuestButtons().reset(); }), true);

// The challenge button at the index of the conflict panel's array.
ConflictButton& ChallengeButton(int32_t i)
{
    const std::vector<Ref<ConflictButton>>& buttons = Live(ConflictPanelTestObject::get_primary()).challengeButtons;
    if (i < 0 || size_t(i) >= buttons.size())
        Scripting::RaiseDotNetException("System", "IndexOutOfRangeException", "Index was outside the bounds of the array.");
    return Live(buttons[size_t(i)]);
}

String CrewName(const Ref<Crew>& crew) { return Live(crew).name; }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
}

// [SECTION] ConflictCrewSelectPanelTestObject

Pages::GameObjects ConflictCrewSelectPanelTestObject::get_items_crewSlots() { return Pages::AllNamed(ComponentRef(get_primary()), ConflictNames::kCrewSlot, true); }

Pages::GameObjects ConflictCrewSelectPanelTestObject::get_items_crewCards() { return Pages::AllNamed(ComponentRef(get_primary()), PageNames::kCrewCard, true); }

std::vector<Ref<CrewCard>> ConflictCrewSelectPanelTestObject::get_crewCards_all()
{
    return AutomationExtensions::ToComponenentList<CrewCard>(get_items_crewCards());
}

const std::vector<Ref<Crew>>& ConflictCrewSelectPanelTestObject::get_crew_all() { return Pages::PickerCrew(ComponentRef(get_primary())); }

ButtonRef ConflictCrewSelectPanelTestObject::get_button_energize()
{
    return Live(Live(Live(get_primary()).ui).startButton).button;
}

String ConflictCrewSelectPanelTestObject::get_string_kaironCost()
{
    return Pages::TextOf(Live(Live(Live(get_primary()).ui).startButton).costLabel);
}

ButtonRef ConflictCrewSelectPanelTestObject::get_button_close() { return Live(get_primary()).backButton; }

// [SECTION] ConflictPanelTestObject

Pages::GameObjects ConflictPanelTestObject::get_cards_crew()
{
    Pages::GameObjects cards;
    for (const Ref<CrewCard>& card : Live(get_primary()).crewCards)
        if (Alive(card.Get()))
            cards.push_back(card->get_gameObject());
    return cards;
}

std::vector<std::pair<Skill, int32_t>> ConflictPanelTestObject::skillsForCrewCard(const Ref<GameObject>& card)
{
    std::vector<std::pair<Skill, int32_t>> skills;
    for (const Ref<GameObject>& widget : Pages::AllNamed(card, ConflictNames::kSkillDisplay, true))
    {
        const SkillDisplay& display = Live(widget->GetComponent<SkillDisplay>());
        skills.emplace_back(display.skill, Pages::ParseInteger(Pages::TextOf(display.valueText)));
    }
    return skills;
}

std::vector<ButtonRef> ConflictPanelTestObject::get_buttons_conflict()
{
    std::vector<ButtonRef> buttons;
    for (const Ref<ConflictButton>& button : Live(get_primary()).challengeButtons)
        if (Alive(button.Get()))
            buttons.push_back(button->button);
    return buttons;
}

Skill ConflictPanelTestObject::current_skill(int32_t i) { return Live(ChallengeButton(i).challenge).skill; }
int32_t ConflictPanelTestObject::current_difficulty(int32_t i) { return Live(ChallengeButton(i).challenge).difficulty; }

Ref<GameObject> ConflictPanelTestObject::get_obj_conflictRollArea() { return ObjectOf(Live(get_primary()).challengeResult); }
ButtonRef ConflictPanelTestObject::get_button_challengeResult() { return Live(Live(get_primary()).challengeResult).cardButton; }
Ref<Text::LumitextUI> ConflictPanelTestObject::get_gui_result() { return Live(Live(get_primary()).challengeResult).outcomeText; }
String ConflictPanelTestObject::get_string_result() { return Pages::TextOf(get_gui_result()); }

int32_t ConflictPanelTestObject::Step_FindBestCharacterToUse()
{
    std::vector<CrewCardConflictPanel> cards;
    const Pages::GameObjects objects = get_cards_crew();
    for (size_t i = 0; i < objects.size(); ++i)
        cards.push_back({objects[i], int32_t(i), skillsForCrewCard(objects[i])});
    const Skill skill = current_skill(0);
    const int32_t difficulty = current_difficulty(0);
    return ChooseCard(cards, skill, difficulty);
}

int32_t ConflictPanelTestObject::ChooseCard(const std::vector<CrewCardConflictPanel>& cards, Skill skill, int32_t difficulty)
{
    int32_t best = 0;
    int32_t result = 0;
    for (size_t i = 0; i < cards.size(); ++i)
    {
        const auto shown = std::find_if(cards[i].skills.begin(), cards[i].skills.end(), [&](const auto& pair) { return pair.first == skill; });
        if (shown == cards[i].skills.end())
            continue;
        if (shown->second > difficulty)
            return int32_t(i);
        if (shown->second > best)
        {
            best = shown->second;
            result = int32_t(i);
        }
    }
    return result;
}

// [SECTION] DisputePanelTestObject

std::optional<Pages::GameObjects> DisputePanelTestObject::get_buttons_quest()
{
    Pages::GameObjects found = Pages::AllNamed(ObjectOf(get_primary()), ConflictNames::kQuestButton, true);
    QuestButtons() = found.empty() ? std::nullopt : std::optional<Pages::GameObjects>(std::move(found));
    return QuestButtons();
}

Ref<Text::LumitextUI> DisputePanelTestObject::get_gui_storyQuestText() { return Live(get_primary()).missionDescription; }
String DisputePanelTestObject::get_string_storyQuestText() { return Pages::TextOf(get_gui_storyQuestText()); }

Pages::GameObjects DisputePanelTestObject::get_button_disputeFaction() { return Pages::AllNamed(ComponentRef(get_primary()), ConflictNames::kDisputeFaction, true); }

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef ScrollCrewPicker(Ref<ReravUveruv::ViroZizuvadez> runner, std::function<bool()> cardsShown,
                                                                std::function<ComponentRef()> panel, int32_t index, std::string timeoutText,
                                                                std::string missingText)
{
    ReravUveruv::ViroZizuvadez& self = *runner;
    for (int32_t checks = 1;; ++checks)
    {
        if (cardsShown())
            break;
        if (checks == ConflictTexts::kCrewCardChecks)
        {
            Assert::Fail(timeoutText);
            break;
        }
        if (const Ref<ReravUveruv::Coroutine> running = Started(self, TheDriver()->WaitRealTime(1)))
            co_yield running;
    }
    const ComponentRef owner = panel();
    const Ref<GameObject> picker = Pages::Named(owner, PageNames::kCrewPicker, true);
    const Ref<GameObject> scroll = Pages::Named(owner, ConflictNames::kScrollView, true);
    if (!Alive(picker.Get()) || !Alive(scroll.Get()))
        Assert::Fail(missingText);
    else
        GameHelperFunctions::ScrollToIndex(Live(picker->GetComponent<SelectCrewPanel>()).list, scroll, index);
    if (const Ref<ReravUveruv::Coroutine> running = Started(self, TheDriver()->WaitRealTime(1)))
        co_yield running;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef DisputePanelTestObject::ScrollToIndex(int32_t index)
{
    const ScriptRuntime::IEnumeratorRef scroll =
        ScrollCrewPicker(Ref<DisputePanelTestObject>(this), [] { return !ConflictCrewSelectPanelTestObject::get_items_crewCards().empty(); },
                         [] { return ComponentRef(ConflictCrewSelectPanelTestObject::get_primary()); }, index, ConflictTexts::kCrewCardsTimeout,
                         ConflictTexts::kPickerMissing);
    while (scroll->MoveNext())
        co_yield scroll->Current();
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef FillCrewSlots(Ref<ReravUveruv::ViroZizuvadez> runner, Pages::GameObjects slots, int32_t n,
                                                             std::vector<CrewRequest> crewRequests, CrewPickerReads picker)
{
    ReravUveruv::ViroZizuvadez& self = *runner;
    const String slotNote(ConflictTexts::kClickSlot), cardNote(ConflictTexts::kClickCrewCard);
    size_t p = 0;
    std::vector<std::string> chosen;
    while (n >= 1)
    {
        if (const Ref<ReravUveruv::Coroutine> running = Started(self, TheDriver()->Click(Pages::At(slots, int32_t(p)), slotNote, ConflictTexts::kClickTimeout)))
            co_yield running;
        if (const Ref<ReravUveruv::Coroutine> running = Started(self, TheDriver()->WaitRealTime(0.25f)))
            co_yield running;
        Ref<CrewCard> card;
        if (p < crewRequests.size())
        {
            const std::string& wanted = crewRequests[p].second.first;
            const std::vector<Ref<Crew>> crew = picker.crew();
            int32_t index = -1;
            for (size_t i = 0; i < crew.size() && index < 0; ++i)
                if (Contains(CrewName(crew[i]).ToUTF8(), wanted))
                    index = int32_t(i);
            if (const Ref<ReravUveruv::Coroutine> running = Started(self, picker.scroll(index)))
                co_yield running;
            if (const Ref<ReravUveruv::Coroutine> running = Started(self, TheDriver()->WaitRealTime(0.25f)))
                co_yield running;
            for (const Ref<CrewCard>& shown : picker.cards())
                if (Alive(shown.Get()) && Pages::TextOf(shown->nameText).ToUTF8() == wanted)
                {
                    card = shown;
                    break;
                }
        }
        else
        {
            const std::vector<Ref<Crew>> crew = picker.crew();
            const auto taken = [&](const std::string& memberName) {
                return std::any_of(chosen.begin(), chosen.end(), [&](const std::string& name) { return Contains(name, memberName); });
            };
            // Crew an earlier slot already took have no card left to pick.
            std::vector<Ref<Crew>> others;
            for (const Ref<Crew>& member : crew)
            {
                const std::string name = CrewName(member).ToUTF8();
                if (!taken(name) &&
                    std::none_of(crewRequests.begin(), crewRequests.end(), [&](const CrewRequest& request) { return request.second.first == name; }))
                    others.push_back(member);
            }
            const Ref<Crew> picked = AutomationExtensions::Random(others);
            const std::string pickedName = CrewName(picked).ToUTF8();
            if (const Ref<ReravUveruv::Coroutine> running = Started(self, picker.scroll(AutomationExtensions::FindIndexOf(crew, picked))))
                co_yield running;
            if (const Ref<ReravUveruv::Coroutine> running = Started(self, TheDriver()->WaitRealTime(0.25f)))
                co_yield running;
            for (const Ref<CrewCard>& shown : picker.cards())
            {
                // A card whose name text is still empty is contained in every name: it matches none.
                const std::string cardName = Alive(shown.Get()) ? Pages::TextOf(shown->nameText).ToUTF8() : std::string();
                if (!taken(pickedName) && !cardName.empty() && Contains(pickedName, cardName))
                {
                    card = shown;
                    break;
                }
            }
        }
        // The card must be listed: the requested crew have to be in the roster.
        chosen.push_back(Pages::TextOf(Live(card).nameText).ToUTF8());
        if (const Ref<ReravUveruv::Coroutine> running = Started(self, TheDriver()->Click(ObjectOf(card), cardNote, ConflictTexts::kClickTimeout)))
            co_yield running;
        ++p;
        --n;
    }
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef DisputePanelTestObject::RunDispute(std::vector<CrewRequest> crewRequests)
{
    using Crews = ConflictCrewSelectPanelTestObject;
    const Ref<DisputePanelTestObject> self(this);
    const CrewPickerReads picker{[] { return Crews::get_crew_all(); }, [] { return Crews::get_crewCards_all(); },
                                 [self](int32_t index) { return self->ScrollToIndex(index); }};
    // Stepped here, so that a failure inside it ends the dispute too.
    const ScriptRuntime::IEnumeratorRef fill = FillCrewSlots(self, Crews::get_items_crewSlots(), 3, std::move(crewRequests), picker);
    while (fill->MoveNext())
        co_yield fill->Current();
    if (const Ref<ReravUveruv::Coroutine> running =
            Started(*this, TheDriver()->Click(Crews::get_button_energize(), String(ConflictTexts::kClickEnergize), ConflictTexts::kClickTimeout)))
        co_yield running;

    for (int32_t r = ConflictTexts::kRounds; r > 0 && Driver::IsActiveVisibleAndInteractable(AutomationExtensions::First(ConflictPanelTestObject::get_cards_crew())); --r)
    {
        const int32_t index = ConflictPanelTestObject::Step_FindBestCharacterToUse();
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->Click(Pages::At(ConflictPanelTestObject::get_cards_crew(), index),
                                                                                         String(ConflictTexts::kClickConflictCard), ConflictTexts::kClickTimeout)))
            co_yield running;
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->Click(Pages::At(ConflictPanelTestObject::get_buttons_conflict(), 0),
                                                                                         String(ConflictTexts::kClickChallenge), ConflictTexts::kClickTimeout)))
            co_yield running;
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->WaitForCondition(ConflictPanelTestObject::get_obj_conflictRollArea(),
                                                                                                    Condition::Interactable, String(""), String(ConflictTexts::kWaitRoll),
                                                                                                    ConflictTexts::kClickTimeout, false)))
            co_yield running;
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->WaitRealTime(0.5f)))
            co_yield running;
        while (Driver::IsActiveVisibleAndInteractable(ConflictPanelTestObject::get_obj_conflictRollArea()))
            if (const Ref<ReravUveruv::Coroutine> running =
                    Started(*this, TheDriver()->Click(ConflictPanelTestObject::get_button_challengeResult(), String(ConflictTexts::kClickRoll), 0.5f)))
                co_yield running;
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->WaitRealTime(0.5f)))
            co_yield running;
    }

    if (const Ref<ReravUveruv::Coroutine> running =
            Started(*this, TheDriver()->Click(RewardsPanelTestObject::get_button_continue(), String(ConflictTexts::kClickRewards), ConflictTexts::kClickTimeout)))
        co_yield running;
    // No level-up panel, no click: the try leaves the test as it is.
    const ButtonRef levelUp = LevelUpPanelTestObject::get_primary() ? LevelUpPanelTestObject::get_button_continue() : ButtonRef();
    if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->TryClick(levelUp, 1)))
        co_yield running;
}

void RegisterConflictPageClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ConflictCrewSelectPanelTestObject>(kAutomationNamespace, "ConflictCrewSelectPanelTestObject");
    image.Class<ConflictPanelTestObject>(kAutomationNamespace, "ConflictPanelTestObject");
    image.Class<DisputePanelTestObject>(kAutomationNamespace, "DisputePanelTestObject");
}
}
