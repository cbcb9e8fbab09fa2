#include "game/features/events/GatherScreen.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/WebSprite.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/GatherScreenProtocol.h"
#include "game/features/events/EventGoalProgressPoller.h"
#include "game/features/events/EventRewardPages.h"
#include "game/features/events/EventsPanels.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/events/GatherAdventures.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/items/EquipQuestListItem.h"
#include "game/features/items/ItemDebug.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/items/RecipeTree.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/ExpertCraftingPanel.h"
#include "game/features/items/results/RewardRevealPopup.h"
#include "game/features/store/PurchasePopup.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/TopHudBar.h"
#include "game/util/WidgetHelpers.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Kits/Tween/Tween.h"

#include <algorithm>
#include <string>

namespace Game
{
using ScriptRuntime::Delegate;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace GatherTexts = Protocol::GatherScreen;

namespace
{
ReravUveruv::Color Rgb(int r, int g, int b) { return ReravUveruv::Color(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); }

Ref<GatherQuestPanel> FindGatherPanel() { return UIMgr::FindRegistered<GatherQuestPanel>(); }

void LockGatherUI(bool locked) { UIMgr::SetUILocked(locked); }

// The panel as its list's source, held weakly.
class GatherSource final : public IListSource
{
public:
    explicit GatherSource(GatherQuestPanel* panel) : m_Panel(Ref<GatherQuestPanel>(panel)) {}
    int32_t get_Count() override
    {
        const Ref<GatherQuestPanel> panel = m_Panel.Lock();
        return WidgetHelpers::Alive(panel) ? panel->get_Count() : 0;
    }
    void SetItem(Ref<ReravUveruv::GameObject> cell, int32_t index) override
    {
        if (const Ref<GatherQuestPanel> panel = m_Panel.Lock(); WidgetHelpers::Alive(panel))
            panel->SetItem(std::move(cell), index);
    }

private:
    WeakRef<GatherQuestPanel> m_Panel;
};

void InformationPopup(const char* titleKey, const char* messageKey)
{
    ConfirmationPopupPanel::Build()->TTitle(String(titleKey))->TMessage(String(messageKey))->UseBigConfirm(true)->Show();
}
}

// [SECTION] Faction choice

void GatherFactionItem::Set(const Ref<PhaseGoal>& shown)
{
    goal = shown;
    const Ref<Faction> faction = goal ? goal->get_faction() : nullptr;
    if (faction)
    {
        WidgetHelpers::SetLabel(nameTxt, faction->name);
        if (WidgetHelpers::Alive(iconImage))
            iconImage->set_ImageRef(faction->icon);
        if (WidgetHelpers::Alive(bannerImage))
            bannerImage->set_ImageRef(faction->banner);
        if (WidgetHelpers::Alive(emblemImage))
            emblemImage->set_ImageRef(faction->emblem);
    }
    if (goal)
    {
        WidgetHelpers::SetLabel(goalTxt, goal->description);
        WidgetHelpers::SetLabel(victoryPointsTxt, String(std::to_string(goal->victoryPoints)));
    }
    const WeakRef<PhaseGoal> chosen(goal);
    WidgetHelpers::Wire(button, [chosen] {
        if (const Ref<PhaseGoal> target = chosen.Lock())
            GatherQuestPanel::OpenGoalPool(target);
    });
}

// [SECTION] Demand slot

ReravUveruv::Color GatherQuestSlot::Craftable() { return Rgb(236, 165, 11); }
ReravUveruv::Color GatherQuestSlot::UncraftableIcon() { return Rgb(90, 170, 255); }
ReravUveruv::Color GatherQuestSlot::UncraftableText() { return Rgb(208, 68, 68); }
ReravUveruv::Color GatherQuestSlot::Met() { return Rgb(123, 213, 0); }

void GatherQuestSlot::Set(const Ref<SpecialistCraftPanelContext>& context, const Ref<GatherAdventure>& shown, const Ref<EquipmentArchetype>& demanded)
{
    craftContext = context;
    adventure = shown;
    archetype = demanded;
    const int32_t index = context ? context->demandIndex : -1;
    demand = adventure && adventure->demands && index >= 0 && index < adventure->demands->get_Length() ? adventure->demands->get_Item(index) : nullptr;
    if (WidgetHelpers::Alive(itemDisplay) && archetype)
    {
        const WeakRef<GatherQuestSlot> weak(this);
        itemDisplay->Set(archetype, false, ItemDisplay::ClickAction::From([weak] {
                             if (const Ref<GatherQuestSlot> self = weak.Lock(); WidgetHelpers::Alive(self))
                                 self->OnTapped();
                         }));
    }
    UpdateCounts();
}

void GatherQuestSlot::UpdateCounts()
{
    if (!demand)
        return;
    const Ref<Character> captain = Character::Captain();
    const int32_t owned = captain ? captain->GetItemCount(demand->archetypeId) : 0;
    WidgetHelpers::SetLabel(inventoryAmount, String(std::to_string(owned)));
    WidgetHelpers::SetLabel(neededAmount, String(GatherTexts::kNeededPrefix + std::to_string(demand->count)));
    ReravUveruv::Color texts = Met();
    const bool short_ = owned < demand->count;
    WidgetHelpers::Show(missingIndicator, short_);
    if (short_)
    {
        const int64_t missing = std::max<int64_t>(0, int64_t(demand->count) - owned);
        const Ref<RecipeTree> tree = ConfigFromServer::get_RecipeTree();
        const bool craftable = tree && tree->CanCraftIndirectly(demand->archetypeId, nullptr, int32_t(std::min<int64_t>(missing, INT32_MAX)));
        if (WidgetHelpers::Alive(statusImg))
        {
            statusImg->set_sprite(craftable ? addSprite : uncraftableSprite);
            statusImg->set_color(craftable ? Craftable() : UncraftableIcon());
        }
        texts = craftable ? Craftable() : UncraftableText();
    }
    if (WidgetHelpers::Alive(inventoryAmount))
        inventoryAmount->set_color(texts);
    if (WidgetHelpers::Alive(neededAmount))
        neededAmount->set_color(texts);
}

void GatherQuestSlot::OnTapped()
{
    if (!demand || !archetype)
        return;
    const Ref<Character> captain = Character::Captain();
    const int32_t owned = captain ? captain->GetItemCount(demand->archetypeId) : 0;
    if (owned >= demand->count)
    {
        InformationPopup(GatherTexts::kCoveredTitleKey, GatherTexts::kCoveredMessageKey);
        return;
    }
    if (archetype->IsCraftable())
    {
        OpenCraftPanel();
        return;
    }
    if (!adventure || !adventure->special)
    {
        OpenGetPanel();
        return;
    }
    // The console's item-grant mode; the server checks the admin right of every grant.
    switch (captain ? captain->itemDebugMode : 0)
    {
    case 2:
        GiveItemCheat();
        break;
    case 1:
    {
        const WeakRef<GatherQuestSlot> weak(this);
        ConfirmationPopupPanel::Build()
            ->Title(String(GatherTexts::kGrantTitle))
            ->Message(String(GatherTexts::kGrantMessage))
            ->ConfirmText(String(GatherTexts::kGrantConfirm))
            ->UseBigConfirm(true)
            ->OnConfirm(Action::From([weak] {
                if (const Ref<GatherQuestSlot> self = weak.Lock(); WidgetHelpers::Alive(self))
                    self->GiveItemCheat();
            }))
            ->Show();
        break;
    }
    default:
        InformationPopup(GatherTexts::kSpecialTitleKey, GatherTexts::kSpecialMessageKey);
        break;
    }
}

void GatherQuestSlot::OpenCraftPanel() { GatherQuestPanel::OpenSpecialistCrafting(craftContext); }

void GatherQuestSlot::OpenGetPanel() { GatherQuestPanel::OpenItemGet(archetype); }

void GatherQuestSlot::GiveItemCheat()
{
    if (archetype)
        AdminMessages::GiveItemById(archetype->id, AdminMessages::Callback(),
                                    ErrorPanel::StandardErrorCallback());
}

// [SECTION] Adventure row

void GatherQuestItem::Start()
{
    const WeakRef<GatherQuestItem> weak(this);
    WidgetHelpers::Wire(completeBtn, [weak] {
        if (const Ref<GatherQuestItem> self = weak.Lock(); WidgetHelpers::Alive(self))
            self->CompleteAdventure();
    });
    Tint();
}

void GatherQuestItem::Tint()
{
    for (const Ref<ReravUveruv::UI::Graphic>& graphic : tinted)
        if (WidgetHelpers::Alive(graphic))
            graphic->set_color(adventure && adventure->special ? specialTint : normalTint);
}

void GatherQuestItem::OnDestroy()
{
    Listen(false);
    adventure = nullptr;
}

void GatherQuestItem::Listen(bool on)
{
    const Ref<Character> captain = Character::Captain();
    const auto handler = Delegate<void()>::Bind<&GatherQuestItem::Populate>(Ref<GatherQuestItem>(this));
    if (captain && m_Listening)
        captain->remove_ItemCountChanged(handler);
    m_Listening = false;
    if (captain && on)
    {
        captain->add_ItemCountChanged(handler);
        m_Listening = true;
    }
}

void GatherQuestItem::Set(const Ref<GatherAdventure>& shown, const Ref<GatherPanelContext>& gatherContext)
{
    adventure = shown;
    context = gatherContext;
    if (adventure)
    {
        WidgetHelpers::SetLabel(nameTxt, adventure->name);
        WidgetHelpers::SetLabel(descriptionTxt, adventure->description);
        WidgetHelpers::SetLabel(victoryPointsTxt, String(std::to_string(adventure->VictoryPointReward())));
    }
    Tint();
    Listen(true);
    Populate();
}

void GatherQuestItem::Populate()
{
    if (!ReravUveruv::Object::IsNativeObjectAlive(this) || !adventure)
        return;
    if (WidgetHelpers::Alive(completeBtn))
        completeBtn->get_gameObject()->SetActive(adventure->get_Satisfied());
    const int32_t demands = adventure->demands ? adventure->demands->get_Length() : 0;
    const int32_t shown = std::min<int32_t>(int32_t(slots.size()), demands);
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < shown; ++i)
    {
        const Ref<Gather::Demand> demand = adventure->demands->get_Item(i);
        ids.push_back(demand ? demand->archetypeId : 0);
    }
    const Ref<ItemArchetypeCache> cache = ItemArchetypeCache::get_Instance();
    if (!cache)
        return;
    const WeakRef<GatherQuestItem> weak(this);
    const WeakRef<GatherAdventure> asked(adventure);
    cache->WithArchetypes(ids, ItemArchetypeCache::ArchetypesCallback::From([weak, asked](Ref<ItemArchetypeCache::Archetypes> archetypes) {
        const Ref<GatherQuestItem> self = weak.Lock();
        // A row given another adventure meanwhile ignores the answer.
        if (!WidgetHelpers::Alive(self) || !self->adventure || self->adventure.Get() != asked.Lock().Get())
            return;
        const Ref<GatherAdventure> adventure = self->adventure;
        const int32_t count = adventure->demands ? adventure->demands->get_Length() : 0;
        std::vector<int32_t> demandCounts;
        for (int32_t d = 0; d < count; ++d)
            demandCounts.push_back(adventure->demands->get_Item(d) ? adventure->demands->get_Item(d)->count : 0);
        for (size_t i = 0; i < self->slots.size(); ++i)
        {
            const Ref<GatherQuestSlot>& slot = self->slots[i];
            if (!WidgetHelpers::Alive(slot))
                continue;
            const bool used = int32_t(i) < count && archetypes && i < archetypes->GetLength();
            slot->get_gameObject()->SetActive(used);
            if (!used)
                continue;
            const Ref<SpecialistCraftPanelContext> craft = ScriptRuntime::New<SpecialistCraftPanelContext>();
            if ((*archetypes)[i])
                craft->path.push_back((*archetypes)[i]);
            craft->gatherContext = self->context;
            craft->adventureName = adventure->name;
            craft->demandCounts = demandCounts;
            craft->demandIndex = int32_t(i);
            slot->Set(craft, adventure, (*archetypes)[i]);
        }
    }));
}

void GatherQuestItem::CompleteAdventure()
{
    if (!adventure)
        return;
    if (sequence)
        sequence->Complete();
    sequence = Tween::Sequence::Create();
    const std::weak_ptr<Tween::Sequence> running = sequence;
    const WeakRef<GatherQuestItem> weak(this);
    if (WidgetHelpers::Alive(animated))
        sequence->Append(Tween::Tweens::Scale(animated, ReravUveruv::Vector3(kShrunkScale, kShrunkScale, kShrunkScale), kShrinkSeconds));
    sequence->OnComplete([weak, running] {
        if (const Ref<GatherQuestItem> self = weak.Lock(); self && self->sequence == running.lock())
            self->sequence = nullptr;
    });
    LockGatherUI(true);
    const bool sent = adventure->Complete(CallbackDelegate::From([weak](Ref<NetMsgResponse> response) {
        if (const Ref<GatherQuestItem> self = weak.Lock(); WidgetHelpers::Alive(self))
            self->OnCompleted(response);
        else
            LockGatherUI(false);
    }));
    if (sent)
        return;
    // Nothing was sent (demands no longer met, or the phase is over): the row stands again.
    LockGatherUI(false);
    if (sequence)
        sequence->Kill();
    sequence = nullptr;
    if (WidgetHelpers::Alive(animated))
        animated->set_localScale(ReravUveruv::Vector3(1.0f, 1.0f, 1.0f));
}

void GatherQuestItem::OnCompleted(const Ref<NetMsgResponse>& response)
{
    LockGatherUI(false);
    if (WidgetHelpers::Alive(animated))
    {
        const auto grow = Tween::Tweens::Scale(animated, ReravUveruv::Vector3(1.0f, 1.0f, 1.0f), kGrowSeconds);
        if (sequence)
            sequence->Append(grow);
    }
    const Ref<EphemeralResponse> reply = ScriptRuntime::New<EphemeralResponse>();
    if (response)
        response->DeserializeInto(reply.Get());
    const Ref<Reward::List> loot = reply->rewards ? reply->rewards->loot : nullptr;
    if (loot && loot->Count() == 1 && (*loot)[0])
        if (const Ref<SpecialRewardPopup> popup = SpecialRewardPopup::Get())
            popup->ShowReward((*loot)[0], ReravUveruv::Vector3(0.5f, 0.5f, 0.5f), ReravUveruv::Vector3(0.5f, 0.5f, 0.5f), 1.0f, String(), false);
}

// [SECTION] Screen

void GatherQuestPanel::Start()
{
    const WeakRef<GatherQuestPanel> weak(this);
    if (const Ref<EventsPanelHeader> header = get_Header(); WidgetHelpers::Alive(header))
    {
        WidgetHelpers::Wire(header->closeButton, [weak] {
            if (const Ref<GatherQuestPanel> self = weak.Lock(); WidgetHelpers::Alive(self))
                self->Close();
        });
        WidgetHelpers::Wire(header->backButton, [weak] {
            if (const Ref<GatherQuestPanel> self = weak.Lock(); WidgetHelpers::Alive(self))
                self->OnBack();
        });
    }
    if (WidgetHelpers::Alive(craftingPanel))
        craftingPanel->add_OnClose(Delegate<void()>::From([weak] {
            if (const Ref<GatherQuestPanel> self = weak.Lock(); WidgetHelpers::Alive(self))
                self->EnableSubPanel(nullptr);
        }));
    if (WidgetHelpers::Alive(itemGetPanel))
    {
        itemGetPanel->add_OnClose(Delegate<void()>::From([weak] {
            if (const Ref<GatherQuestPanel> self = weak.Lock(); WidgetHelpers::Alive(self))
                self->EnableSubPanel(nullptr);
        }));
        itemGetPanel->add_OnFollowSource(Delegate<void()>::From([weak] {
            if (const Ref<GatherQuestPanel> self = weak.Lock(); WidgetHelpers::Alive(self) && self->get_Entered())
                self->Close();
        }));
    }
}

void GatherQuestPanel::Open(const Ref<GatherPanelContext>& opened)
{
    const Ref<GatherQuestPanel> panel = FindGatherPanel();
    if (!panel || !opened)
        return;
    panel->context = opened;
    panel->SetEvent(opened->get_GameEvent());
    if (ReravUveruv::Object::IsNativeObjectAlive(panel.Get()))
        UIMgr::get_Instance()->GotoPanel(ScriptRuntime::ClassOf<GatherQuestPanel>());
}

Ref<EventsPanelHeader> GatherQuestPanel::get_Header()
{
    return ReravUveruv::Object::IsNativeObjectAlive(this) ? get_gameObject()->GetComponent<EventsPanelHeader>() : nullptr;
}

void GatherQuestPanel::SetEvent(const Ref<GameEvent>& event)
{
    if (const Ref<EventsPanelHeader> header = get_Header(); WidgetHelpers::Alive(header))
        header->Set(event);
    gameEvent = event;
    DisablePollers();
}

void GatherQuestPanel::DisablePollers()
{
    if (WidgetHelpers::Alive(singleGoalPoller))
        singleGoalPoller->set_PollingEnabled(false);
    if (WidgetHelpers::Alive(multiGoalPoller))
        multiGoalPoller->set_PollingEnabled(false);
}

Delegate<void()> GatherQuestPanel::Resumer()
{
    const WeakRef<GatherQuestPanel> weak(this);
    const Ref<GatherPanelContext> heldContext = context;
    const Ref<GameEvent> heldEvent = gameEvent;
    return Delegate<void()>::From([weak, heldContext, heldEvent] {
        const Ref<GatherQuestPanel> panel = weak.Lock();
        if (!WidgetHelpers::Alive(panel))
            return;
        panel->context = heldContext;
        panel->SetEvent(heldEvent);
        if (ReravUveruv::Object::IsNativeObjectAlive(panel.Get()))
            UIMgr::get_Instance()->GotoPanel(ScriptRuntime::ClassOf<GatherQuestPanel>());
    });
}

void GatherQuestPanel::Subscribe(bool on)
{
    const Ref<Character> captain = Character::Captain();
    const auto content = Delegate<void()>::Bind<&GatherQuestPanel::OnContentChanged>(Ref<GatherQuestPanel>(this));
    const auto events = Delegate<void()>::Bind<&GatherQuestPanel::OnEventsChanged>(Ref<GatherQuestPanel>(this));
    if (m_Subscribed)
    {
        m_Subscribed->remove_OnContentChanged(content);
        if (captain)
            captain->remove_EventsChanged(events);
    }
    m_Subscribed = nullptr;
    if (on && gameEvent)
    {
        m_Subscribed = gameEvent;
        gameEvent->add_OnContentChanged(content);
        if (captain)
            captain->add_EventsChanged(events);
    }
}

void GatherQuestPanel::OnEnter()
{
    UIPanel::OnEnter();
    m_PhaseEnded = false;
    UpdateContent();
    if (!ReravUveruv::Object::IsNativeObjectAlive(this) || !get_Entered())
        return;
    Subscribe(true);
    if (WidgetHelpers::Alive(thresholdProgress))
    {
        thresholdProgress->Set(Ref<UIPanel>(this), gameEvent);
        if (!ReravUveruv::Object::IsNativeObjectAlive(this) || !get_Entered())
            return;
    }
    if (WidgetHelpers::Alive(topHUDBar))
        topHUDBar->Open(true);
}

void GatherQuestPanel::OnExit()
{
    UIPanel::OnExit();
    if (WidgetHelpers::Alive(craftingPanel) && craftingPanel->get_Entered())
        craftingPanel->set_Entered(false);
    if (WidgetHelpers::Alive(itemGetPanel))
    {
        itemGetPanel->set_Entered(false);
        itemGetPanel->Cleanup();
    }
    if (WidgetHelpers::Alive(list))
        list->SetSource(nullptr);
    if (const Ref<EventsPanelHeader> header = get_Header(); WidgetHelpers::Alive(header))
        header->Cleanup();
    if (WidgetHelpers::Alive(thresholdProgress))
        thresholdProgress->Set(nullptr, nullptr);
    Subscribe(false);
    DisablePollers();
    if (WidgetHelpers::Alive(topHUDBar))
        topHUDBar->Close();
}

void GatherQuestPanel::OnDestroy()
{
    Subscribe(false);
    gameEvent = nullptr;
    context = nullptr;
    UIPanel::OnDestroy();
}

Ref<AdventurePool> GatherQuestPanel::Pool() const { return context ? context->get_AdventurePool() : nullptr; }

bool GatherQuestPanel::CheckPhase(const Ref<Phase>& phase)
{
    if (phase && gameEvent && phase->index == gameEvent->openedPhaseIndex)
        return true;
    if (m_PhaseEnded)
        return false;
    m_PhaseEnded = true;
    const WeakRef<GatherQuestPanel> weak(this);
    ErrorPanel::DoStandardError(LanguageManager::Get(String(GatherTexts::kPhaseEndedTitleKey)),
                                LanguageManager::Get(String(GatherTexts::kPhaseEndedMessageKey)), Action::From([weak] {
                                    if (const Ref<GatherQuestPanel> self = weak.Lock(); WidgetHelpers::Alive(self) && self->get_Entered())
                                        self->Close();
                                }));
    return false;
}

void GatherQuestPanel::UpdateContent()
{
    const Ref<Phase> phase = gameEvent ? gameEvent->CurrentPhase() : nullptr;
    if (!CheckPhase(phase))
        return;
    if (Pool())
        SetAdventures(phase);
    else
        SetFactionChoices(phase);
    WidgetHelpers::Show(phaseProgressGroup, phase && phase->get_NoGoalChoice());
    EnableSubPanel(nullptr);
    UpdatePollers(phase);
    UpdateRefreshButton();
}

void GatherQuestPanel::SetFactionChoices(const Ref<Phase>& phase)
{
    if (const Ref<EventsPanelHeader> header = get_Header(); WidgetHelpers::Alive(header))
        header->OverrideTitleDirect(String()); // the event's name
    const int32_t goals = phase && phase->goals ? phase->goals->Count() : 0;
    for (size_t i = 0; i < factionItems.size(); ++i)
    {
        const Ref<GatherFactionItem>& item = factionItems[i];
        if (!WidgetHelpers::Alive(item))
            continue;
        const bool shown = int32_t(i) < goals;
        item->get_gameObject()->SetActive(shown);
        if (shown)
            item->Set((*phase->goals)[int32_t(i)]);
    }
    WidgetHelpers::Show(gatherAdventuresGroup, false);
    WidgetHelpers::Show(factionItemsGroup, true);
}

void GatherQuestPanel::SetAdventures(const Ref<Phase>& phase)
{
    const Ref<AdventurePool> pool = Pool();
    const Ref<EventsPanelHeader> header = get_Header();
    if (phase && phase->goals && pool && pool->goalIndex >= 0 && pool->goalIndex < phase->goals->Count() && WidgetHelpers::Alive(header))
        if (const Ref<PhaseGoal>& goal = (*phase->goals)[pool->goalIndex])
            if (const Ref<Faction> faction = goal->get_faction())
                header->OverrideTitleDirect(faction->name);
    BuildAdventureSortOrder();
    if (WidgetHelpers::Alive(list))
        list->SetSource(std::make_shared<GatherSource>(this));
    WidgetHelpers::Show(gatherAdventuresGroup, true);
    WidgetHelpers::Show(factionItemsGroup, false);
}

void GatherQuestPanel::BuildAdventureSortOrder()
{
    const Ref<AdventurePool> pool = Pool();
    std::vector<Ref<GatherAdventure>> adventures;
    for (int32_t i = 0; pool && pool->adventures && i < pool->adventures->Count(); ++i)
        if (const Ref<GatherAdventure>& adventure = (*pool->adventures)[i])
            adventures.push_back(adventure);
    const auto inPool = [&adventures](int32_t id) {
        return std::any_of(adventures.begin(), adventures.end(), [id](const Ref<GatherAdventure>& a) { return a->id == id; });
    };
    std::vector<size_t> free;
    for (size_t i = 0; i < sortOrder.size(); ++i)
        if (!inPool(sortOrder[i]))
        {
            sortOrder[i] = -1;
            free.push_back(i);
        }
    Ref<GatherAdventure> special;
    size_t nextFree = 0;
    for (const Ref<GatherAdventure>& adventure : adventures)
    {
        if (std::find(sortOrder.begin(), sortOrder.end(), adventure->id) == sortOrder.end())
        {
            if (nextFree < free.size())
                sortOrder[free[nextFree++]] = adventure->id;
            else
                sortOrder.push_back(adventure->id);
        }
        if (adventure->special)
            special = adventure;
    }
    if (special)
    {
        sortOrder.erase(std::find(sortOrder.begin(), sortOrder.end(), special->id));
        sortOrder.insert(sortOrder.begin(), special->id);
    }
}

void GatherQuestPanel::UpdatePollers(const Ref<Phase>& phase)
{
    DisablePollers();
    const int32_t goals = phase && phase->goals ? phase->goals->Count() : 0;
    if (goals < 1)
        return;
    const Ref<EventGoalProgressPoller> poller = goals == 1 ? singleGoalPoller : multiGoalPoller;
    if (!WidgetHelpers::Alive(poller))
        return;
    poller->Set(gameEvent);
    poller->set_PollingEnabled(true);
}

bool GatherQuestPanel::get_RefreshAvailable() const
{
    return gameEvent && ReravUveruv::As<GatherEventContent>(gameEvent->content.Get()) && Pool();
}

void GatherQuestPanel::UpdateRefreshButton()
{
    const Ref<EventsPanelHeader> header = get_Header();
    if (!WidgetHelpers::Alive(header))
        return;
    if (!get_RefreshAvailable())
    {
        header->HideRefreshButton();
        return;
    }
    const WeakRef<GatherQuestPanel> weak(this);
    header->ShowRefreshButton(Delegate<void()>::From([weak] {
        if (const Ref<GatherQuestPanel> self = weak.Lock(); WidgetHelpers::Alive(self))
            self->OnRefreshPressed();
    }));
}

void GatherQuestPanel::OnRefreshPressed()
{
    const Ref<GatherEventContent> content = gameEvent ? ReravUveruv::As<GatherEventContent>(gameEvent->content.Get()) : nullptr;
    if (!content || !content->refreshCost)
        return; // no price sent: nothing to offer
    const WeakRef<GatherQuestPanel> weak(this);
    const auto refresh = [weak] {
        if (const Ref<GatherQuestPanel> self = weak.Lock(); WidgetHelpers::Alive(self))
            self->SendRefresh();
    };
    if (content->refreshCost->amount <= 0)
    {
        ConfirmationPopupPanel::Build()->TMessage(String(GatherTexts::kFreeRefreshMessageKey))->OnConfirm(Action::From(refresh))->Show();
        return;
    }
    PurchasePopupPanel::Build()
        .Cost(content->refreshCost)
        .DisableKaironTimerText()
        .TMessage(String(GatherTexts::kPaidRefreshMessageKey))
        .OnCompletion(refresh)
        .Show();
}

void GatherQuestPanel::SendRefresh()
{
    if (!gameEvent || !context)
        return;
    LockGatherUI(true);
    if (!m_RefreshDone)
        m_RefreshDone = CallbackDelegate::From([](Ref<NetMsgResponse>) { LockGatherUI(false); });
    GatherMessages::Refresh(gameEvent->instanceId, gameEvent->openedPhaseIndex, context->poolId, m_RefreshDone,
                            ErrorPanel::StandardErrorUnlockCallback());
}

void GatherQuestPanel::OnBack()
{
    const Ref<Phase> phase = gameEvent ? gameEvent->CurrentPhase() : nullptr;
    if (context && context->poolId != 0 && phase && !phase->get_NoGoalChoice())
    {
        context->poolId = 0;
        SetFactionChoices(phase);
        UpdateRefreshButton();
        return;
    }
    EventsPanel::Open(context ? context->get_GameEvent() : nullptr);
    if (ReravUveruv::Object::IsNativeObjectAlive(this))
        UpdateRefreshButton();
}

void GatherQuestPanel::OpenGoalPool(const Ref<PhaseGoal>& goal)
{
    const Ref<GatherQuestPanel> panel = FindGatherPanel();
    if (!panel || !panel->context)
        return;
    const Ref<GatherEventContent> content =
        panel->gameEvent ? ReravUveruv::As<GatherEventContent>(panel->gameEvent->content.Get()) : nullptr;
    if (!content)
        return;
    const Ref<AdventurePool> pool = content->PoolForGoal(goal);
    panel->context->poolId = pool ? pool->id : 0;
    if (!pool)
        return;
    if (panel->get_Entered())
        panel->UpdateContent();
    else
        UIMgr::get_Instance()->GotoPanel(ScriptRuntime::ClassOf<GatherQuestPanel>());
}

void GatherQuestPanel::OpenSpecialistCrafting(const Ref<SpecialistCraftPanelContext>& craftContext)
{
    const Ref<GatherQuestPanel> panel = FindGatherPanel();
    if (!panel || !WidgetHelpers::Alive(panel->craftingPanel))
        return;
    panel->craftingPanel->Open(craftContext);
    panel->EnableSubPanel(panel->craftingPanel->get_gameObject());
}

void GatherQuestPanel::OpenItemGet(const Ref<EquipmentArchetype>& archetype)
{
    const Ref<GatherQuestPanel> panel = FindGatherPanel();
    if (!panel || !WidgetHelpers::Alive(panel->itemGetPanel))
        return;
    panel->itemGetPanel->Open(panel->context, archetype);
    panel->EnableSubPanel(panel->itemGetPanel->get_gameObject());
}

void GatherQuestPanel::EnableSubPanel(const Ref<ReravUveruv::GameObject>& shown)
{
    const auto apply = [&shown](UIReactionRoot* sub) {
        if (!sub || !ReravUveruv::Object::IsNativeObjectAlive(sub))
            return;
        const bool on = shown && sub->get_gameObject().Get() == shown.Get();
        sub->get_gameObject()->SetActive(on);
        if (sub->get_Entered() != on)
            sub->set_Entered(on);
    };
    apply(craftingPanel.Get());
    apply(itemGetPanel.Get());
    WidgetHelpers::Show(subPanelWrapper, bool(shown));
}

void GatherQuestPanel::OnEscapePressed()
{
    if (WidgetHelpers::Alive(craftingPanel) && craftingPanel->get_Entered())
    {
        craftingPanel->OnEscapePressed();
        return;
    }
    if (WidgetHelpers::Alive(itemGetPanel) && itemGetPanel->get_Entered())
    {
        itemGetPanel->Close();
        return;
    }
    UIPanel::OnEscapePressed();
}

int32_t GatherQuestPanel::get_Count()
{
    const Ref<AdventurePool> pool = Pool();
    return pool && pool->adventures ? pool->adventures->Count() : 0;
}

void GatherQuestPanel::SetItem(Ref<ReravUveruv::GameObject> row, int32_t index)
{
    const Ref<AdventurePool> pool = Pool();
    if (!WidgetHelpers::Alive(row) || !pool || index < 0 || size_t(index) >= sortOrder.size())
        return;
    const int32_t id = sortOrder[size_t(index)];
    for (int32_t i = 0; pool->adventures && i < pool->adventures->Count(); ++i)
        if (const Ref<GatherAdventure>& adventure = (*pool->adventures)[i]; adventure && adventure->id == id)
        {
            if (const Ref<GatherQuestItem> item = row->GetComponent<GatherQuestItem>())
                item->Set(adventure, context);
            return;
        }
}

void GatherQuestPanel::OnContentChanged()
{
    // Redraw once the whole answer is applied.
    if (m_RedrawQueued)
        return;
    m_RedrawQueued = true;
    const WeakRef<GatherQuestPanel> weak(this);
    NetMsg::AfterDeserialize(NetMsg::PostAction::From([weak](Ref<NetMsgResponse>) {
        const Ref<GatherQuestPanel> self = weak.Lock();
        if (!WidgetHelpers::Alive(self))
            return;
        self->m_RedrawQueued = false;
        if (self->get_Entered())
            self->UpdateContent();
    }));
}

void GatherQuestPanel::OnEventsChanged()
{
    if (!ReravUveruv::Object::IsNativeObjectAlive(this) || !get_Entered())
        return;
    CheckPhase(gameEvent ? gameEvent->CurrentPhase() : nullptr);
}

void RegisterGatherScreenClasses(ScriptRuntime::ImageBuilder& image)
{
    // After the quest contexts it extends.
    image.Class<GatherPanelContext>("", "GatherPanelContext").Field("eventId", &GatherPanelContext::eventId).Field("poolId", &GatherPanelContext::poolId);
    image.Class<GatherFactionItem>("", "GatherFactionItem")
        .Field("nameTxt", &GatherFactionItem::nameTxt)
        .Field("goalTxt", &GatherFactionItem::goalTxt)
        .Field("victoryPointsTxt", &GatherFactionItem::victoryPointsTxt)
        .Field("iconImage", &GatherFactionItem::iconImage)
        .Field("bannerImage", &GatherFactionItem::bannerImage)
        .Field("emblemImage", &GatherFactionItem::emblemImage)
        .Field("button", &GatherFactionItem::button);
    image.Class<GatherQuestSlot>("", "GatherQuestSlot")
        .Field("addSprite", &GatherQuestSlot::addSprite)
        .Field("uncraftableSprite", &GatherQuestSlot::uncraftableSprite)
        .Field("itemDisplay", &GatherQuestSlot::itemDisplay)
        .Field("statusImg", &GatherQuestSlot::statusImg)
        .Field("missingIndicator", &GatherQuestSlot::missingIndicator)
        .Field("inventoryAmount", &GatherQuestSlot::inventoryAmount)
        .Field("neededAmount", &GatherQuestSlot::neededAmount);
    image.Class<GatherQuestItem>("", "GatherQuestItem")
        .Messages()
        .Field("nameTxt", &GatherQuestItem::nameTxt)
        .Field("descriptionTxt", &GatherQuestItem::descriptionTxt)
        .Field("victoryPointsTxt", &GatherQuestItem::victoryPointsTxt)
        .Field("completeBtn", &GatherQuestItem::completeBtn)
        .Field("animated", &GatherQuestItem::animated)
        .Field("normalTint", &GatherQuestItem::normalTint)
        .Field("specialTint", &GatherQuestItem::specialTint)
        .Method<&GatherQuestItem::Populate>("Populate");
    image.Class<GatherQuestPanel>("", "GatherQuestPanel")
        .Messages()
        .Field("factionItemsGroup", &GatherQuestPanel::factionItemsGroup)
        .Field("gatherAdventuresGroup", &GatherQuestPanel::gatherAdventuresGroup)
        .Field("list", &GatherQuestPanel::list)
        .Field("topHUDBar", &GatherQuestPanel::topHUDBar)
        .Field("singleGoalPoller", &GatherQuestPanel::singleGoalPoller)
        .Field("multiGoalPoller", &GatherQuestPanel::multiGoalPoller)
        .Field("thresholdProgress", &GatherQuestPanel::thresholdProgress)
        .Field("subPanelWrapper", &GatherQuestPanel::subPanelWrapper)
        .Field("itemGetPanel", &GatherQuestPanel::itemGetPanel)
        .Field("craftingPanel", &GatherQuestPanel::craftingPanel)
        .Field("phaseProgressGroup", &GatherQuestPanel::phaseProgressGroup)
        .Method<&GatherQuestPanel::OnContentChanged>("OnContentChanged")
        .Method<&GatherQuestPanel::OnEventsChanged>("OnEventsChanged");
}
}
