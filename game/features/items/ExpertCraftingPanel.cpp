#include "game/features/items/ExpertCraftingPanel.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/ItemScreensProtocol.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/events/GatherScreen.h"
#include "game/features/items/CraftingChance.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/ItemScreenParts.h"
#include "game/features/items/ItemSlotControl.h"
#include "game/features/items/SelectItemPanel.h"
#include "game/features/store/StorePanels.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/AnimatedWidgets.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/util/TextFormat.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace SpecialistKeys = Protocol::SpecialistScreen;

namespace
{
void SetSpecialistText(const Ref<Text::LumitextUI>& label, const String& text)
{
    if (label)
        label->set_text(text);
}

String Decimal(int64_t value) { return String(std::to_string(value)); }

// A colour byte as two hexadecimal digits.
String Hex(float channel)
{
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", unsigned(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f)));
    return String(digits);
}
}

void SpecialistCraftPanelContext::Resume()
{
    const Ref<SpecialistCraftPanelContext> self(this); // the gather screen may drop its contexts
    if (gatherContext)
        gatherContext->Resume();
    GatherQuestPanel::OpenSpecialistCrafting(self);
}

// [SECTION] Crew slot

void SpecialistCraftingCrewSlot::Set(const Ref<CraftRecipe>& craftRecipe)
{
    recipe = craftRecipe;
    CrewSlot::Set(recipe && recipe->jackpot ? recipe->jackpot->skillGroups : std::vector<std::vector<String>>());
}

Ref<Crew> SpecialistCraftingCrewSlot::get_Crew() const { return card ? card->get_crew() : nullptr; }

void SpecialistCraftingCrewSlot::SetCrew(const Ref<Crew>& crew)
{
    CrewSlot::SetCrew(crew);
    if (recipe && get_Crew() && Jackpot::GetBonusMultiplier(get_Crew()) != 1.0f)
        ShowBonus();
    else
        HideBonus();
}

SelectCrewPanel::Builder SpecialistCraftingCrewSlot::SelectCrewBuilder()
{
    const WeakRef<SpecialistCraftingCrewSlot> weak(this);
    SelectCrewPanel::Builder builder = CrewSlot::SelectCrewBuilder();
    builder.CrewSorter([weak](const Ref<Crew>& a, const Ref<Crew>& b) {
        const Ref<SpecialistCraftingCrewSlot> slot = weak.Lock();
        return slot ? slot->CrewSortingFunction(a, b) : 0;
    });
    return builder;
}

float SpecialistCraftingCrewSlot::ValueOf(const Ref<Crew>& crew) const
{
    return recipe && recipe->jackpot && crew ? recipe->jackpot->CalcSkillValue(crew) : 0.0f;
}

int32_t SpecialistCraftingCrewSlot::CrewSortingFunction(const Ref<Crew>& a, const Ref<Crew>& b) const
{
    const auto descending = [](auto x, auto y) { return x > y ? -1 : (x < y ? 1 : 0); };
    if (const int32_t byValue = descending(ValueOf(a), ValueOf(b)))
        return byValue;
    if (const int32_t byMax = descending(a->maxRarity, b->maxRarity))
        return byMax;
    if (const int32_t byRarity = descending(a->rarity, b->rarity))
        return byRarity;
    if (const int32_t byLevel = descending(a->level, b->level))
        return byLevel;
    return a->archetypeId < b->archetypeId ? -1 : (a->archetypeId > b->archetypeId ? 1 : 0);
}

float SpecialistCraftingCrewSlot::SkillValue() const { return ValueOf(get_Crew()); }

std::vector<Skill> SpecialistCraftingCrewSlot::GetSkills() const
{
    return recipe && recipe->jackpot ? recipe->jackpot->GetAllSkills() : std::vector<Skill>();
}

// [SECTION] Panel

void SpecialistCraftingPanel::set_PercentChance(int32_t value)
{
    if (value == m_PercentChance)
        return;
    m_PercentChance = value;
    SetSpecialistText(percentText, FormatText(SpecialistKeys::kPercentFormat, {Decimal(value)}));
}

void SpecialistCraftingPanel::Open(const Ref<SpecialistCraftPanelContext>& context)
{
    m_Context = context;
    m_Target = context && !context->path.empty() ? context->path.front() : nullptr;
    Start();
    set_Entered(true);
}

void SpecialistCraftingPanel::Start()
{
    if (m_Started || !craftingPanel)
        return;
    m_Started = true;
    craftingPanel->useSpecialCookies = true;
    const WeakRef<SpecialistCraftingPanel> weak(this);
    craftingPanel->add_OnCraftRoot(Event::From([weak] {
        if (const Ref<SpecialistCraftingPanel> panel = weak.Lock())
            panel->OnCraftRoot();
    }));
    craftingPanel->add_OnClose(Event::From([weak] {
        if (const Ref<SpecialistCraftingPanel> panel = weak.Lock())
            panel->OnCloseClick();
    }));
    if (!boostItemSlot)
        return;
    boostItemSlot->OnItemChanged += ScriptRuntime::Delegate<void(Ref<Item>)>::From([weak](Ref<Item> item) {
        if (const Ref<SpecialistCraftingPanel> panel = weak.Lock(); panel && panel->get_Entered())
            panel->OnItemChanged(item);
    });
    if (!crewSlot)
        return;
    // One picker open at a time.
    crewSlot->OnSelectPanelOpened += Event::From([weak] {
        if (const Ref<SpecialistCraftingPanel> panel = weak.Lock(); panel && panel->boostItemSlot && panel->boostItemSlot->picker)
            panel->boostItemSlot->picker->OnCloseClick();
    });
    boostItemSlot->OnSelectPanelOpened += Event::From([weak] {
        if (const Ref<SpecialistCraftingPanel> panel = weak.Lock(); panel && panel->crewSlot && panel->crewSlot->picker)
            panel->crewSlot->picker->OnCloseClick();
    });
}

void SpecialistCraftingPanel::OnEnter()
{
    UIReactionRoot::OnEnter();
    if (craftingPanel)
    {
        craftingPanel->get_gameObject()->SetActive(true);
        craftingPanel->Open(m_Context);
        if (craftingPanel->craftButton && craftingPanel->craftButton->button)
        {
            craftingPanel->craftButton->button->get_onClick()->RemoveAllListeners();
            const WeakRef<SpecialistCraftingPanel> weak(this);
            craftingPanel->craftButton->button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
                if (const Ref<SpecialistCraftingPanel> panel = weak.Lock())
                    panel->CraftItem();
            }));
        }
    }
    const WeakRef<SpecialistCraftingPanel> weak(this);
    if (closeButton)
        closeButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
            if (const Ref<SpecialistCraftingPanel> panel = weak.Lock())
                panel->OnCloseClick();
        }));
    if (crewSlot && m_Target)
    {
        crewSlot->Set(m_Target->recipe);
        crewSlot->handler = [weak](const Ref<Crew>&) {
            if (const Ref<SpecialistCraftingPanel> panel = weak.Lock(); panel && panel->get_Entered())
                panel->OnCrewChanged();
        };
    }
    if (boostItemSlot)
        boostItemSlot->SetSelectedItem(nullptr);
    if (jackpotDisplay && m_Target && m_Target->recipe && m_Target->recipe->jackpot && m_Target->recipe->jackpot->rewards &&
        m_Target->recipe->jackpot->rewards->Count() > 0)
        jackpotDisplay->Set(Ref<Reward>((*m_Target->recipe->jackpot->rewards)[0]), true, nullptr);
    UpdateChanceSlider(false);
    UpdateInventoryLabels();
    ListenInventory(true);
    SetSpecialistText(eventNameText, m_Context ? m_Context->eventText : String());
    UpdateTraitText();
    if (gatherFlagObject)
    {
        const Ref<Character> captain = Character::Captain();
        const Ref<GameEvent> event = captain ? captain->GetCurrentEvent() : nullptr;
        if (const auto* gather = event ? dynamic_cast<GatherEventContent*>(event->content.Get()) : nullptr)
            gatherFlagObject->SetActive(gather->auxFlag);
    }
    if (m_Context && !m_Context->adventureName.IsNull())
        SetSpecialistText(adventureText, LanguageManager::Get(String(SpecialistKeys::kAdventure), m_Context->adventureName));
}

void SpecialistCraftingPanel::ListenInventory(bool on)
{
    if (!m_Inventory)
    {
        const WeakRef<SpecialistCraftingPanel> weak(this);
        m_Inventory = std::make_unique<ItemScreenParts::InventoryCountListener>([weak] {
            if (const Ref<SpecialistCraftingPanel> panel = weak.Lock(); panel && panel->get_Entered())
                panel->UpdateInventoryLabels();
        });
    }
    m_Inventory->Listen(on);
}

void SpecialistCraftingPanel::OnExit()
{
    ListenInventory(false);
    if (closeButton)
        closeButton->get_onClick()->RemoveAllListeners();
    if (m_PercentTween)
        m_PercentTween->Kill(false);
    m_PercentTween = nullptr;
    if (craftingPanel)
        craftingPanel->set_Entered(false);
    UIReactionRoot::OnExit();
}

float SpecialistCraftingPanel::CalculateSuccessChance() const
{
    const Ref<Item> boost = boostItemSlot && crewSlot ? boostItemSlot->GetSelectedItem() : nullptr;
    return CraftingChance::CalculateSuccessChance(craftingPanel ? craftingPanel->get_TargetArchetype() : m_Target,
                                                  crewSlot ? crewSlot->get_Crew() : nullptr, boost);
}

float SpecialistCraftingPanel::GetEventCraftBonus() const { return CraftingChance::GetEventCraftBonus(); }

void SpecialistCraftingPanel::UpdateChanceSlider(bool animate)
{
    const float specialist = CalculateSuccessChance();
    const float total = std::clamp(specialist + GetEventCraftBonus(), 0.0f, 1.0f);
    const int32_t percent = int32_t(total * 100.0f);
    if (!animate)
    {
        if (totalChanceSlider)
            totalChanceSlider->SetValue(total);
        if (specialistChanceSlider)
            specialistChanceSlider->SetValue(specialist);
        set_PercentChance(percent);
        return;
    }
    if (totalChanceSlider)
        totalChanceSlider->AnimateToValue(total);
    if (specialistChanceSlider)
        specialistChanceSlider->AnimateToValue(specialist);
    if (m_PercentTween)
        m_PercentTween->Kill(true); // a new count completes the running one
    const WeakRef<SpecialistCraftingPanel> weak(this);
    const float from = float(std::max(m_PercentChance, 0));
    auto shown = std::make_shared<float>(from);
    m_PercentTween = Tween::Tweens::To([shown] { return *shown; },
                                       [weak, shown](float value) {
                                           *shown = value;
                                           if (const Ref<SpecialistCraftingPanel> panel = weak.Lock())
                                               panel->set_PercentChance(int32_t(value));
                                       },
                                       float(percent), kPercentSeconds);
}

void SpecialistCraftingPanel::UpdateInventoryLabels()
{
    const Ref<Character> captain = Character::Captain();
    const auto held = [&](int32_t archetypeId) { return captain ? captain->GetItemCount(archetypeId) : 0; };
    const Ref<Jackpot> jackpot = m_Target && m_Target->recipe ? m_Target->recipe->jackpot : nullptr;
    if (jackpot && jackpot->rewards && jackpot->rewards->Count() > 0)
        SetSpecialistText(jackpotOwnedText, LanguageManager::Get(String(SpecialistKeys::kOwned), Decimal(held((*jackpot->rewards)[0]->id))));
    const String progress = FormatText(SpecialistKeys::kProgressFormat, {Decimal(m_Target ? held(m_Target->id) : 0),
                                                                          Decimal(m_Context ? m_Context->DemandedCount() : 0)});
    SetSpecialistText(demandProgressText, LanguageManager::Get(String(SpecialistKeys::kOwned), progress));
}

void SpecialistCraftingPanel::UpdateTraitText()
{
    if (!traitsText)
        return;
    if (!m_Target || !m_Target->HasRecipeTraitBonuses())
    {
        traitsText->get_gameObject()->SetActive(false);
        return;
    }
    traitsText->get_gameObject()->SetActive(true);
    const Ref<Crew> crew = crewSlot ? crewSlot->get_Crew() : nullptr;
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    std::string joined;
    const auto& bonuses = m_Target->recipe->jackpot->traitBonuses;
    for (const auto& [trait, bonus] : *bonuses)
    {
        (void)bonus;
        String name = config ? config->NameForTrait(trait) : trait;
        if (crew && crew->HasTrait(trait))
            name = FormatText(SpecialistKeys::kTraitHighlight, {Hex(highlightColor.r), Hex(highlightColor.g), Hex(highlightColor.b),
                                                                 Hex(highlightColor.a), name});
        joined += (joined.empty() ? "" : SpecialistKeys::kTraitSeparator) + name.ToUTF8();
    }
    traitsText->set_text(String(LanguageManager::Get(String(SpecialistKeys::kTraitsPrefix)).ToUTF8() + joined));
}

void SpecialistCraftingPanel::OnCrewChanged()
{
    UpdateChanceSlider(true);
    UpdateTraitText();
}

void SpecialistCraftingPanel::OnItemChanged(const Ref<Item>&) { UpdateChanceSlider(true); }

void SpecialistCraftingPanel::CraftItem()
{
    const Ref<Item> boost = boostItemSlot ? boostItemSlot->GetSelectedItem() : nullptr;
    if (craftingPanel)
        craftingPanel->CraftItemWithBuff(crewSlot ? crewSlot->get_Crew() : nullptr, boost ? boost->id : 0);
}

void SpecialistCraftingPanel::OnCraftRoot()
{
    const Ref<Character> captain = Character::Captain();
    const int32_t held = captain && m_Target ? captain->GetItemCount(m_Target->id) : 0;
    if (m_Context && held >= m_Context->DemandedCount())
    {
        OnClose.Invoke();
        return;
    }
    UpdateChanceSlider(true);
    if (craftingPanel)
        craftingPanel->Populate(true);
}

void SpecialistCraftingPanel::OnEscapePressed()
{
    if (crewSlot && crewSlot->picker && crewSlot->picker->get_Entered())
    {
        crewSlot->picker->OnCloseClick();
        return;
    }
    if (boostItemSlot && boostItemSlot->picker && boostItemSlot->picker->get_Entered())
    {
        boostItemSlot->picker->OnCloseClick();
        return;
    }
    if (craftingPanel)
        craftingPanel->GoBackRecipeTree(1, false);
}

void RegisterSpecialistCraftingClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<SpecialistCraftPanelContext>("", "SpecialistCraftPanelContext");
    image.Class<SpecialistCraftingCrewSlot>("", "SpecialistCraftingCrewSlot");
    image.Class<SpecialistCraftingPanel>("", "SpecialistCraftingPanel").Method<&SpecialistCraftingPanel::Start>("Start");
}
}
