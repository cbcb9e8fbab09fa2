#include "game/features/missions/ConflictCrewSelect.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/ItemInfoPopup.h"
#include "game/features/missions/ChallengeTree.h"
#include "game/features/missions/ExpeditionWidgets.h"
#include "game/features/missions/MissionsPanels.h"
#include "game/features/ships/ShipBattleStartPanel.h"
#include "game/features/store/StorePanels.h"
#include "game/features/store/StoreRecords.h"
#include "game/presentation/Presentation.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/BalanceButtons.h"
#include "game/ui/hud/TopHudBar.h"
#include "game/util/Extensions.h"
#include "game/util/ImageRef.h"
#include "game/util/UIColor.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Kits/Tween/Tween.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace Texts = ConflictCrewSelectTexts;

namespace
{
// The palette entry of an empty slot's frame.
constexpr int32_t kEmptySlotPaletteEntry = 7;
constexpr int32_t kAllStages = 8;

template <class T>
bool Present(const Ref<T>& object)
{
    return object && IsLiveObject(object.Get());
}

void ShowText(const Ref<Text::LumitextUI>& text, const String& value)
{
    if (Present(text))
        text->set_text(value);
}

void SetActive(const Ref<ReravUveruv::GameObject>& object, bool active)
{
    if (Present(object))
        object->SetActive(active);
}

template <class Owner, class C>
void Wire(const Ref<ReravUveruv::UI::Button>& button, const WeakRef<Owner>& weak, C call)
{
    if (!Present(button))
        return;
    button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, call] {
        if (const Ref<Owner> owner = weak.Lock(); Present(owner))
            call(*owner);
    }));
}

Ref<OwnedCrew> AsOwned(const Ref<Crew>& crew) { return crew ? Ref<OwnedCrew>(ReravUveruv::As<OwnedCrew>(crew.Get())) : nullptr; }

Ref<ConflictPanel> ConflictScreen()
{
    const Ref<UIMgr> manager = UIMgr::get_exists() ? UIMgr::get_Instance() : nullptr;
    const Ref<ConflictPanel> panel = manager ? manager->FindPanel<ConflictPanel>() : nullptr;
    return Present(panel) ? panel : nullptr;
}

// The conflict screen's tree, which this screen shows behind itself.
Ref<ChallengeNodeField3d> Tree()
{
    const Ref<ConflictPanel> panel = ConflictScreen();
    return panel && Present(panel->nodeField) ? panel->nodeField : nullptr;
}

// The tree shown (or hidden) in its selection view, with the rendering mode pushed or popped.
void ShowTreeInSelectionView(bool visible, int32_t stageCount)
{
    if (const Ref<ConflictPanel> panel = ConflictScreen())
        panel->SetNodeFieldVisible(visible, true, true, stageCount);
}

String Joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : Texts::kListSeparator) + parts[i];
    return String(text);
}

std::string Utf8(const String& text) { return text.IsNull() ? std::string() : text.ToUTF8(); }

// The colour's red, green, blue and alpha bytes as eight hex digits.
std::string HexBytes(ReravUveruv::Color color)
{
    const auto byte = [](float channel) { return int(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f); };
    char text[9];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", byte(color.r), byte(color.g), byte(color.b), byte(color.a));
    return text;
}
}

// [SECTION] Slot

void ConflictCrewSlot::Start()
{
    if (m_Wired)
        return;
    m_Wired = true;
    const WeakRef<ConflictCrewSlot> weak(this);
    Wire(slotButton, weak, [](ConflictCrewSlot& slot) { slot.OnSlotClick(); });
    Wire(unequipButton, weak, [](ConflictCrewSlot& slot) { slot.OnUnequipClick(); });
}

void ConflictCrewSlot::Init(const Ref<ConflictQuest>& shown, const Ref<Crew>& crew)
{
    quest = shown;
    expedition = nullptr;
    if (const Ref<Mission> mission = quest ? quest->FindMission() : nullptr; mission && mission->get_IsExpedition())
        expedition = mission->FindEventContentStrict<ExpeditionContent>();
    SetCrew(crew);
    if (Present(cardDecorator))
        cardDecorator->Init(expedition, crewCard);
}

Ref<Crew> ConflictCrewSlot::get_Crew() const { return Present(crewCard) ? crewCard->get_crew() : nullptr; }

void ConflictCrewSlot::SetCrew(const Ref<Crew>& crew)
{
    const Ref<ConflictCrewSlot> keep(this);
    if (Present(emptyGroup))
        emptyGroup->set_alpha(crew ? 0.0f : 1.0f);
    if (Present(crewCard))
    {
        std::vector<String> traits;
        if (quest && quest->suggestedTraits)
            for (int32_t i = 0; i < quest->suggestedTraits->Count(); ++i)
                traits.push_back((*quest->suggestedTraits)[i]);
        crewCard->HighlightTraits(std::move(traits));
        crewCard->set_crew(crew);
        // The empty state shows in place of the card.
        crewCard->get_gameObject()->SetActive(bool(crew));
    }
    SetActive(unequipRoot, bool(crew));
    if (!onCrewChanged.empty())
    {
        const std::vector<CrewHandler> handlers = onCrewChanged;
        for (const CrewHandler& handler : handlers)
            if (handler)
                handler(crew);
        // A handler may have destroyed the slot.
        if (!IsLiveObject(this))
            return;
        HideBonus();
        SetActive(changeHint, false);
    }
    if (Present(picker))
        picker->set_Entered(false);
    if (!crew && Present(frame))
        frame->set_color(UIColor::Get(kEmptySlotPaletteEntry));
    if (expedition && crew && expedition->IsSpecial(AsOwned(crew)))
        ShowBonus();
}

float ConflictCrewSlot::EvaluateSkill(const Ref<Crew>& crew, Skill skill) const
{
    if (!crew)
        return 0.0f;
    const float modifier = quest ? quest->GetCrewSkillModifier(AsOwned(crew)) : 1.0f;
    return crew->GetSkillValue(skill, true) * modifier;
}

void ConflictCrewSlot::OnSlotClick()
{
    if (!Present(picker))
        return;
    const WeakRef<ConflictCrewSlot> weak(this);
    SelectCrewPanel::Builder builder = SelectCrewPanel::Build(picker);
    builder.CurrentCrew(get_Crew())
        .OnSelected([weak](const Ref<Crew>& crew) {
            if (const Ref<ConflictCrewSlot> slot = weak.Lock(); Present(slot))
                slot->SetCrew(crew);
        })
        .ShowActiveStatus(true)
        .CrewSorter(&Crew::CompareByRarity)
        .CardDecorator([weak](const Ref<CrewCard>& card) {
            const Ref<ConflictCrewSlot> slot = weak.Lock();
            if (!Present(slot) || !Present(card))
                return;
            if (const Ref<ExpeditionCrewCardDecorator> decorator = card->get_gameObject()->GetComponent<ExpeditionCrewCardDecorator>(); Present(decorator))
                decorator->Init(slot->expedition, card);
        })
        .CrewSkillEvaluator([weak](const Ref<Crew>& crew, Skill skill) {
            const Ref<ConflictCrewSlot> slot = weak.Lock();
            return Present(slot) ? slot->EvaluateSkill(crew, skill) : 0.0f;
        });
    if (quest && quest->crewRequirement)
    {
        const Ref<CrewRequirement> requirement = quest->crewRequirement;
        builder.CrewFilter([requirement](const Ref<Crew>& crew) { return requirement->MeetsRequirements(AsOwned(crew)); });
    }
    builder.Show();
}

void ConflictCrewSlot::OnUnequipClick()
{
    SetCrew(nullptr);
    if (IsLiveObject(this) && Present(frame))
        frame->set_color(UIColor::Get(kEmptySlotPaletteEntry));
}

void ConflictCrewSlot::ShowBonus()
{
    if (Present(bonusGroup))
        bonusGroup->set_alpha(1.0f);
    if (Present(bonusParticles) && bonusParticles->get_isPlaying())
    {
        HideBonus();
        return;
    }
    if (Present(bonusParticles))
        bonusParticles->Play();
    if (Present(bonusGraphic))
        Tween::Tweens::Fade(bonusGraphic, 1.0f, kBonusFadeSeconds);
}

void ConflictCrewSlot::HideBonus()
{
    if (Present(bonusGroup))
        bonusGroup->set_alpha(0.0f);
    if (Present(bonusParticles))
        bonusParticles->Stop();
}

// [SECTION] Tooltip

void NodeTooltip::SetDefaultView()
{
    for (const Ref<ReravUveruv::GameObject>& group : {skillGroup, locksGroup, rewardsGroup, traitsGroup})
        SetActive(group, false);
    SetActive(defaultView, true);
    ShowText(tooltipTitle, LanguageManager::Get(String(Texts::kTooltipDefaultKey)));
}

void NodeTooltip::Set(const Ref<Challenge>& shown)
{
    challenge = shown;
    if (!challenge)
    {
        SetDefaultView();
        return;
    }
    ShowText(tooltipTitle, challenge->name);
    SetActive(defaultView, false);
    ShowSkill();
    ShowTraits();
    ShowLocks();
    ShowRewards();
}

void NodeTooltip::ResetSkillDifficulties()
{
    if (challenge && quest && Present(skillDisplay))
        skillDisplay->Set(challenge->skill, quest->GetTotalDifficulty(*challenge, mastery));
}

void NodeTooltip::ShowSkill()
{
    ResetSkillDifficulties();
    SetActive(skillGroup, true);
}

void NodeTooltip::ShowTraits()
{
    std::vector<std::string> names;
    if (challenge->traitBonuses)
    {
        const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
        for (int32_t i = 0; i < challenge->traitBonuses->Count(); ++i)
            if (const Ref<TraitBonus> bonus = (*challenge->traitBonuses)[i])
                names.push_back(Utf8(config ? config->NameForTrait(bonus->trait) : bonus->trait));
    }
    if (!names.empty())
        ShowText(traitsText, Joined(names));
    SetActive(traitsGroup, !names.empty());
}

void NodeTooltip::ShowLocks()
{
    std::vector<std::string> descriptions;
    if (challenge->locks)
        for (int32_t i = 0; i < challenge->locks->Count(); ++i)
            if (const Ref<Lock> lock = (*challenge->locks)[i])
                descriptions.push_back(Utf8(lock->GetLockDescription(nullptr)));
    SetActive(locksGroup, !descriptions.empty());
    ShowText(locksText, Joined(descriptions));
}

void NodeTooltip::ShowRewards()
{
    const Ref<CriticalReward> reward = challenge->criticalReward;
    const Ref<Reward> first = reward && !reward->claimed && reward->rewards && reward->rewards->Count() > 0 ? (*reward->rewards)[0] : nullptr;
    if (first && Present(rewardDisplay))
        rewardDisplay->Set(first, true, {});
    SetActive(rewardsGroup, bool(first));
}

// [SECTION] Opening and leaving

void ConflictCrewSelectPanel::Open(const Ref<ConflictQuest>& shown, const Ref<QuestContext>& context, MasteryLevel level,
                                   std::optional<std::vector<int32_t>> preset)
{
    const Ref<UIMgr> manager = UIMgr::get_exists() ? UIMgr::get_Instance() : nullptr;
    const Ref<ConflictCrewSelectPanel> panel = manager ? manager->FindPanel<ConflictCrewSelectPanel>() : nullptr;
    if (!Present(panel))
        return;
    panel->questContext = context;
    panel->quest = shown;
    if (panel->tooltip)
        panel->tooltip->quest = shown;
    panel->mastery = level;
    panel->presetCrewIds = std::move(preset);
    panel->UIPanel::Open();
}

Ref<QuestMastery> ConflictCrewSelectPanel::get_CurrentMastery() const
{
    const int32_t level = int32_t(mastery);
    if (!quest || !quest->masteryLevels || level < 0 || level >= int32_t(quest->masteryLevels->GetLength()))
        return nullptr;
    return (*quest->masteryLevels)[size_t(level)];
}

bool ConflictCrewSelectPanel::Questing() const
{
    const Ref<Character> captain = Account::get_Captain();
    return quest && captain && captain->FindQuestById(quest->id);
}

void ConflictCrewSelectPanel::Start()
{
    if (m_Started)
        return;
    m_Started = true;
    listening = false;
    if (!ui)
        ui = ScriptRuntime::New<ConflictCrewSelectUI>();
    if (!tooltip)
        tooltip = ScriptRuntime::New<NodeTooltip>();
    const WeakRef<ConflictCrewSelectPanel> weak(this);
    Wire(ui->closeButton, weak, [](ConflictCrewSelectPanel& panel) { panel.OnCloseClick(); });
    // The panel's back button is its close button (a written panel keeps no back button).
    if (!backButton)
        backButton = ui->closeButton;
    if (ui->levelSprites)
        difficultySprites = {ui->levelSprites->levelOne, ui->levelSprites->levelTwo, ui->levelSprites->levelThree};
    Wire(ui->nextLevelButton, weak, [](ConflictCrewSelectPanel& panel) { panel.OnDifficultyChange(+1); });
    Wire(ui->previousLevelButton, weak, [](ConflictCrewSelectPanel& panel) { panel.OnDifficultyChange(-1); });
    if (Present(ui->startButton))
        Wire(ui->startButton->button, weak, [](ConflictCrewSelectPanel& panel) { panel.OnStartMission(); });
    Wire(ui->jackpotPreviewButton, weak, [](ConflictCrewSelectPanel& panel) { panel.OnPreviewJackpotCompletion(); });
    if (Present(ui->expeditionTimer))
        ui->expeditionTimer->onClose = [weak] {
            if (const Ref<ConflictCrewSelectPanel> panel = weak.Lock(); Present(panel) && panel->get_Entered())
                panel->OnCloseClick();
        };
    for (size_t i = 0; i < ui->SlotCount(); ++i)
        InitCrewSlotListener(i);
    listening = true;
}

void ConflictCrewSelectPanel::InitCrewSlotListener(size_t index)
{
    const Ref<ConflictCrewSlot> slot = ui->Slot(index);
    if (!Present(slot))
        return;
    const WeakRef<ConflictCrewSelectPanel> weak(this);
    slot->onCrewChanged.push_back([weak, index](const Ref<Crew>& crew) {
        if (const Ref<ConflictCrewSelectPanel> panel = weak.Lock(); Present(panel))
            panel->OnSlotCrewChanged(index, crew);
    });
}

void ConflictCrewSelectPanel::OnSlotCrewChanged(size_t index, const Ref<Crew>& crew)
{
    const Ref<ConflictCrewSelectPanel> keep(this);
    if (selectedCrew.size() <= index)
        selectedCrew.resize(index + 1);
    selectedCrew[index] = crew;
    if (crew)
        for (size_t i = 0; i < ui->SlotCount(); ++i)
            if (i != index && Present(ui->Slot(i)) && ui->Slot(i)->get_Crew() == crew)
            {
                ui->Slot(i)->SetCrew(nullptr);
                if (!IsLiveObject(this))
                    return;
            }
    if (!listening)
        return;
    if (const Ref<ChallengeNodeField3d> tree = Tree())
        tree->UpdateChallengeIcons(SelectedOwnedCrew());
    RebuildSuggestedTraitText();
    HighlightReachableChallengeNodes();
    CheckRequirementsMet();
}

void ConflictCrewSelectPanel::OnEnter()
{
    // Entered before the scene's Start ran: the buttons and slots are wired first.
    Start();
    const Ref<ConflictCrewSelectPanel> keep(this);
    tooltip->quest = quest;
    tooltip->mastery = mastery;
    tooltip->SetDefaultView();
    const bool cadet = quest && quest->cadet;
    if (Present(ui->topBar))
    {
        ui->topBar->showEnergy = !cadet;
        ui->topBar->showTickets = cadet;
        ui->topBar->Open(false);
    }
    for (const Ref<ReravUveruv::GameObject>& object : {ui->cadetObject1, ui->cadetObject2, ui->cadetObject3})
        SetActive(object, cadet);
    SetActive(ui->standardObject, !cadet);
    if (Present(ui->expeditionTimer))
        ui->expeditionTimer->Set(quest ? quest->FindMission() : nullptr);
    if (cadet)
        ShowText(ui->cadetText, quest->cadetText);
    listening = false;
    std::vector<int32_t> ids;
    if (presetCrewIds)
        ids = *presetCrewIds;
    else if (quest && quest->defaultCrewIds)
        for (int32_t i = 0; i < quest->defaultCrewIds->Count(); ++i)
            ids.push_back((*quest->defaultCrewIds)[i]);
    InitSelectedCrew(ids);
    if (!IsLiveObject(this) || !get_Entered())
        return;
    if (const Ref<ChallengeNodeField3d> tree = Tree(); tree && quest)
    {
        tree->SetupBackground(quest->starBackground, quest->materialBundle);
        ShowTreeInSelectionView(true, quest->stages ? quest->stages->Count() : 0);
        tree->ShowChallenges(*quest, SelectedOwnedCrew(), true);
        tree->SelectChallenges(false, {});
        const WeakRef<ConflictCrewSelectPanel> weak(this);
        tree->nodeTapsEnabled = true;
        tree->tapCategory = Present(ui->titleText) ? ui->titleText->get_text() : (quest ? quest->name : String(""));
        tree->onNodeTapped = [weak](Ref<Challenge> challenge) {
            if (const Ref<ConflictCrewSelectPanel> panel = weak.Lock(); Present(panel) && panel->get_Entered())
                panel->OnNodeTapped(challenge);
        };
    }
    UpdateUI();
    if (Present(ui->jackpotPreviewButton))
        ui->jackpotPreviewButton->set_interactable(true);
    listening = true;
}

void ConflictCrewSelectPanel::OnNodeTapped(const Ref<Challenge>& challenge)
{
    tooltip->Set(challenge);
    const Ref<ConflictCrewSlot> first = ui->SlotCount() == 0 ? nullptr : ui->Slot(0);
    if (first && Present(first->picker) && first->picker->get_Entered())
        first->picker->SetToggle(challenge ? challenge->skill : Skill(0));
}

void ConflictCrewSelectPanel::OnEscapePressed()
{
    for (size_t i = 0; ui && i < ui->SlotCount(); ++i)
        if (const Ref<ConflictCrewSlot> slot = ui->Slot(i); Present(slot) && Present(slot->picker) && slot->picker->get_Entered())
        {
            slot->picker->OnCloseClick();
            return;
        }
    UIPanel::OnEscapePressed();
}

void ConflictCrewSelectPanel::OnCloseClick()
{
    const Ref<ConflictCrewSelectPanel> keep(this);
    ShowTreeInSelectionView(false, kAllStages);
    if (const Ref<QuestContext> context = questContext)
        context->OnCancel();
    if (IsLiveObject(this))
        Close();
}

void ConflictCrewSelectPanel::OnExit()
{
    Start();
    listening = false;
    tooltip->SetDefaultView();
    tooltip->challenge = nullptr;
    if (Present(ui->topBar))
        ui->topBar->Close();
    if (Present(ui->expeditionTimer))
        ui->expeditionTimer->Cleanup();
    if (const Ref<ChallengeNodeField3d> tree = Tree())
    {
        tree->nodeTapsEnabled = false;
        tree->onNodeTapped = nullptr;
    }
    presetCrewIds.reset();
    crewReady = false;
    for (size_t i = 0; i < ui->SlotCount(); ++i)
        if (const Ref<ConflictCrewSlot> slot = ui->Slot(i); Present(slot))
            slot->SetCrew(nullptr);
    crewReady = true;
    if (ui->SlotCount() != 0 && Present(ui->Slot(0)) && Present(ui->Slot(0)->picker))
        ui->Slot(0)->picker->Cleanup(true);
    listening = true;
    if (const Ref<Character> captain = Account::get_Captain())
        captain->ClearAllTiredCrew();
}

void ConflictCrewSelectPanel::InitSelectedCrew(const std::vector<int32_t>& ids)
{
    crewReady = false;
    selectedCrew.clear();
    const Ref<Character> captain = Account::get_Captain();
    for (size_t i = 0; i < ui->SlotCount(); ++i)
    {
        // Crew the captain does not hold leaves its slot empty.
        const Ref<Crew> crew = captain && i < ids.size() ? Ref<Crew>(captain->FindCrew(ids[i])) : nullptr;
        selectedCrew.push_back(crew);
        if (Present(ui->Slot(i)))
            ui->Slot(i)->Init(quest, crew);
        if (!IsLiveObject(this))
            return;
    }
    crewReady = true;
}

// [SECTION] Difficulty, cost and requirements

void ConflictCrewSelectPanel::UpdateUI()
{
    ShowText(ui->titleText, quest ? quest->name : String(""));
    ShowText(ui->descriptionText, quest ? quest->description : String(""));
    CheckRequirementsMet();
    RebuildSuggestedTraitText();
    HighlightReachableChallengeNodes();
    OnDifficultyChange(0);
}

void ConflictCrewSelectPanel::OnDifficultyChange(int32_t delta)
{
    mastery = MasteryUtils::AdjacentMastery(mastery, delta);
    tooltip->mastery = mastery;
    ShowText(ui->levelNameText, MasteryUtils::ToLocalizedName(mastery));
    if (Present(ui->levelImage))
        ui->levelImage->set_sprite(difficultySprites[size_t(mastery)]);
    SetCompletionStars();
    String message;
    const bool locked = CurrentDifficultyLocked(&message);
    if (locked)
    {
        SetActive(ui->completionGroup, false);
        SetActive(ui->lockedGroup, true);
        ShowText(ui->lockedMessageText, message);
    }
    else
    {
        SetActive(ui->lockedGroup, false);
        const Ref<QuestMastery> current = get_CurrentMastery();
        const bool jackpots = current && current->jackpots && current->jackpots->Count() > 0;
        SetActive(ui->completionGroup, jackpots);
        if (jackpots)
            UpdateCompletionFields();
    }
    HighlightUnclaimedJackpotChallenges();
    if (Present(ui->startButton))
    {
        const Ref<Cost> cost = ExpectedCost();
        const String label = LanguageManager::Get(String(Texts::kStartLabelKey));
        if (cost->currency == kEnergyCurrency)
        {
            const Ref<ImageRef> icon = ImageRef::New(String(Texts::kEnergyIcon));
            const Ref<Character> captain = Account::get_Captain();
            const String discounted(std::to_string(cost->amount));
            if (captain && captain->stimPack && captain->stimPack->get_IsActive())
                ui->startButton->SetAnimated(label, String(std::to_string(NormalEnergyCost())), discounted, icon);
            else
                ui->startButton->SetManual(label, discounted, icon);
        }
        else
            ui->startButton->Set(label, cost);
    }
    CheckRequirementsMet();
    HighlightReachableChallengeNodes();
    tooltip->ResetSkillDifficulties();
}

void ConflictCrewSelectPanel::SetCompletionStars()
{
    const Ref<QuestMastery> current = get_CurrentMastery();
    const float p = current && current->progress ? current->progress->get_PercentComplete() : 0.0f;
    const bool on[3] = {p > 33.0f, p > 66.0f, p == 100.0f};
    for (size_t i = 0; i < ui->starImages.size(); ++i)
        if (Present(ui->starImages[i]))
            ui->starImages[i]->set_color(on[i] ? ui->starOnColor : ui->starOffColor);
}

bool ConflictCrewSelectPanel::CurrentDifficultyLocked(String* message) const
{
    if (MasteryUtils::LevelLocked(mastery))
    {
        if (message)
            *message = MasteryUtils::LevelLockedMessage(mastery);
        return true;
    }
    if (const Ref<QuestMastery> current = get_CurrentMastery(); current && current->flag)
    {
        if (message)
            *message = MasteryUtils::CompletionLockMessage(mastery);
        return true;
    }
    return false;
}

void ConflictCrewSelectPanel::UpdateCompletionFields()
{
    const Ref<QuestMastery> current = get_CurrentMastery();
    int32_t claimed = 0, total = 0;
    if (current && current->jackpots)
        for (int32_t i = 0; i < current->jackpots->Count(); ++i)
            if (const Ref<Quests::Jackpot> jackpot = (*current->jackpots)[i])
            {
                ++total;
                claimed += jackpot->claimed ? 1 : 0;
            }
    ShowText(ui->jackpotsClaimedText, String(std::to_string(claimed)));
    ShowText(ui->jackpotsTotalText, String(Texts::kJackpotTotalPrefix + std::to_string(total)));
}

void ConflictCrewSelectPanel::HighlightUnclaimedJackpotChallenges()
{
    const Ref<ChallengeNodeField3d> tree = Tree();
    if (!tree || !quest || !quest->challenges)
        return;
    const Ref<QuestMastery> current = get_CurrentMastery();
    for (int32_t i = 0; i < quest->challenges->Count(); ++i)
        if (const Ref<Challenge> challenge = (*quest->challenges)[i])
            if (const Ref<ChallengeNode3d> node = tree->GetNode(challenge.Get()); Present(node))
                StartCoroutine(node->ShowHasReward(current && current->UnclaimedJackpot(challenge->id)));
}

void ConflictCrewSelectPanel::CheckRequirementsMet()
{
    if (!crewReady)
        return;
    const bool ok = CrewMeetsRequirements();
    SetActive(ui->requirementsWarning, !ok);
    if (Present(ui->startButton) && Present(ui->startButton->button))
        ui->startButton->button->set_interactable(ok && !CurrentDifficultyLocked(nullptr));
}

bool ConflictCrewSelectPanel::CrewMeetsRequirements() const
{
    for (const Ref<Crew>& crew : selectedCrew)
    {
        if (!crew || crew->get_ActiveStatus() != CrewActiveStatus(0))
            return false;
        if (quest && quest->crewRequirement && !quest->crewRequirement->MeetsRequirements(AsOwned(crew)))
            return false;
    }
    return true;
}

void ConflictCrewSelectPanel::HighlightReachableChallengeNodes()
{
    const Ref<ChallengeNodeField3d> tree = Tree();
    if (!tree || !quest || !quest->challenges)
        return;
    for (int32_t i = 0; i < quest->challenges->Count(); ++i)
        if (const Ref<Challenge> challenge = (*quest->challenges)[i])
            if (const Ref<ChallengeNode3d> node = tree->GetNode(challenge.Get()); Present(node) && Present(node->iconRenderer))
                node->iconRenderer->set_color(AnyCrewCanComplete(*challenge) ? ui->reachableColor : ui->unreachableColor);
}

bool ConflictCrewSelectPanel::AnyCrewCanComplete(const Challenge& challenge) const
{
    for (const Ref<Crew>& crew : selectedCrew)
        if (crew && challenge.CalculateRelativeDifficulty(AsOwned(crew), mastery) != 2)
            return true;
    return false;
}

void ConflictCrewSelectPanel::RebuildSuggestedTraitText()
{
    if (!Present(ui->suggestedTraitsText))
        return;
    std::vector<std::string> entries;
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    const std::string colour = HexBytes(ui->traitHighlightColor);
    for (int32_t i = 0; quest && quest->suggestedTraits && i < quest->suggestedTraits->Count(); ++i)
    {
        const String trait = (*quest->suggestedTraits)[i];
        std::string name = Utf8(config ? config->NameForTrait(trait) : trait);
        const bool held = std::any_of(selectedCrew.begin(), selectedCrew.end(), [&](const Ref<Crew>& crew) { return crew && crew->HasTrait(trait); });
        if (held)
            name = "<color=#" + colour + ">" + name + "</color>";
        entries.push_back(std::move(name));
    }
    ui->suggestedTraitsText->set_text(Joined(entries));
}

void ConflictCrewSelectPanel::OnPreviewJackpotCompletion()
{
    const Ref<QuestMastery> current = get_CurrentMastery();
    ItemInfoPopup::JackpotList entries;
    if (current && current->jackpots)
        for (int32_t i = 0; i < current->jackpots->Count(); ++i)
            entries.push_back((*current->jackpots)[i]);
    ItemInfoPopup::ShowJackpotPreview(entries);
}

Ref<Cost> ConflictCrewSelectPanel::ExpectedCost() const
{
    const Ref<Cost> cost = ScriptRuntime::New<Cost>();
    if (quest && quest->cadet)
    {
        cost->amount = 1;
        cost->currency = kCadetTicketCurrency;
        return cost;
    }
    cost->amount = ExpectedEnergyCost();
    cost->currency = kEnergyCurrency;
    return cost;
}

int32_t ConflictCrewSelectPanel::ExpectedEnergyCost() const
{
    const Ref<QuestMastery> current = get_CurrentMastery();
    return current ? current->get_EnergyCostWithDiscount() : 0;
}

int32_t ConflictCrewSelectPanel::NormalEnergyCost() const
{
    const Ref<QuestMastery> current = get_CurrentMastery();
    return current ? current->get_EnergyCostWithoutDiscount() : 0;
}

std::vector<Ref<OwnedCrew>> ConflictCrewSelectPanel::SelectedOwnedCrew() const
{
    std::vector<Ref<OwnedCrew>> crew;
    for (const Ref<Crew>& member : selectedCrew)
        if (const Ref<OwnedCrew> owned = AsOwned(member))
            crew.push_back(owned);
    return crew;
}

// [SECTION] Starting

void ConflictCrewSelectPanel::OnStartMission()
{
    if (!CrewMeetsRequirements())
    {
        ConfirmationPopupPanel::Build()
            ->Title(String(Texts::kRequirementsTitle))
            ->Message(String(Texts::kRequirementsMessage))
            ->UseBigConfirm(true)
            ->Show();
        return;
    }
    if (!quest)
        return;
    if (!quest->IsMissionActive())
    {
        OnCloseClick();
        ConfirmationPopupPanel::Build()
            ->TTitle(String(Texts::kMissionOverTitleKey))
            ->TMessage(String(Texts::kMissionOverMessageKey))
            ->UseBigConfirm(true)
            ->Show();
        return;
    }
    const WeakRef<ConflictCrewSelectPanel> weak(this);
    PurchasePopupPanel::Build()
        .Cost(ExpectedCost())
        .OnCompletion([weak] {
            if (const Ref<ConflictCrewSelectPanel> panel = weak.Lock(); Present(panel) && panel->get_Entered())
                panel->SendStart();
        })
        .Show();
}

void ConflictCrewSelectPanel::SendStart()
{
    std::vector<int32_t> ids;
    for (const Ref<Crew>& crew : selectedCrew)
        if (crew)
            ids.push_back(crew->id);
    UIMgr::SetUILocked(true);
    const WeakRef<ConflictCrewSelectPanel> weak(this);
    MissionMessages::StartConflict(quest->id, ids, mastery, ResponseCallback::From([weak](Ref<NetMsgResponse> response) {
                                       if (const Ref<ConflictCrewSelectPanel> panel = weak.Lock(); Present(panel))
                                           panel->OnStartConflict(response);
                                       else
                                           UIMgr::SetUILocked(false);
                                   }),
                                   ErrorPanel::StandardErrorUnlockCallback());
}

void ConflictCrewSelectPanel::OnStartConflict(const Ref<NetMsgResponse>& response)
{
    UIMgr::SetUILocked(false);
    const Ref<Character> captain = Account::get_Captain();
    ConflictPanel::Open(captain ? captain->conflictProgress : nullptr, questContext);
}

void RegisterConflictCrewSelectClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ConflictCrewSlot>("", "ConflictCrewSlot")
        .Field("slotButton", &ConflictCrewSlot::slotButton)
        .Field("crewCard", &ConflictCrewSlot::crewCard)
        .Field("unequipButton", &ConflictCrewSlot::unequipButton)
        .Field("unequipRoot", &ConflictCrewSlot::unequipRoot)
        .Field("emptyGroup", &ConflictCrewSlot::emptyGroup)
        .Field("picker", &ConflictCrewSlot::picker)
        .Field("frame", &ConflictCrewSlot::frame)
        .Field("bonusGroup", &ConflictCrewSlot::bonusGroup)
        .Field("bonusParticles", &ConflictCrewSlot::bonusParticles)
        .Field("bonusGraphic", &ConflictCrewSlot::bonusGraphic)
        .Field("changeHint", &ConflictCrewSlot::changeHint)
        .Field("cardDecorator", &ConflictCrewSlot::cardDecorator)
        .Method<&ConflictCrewSlot::Start>("Start");
    image.Class<NodeTooltip>("", "NodeTooltip")
        .Serializable()
        .Field("skillGroup", &NodeTooltip::skillGroup)
        .Field("locksGroup", &NodeTooltip::locksGroup)
        .Field("rewardsGroup", &NodeTooltip::rewardsGroup)
        .Field("traitsGroup", &NodeTooltip::traitsGroup)
        .Field("defaultView", &NodeTooltip::defaultView)
        .Field("tooltipTitle", &NodeTooltip::tooltipTitle)
        .Field("skillDisplay", &NodeTooltip::skillDisplay)
        .Field("locksText", &NodeTooltip::locksText)
        .Field("rewardDisplay", &NodeTooltip::rewardDisplay)
        .Field("traitsText", &NodeTooltip::traitsText);
    image.Class<ConflictCrewSelectUI>("", "ConflictCrewSelectUI")
        .Serializable()
        .Field("slots", &ConflictCrewSelectUI::slots)
        .Field("titleText", &ConflictCrewSelectUI::titleText)
        .Field("descriptionText", &ConflictCrewSelectUI::descriptionText)
        .Field("closeButton", &ConflictCrewSelectUI::closeButton)
        .Field("startButton", &ConflictCrewSelectUI::startButton)
        .Field("requirementsWarning", &ConflictCrewSelectUI::requirementsWarning)
        .Field("completionGroup", &ConflictCrewSelectUI::completionGroup)
        .Field("lockedGroup", &ConflictCrewSelectUI::lockedGroup)
        .Field("topBar", &ConflictCrewSelectUI::topBar)
        .Field("cadetObject1", &ConflictCrewSelectUI::cadetObject1)
        .Field("standardObject", &ConflictCrewSelectUI::standardObject)
        .Field("cadetObject2", &ConflictCrewSelectUI::cadetObject2)
        .Field("cadetObject3", &ConflictCrewSelectUI::cadetObject3)
        .Field("cadetText", &ConflictCrewSelectUI::cadetText)
        .Field("suggestedTraitsText", &ConflictCrewSelectUI::suggestedTraitsText)
        .Field("levelSprites", &ConflictCrewSelectUI::levelSprites)
        .Field("nextLevelButton", &ConflictCrewSelectUI::nextLevelButton)
        .Field("previousLevelButton", &ConflictCrewSelectUI::previousLevelButton)
        .Field("levelImage", &ConflictCrewSelectUI::levelImage)
        .Field("levelNameText", &ConflictCrewSelectUI::levelNameText)
        .Field("jackpotsClaimedText", &ConflictCrewSelectUI::jackpotsClaimedText)
        .Field("jackpotsTotalText", &ConflictCrewSelectUI::jackpotsTotalText)
        .Field("jackpotPreviewButton", &ConflictCrewSelectUI::jackpotPreviewButton)
        .Field("lockedMessageText", &ConflictCrewSelectUI::lockedMessageText)
        .Field("expeditionTimer", &ConflictCrewSelectUI::expeditionTimer);
    image.Class<ConflictCrewSelectPanel>("", "ConflictCrewSelectPanel")
        .Field("ui", &ConflictCrewSelectPanel::ui)
        .Field("tooltip", &ConflictCrewSelectPanel::tooltip)
        .Method<&ConflictCrewSelectPanel::Start>("Start");
}
}
