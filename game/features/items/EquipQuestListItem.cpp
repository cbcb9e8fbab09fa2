#include "game/features/items/EquipQuestListItem.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/ItemScreensProtocol.h"
#include "game/features/events/factions/FactionStore.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/items/ItemDebug.h"
#include "game/features/items/ItemSources.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/items/ReplicatorPanel.h"
#include "game/features/map/Map.h"
#include "game/features/map/TravelConfirmation.h"
#include "game/features/missions/Disputes.h"
#include "game/features/missions/DisputePanel.h"
#include "game/features/missions/MissionsPanels.h"
#include "game/features/missions/QuestDetails.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/ships/ShipBattleStartPanel.h"
#include "game/ui/hud/HUD.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/UIMgr.h"
#include "game/features/items/ItemScreenParts.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace SourceKeys = Protocol::SourceList;

namespace
{
void SetEntryText(const Ref<Text::LumitextUI>& label, const String& text)
{
    if (label)
        label->set_text(text);
}
String SourceText(const char* key) { return LanguageManager::Get(String(key)); }
void Warn(const std::string& text) { ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String(text).Get())); }

// On arrival at a faction's home: its store button on the HUD pulses.
void HighlightFactionStoreButton()
{
    const Ref<HUD> hud = UIMgr::FindRegistered<HUD>();
    const Ref<FactionStoreBtn> store = hud ? hud->factionStoreBtn : nullptr;
    if (!store || !ReravUveruv::Object::IsNativeObjectAlive(store.Get()))
    {
        Warn("EquipQuestListItem: no FactionStoreBtn on the HUD to highlight");
        return;
    }
    store->EnableFactionShopHighlight(true);
}
}

Ref<EquipQuestListItem> EquipQuestListItem::NewEntry(const Ref<ReravUveruv::Transform>& container, const Ref<EquipQuestListItem>& prefab)
{
    if (!container || !prefab)
        return nullptr;
    const Ref<EquipQuestListItem> entry = ReravUveruv::Object::Instantiate<EquipQuestListItem>(prefab);
    if (!entry)
        return nullptr;
    entry->get_gameObject()->SetActive(true);
    entry->get_transform()->SetParent(container, false);
    return entry;
}

void EquipQuestListItem::AddCheatOption(const Ref<ReravUveruv::Transform>& container, const Ref<EquipQuestListItem>& prefab, Action give)
{
    if (ItemDebug::Mode() == 0)
        return;
    const Ref<EquipQuestListItem> entry = NewEntry(container, prefab);
    if (!entry)
        return;
    SetEntryText(entry->titleLabel, String(SourceKeys::kCheatTitle));
    SetEntryText(entry->extraLabel, String(SourceKeys::kCheatExtra));
    entry->SetButton(String(SourceKeys::kCheatButton), give);
}

void EquipQuestListItem::AddSourceEntries(const Ref<ReravUveruv::Transform>& container, const Ref<EquipQuestListItem>& prefab,
                                          const Ref<EquipmentArchetype>& wanted, const Ref<QuestContext>& returnTo, Action give, Event follow,
                                          std::function<bool()> current, const Ref<QuestDetailContainer>& details)
{
    if (!wanted)
        return;
    AddCheatOption(container, prefab, give);
    if (const Ref<EquipQuestListItem> entry = NewEntry(container, prefab))
    {
        entry->SetReplicateSource(wanted, returnTo);
        entry->add_OnFollow(follow);
    }
    const WeakRef<ScriptingObject> under(container.Get());
    const WeakRef<EquipQuestListItem> template_(prefab.Get());
    const WeakRef<QuestDetailContainer> shared(details.Get());
    ItemSources::PrepareSourceListForDisplay(
        wanted->sources, ItemSources::PreparedCallback::From([under, template_, wanted, returnTo, follow, current, shared](ItemSources::DisplayList records) {
            const Ref<ReravUveruv::Transform> list = ReravUveruv::As<ReravUveruv::Transform>(under.Lock().Get());
            if (!list || !ReravUveruv::Object::IsNativeObjectAlive(list.Get()) || !records || (current && !current()))
                return; // stale: the list was left or shows another archetype
            for (int32_t i = 0; i < records->Count(); ++i)
                if (const Ref<EquipQuestListItem> entry = NewEntry(list, template_.Lock()))
                {
                    entry->SetSource(wanted, (*records)[i], returnTo, shared.Lock());
                    entry->add_OnFollow(follow);
                }
        }));
}

void EquipQuestListItem::SetButton(String label, Action run)
{
    action = run;
    SetEntryText(buttonLabel, label);
    if (!button)
        return;
    button->get_onClick()->RemoveAllListeners();
    const WeakRef<EquipQuestListItem> weak(this);
    button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
        const Ref<EquipQuestListItem> entry = weak.Lock();
        if (!entry)
            return;
        if (entry->detailContainer)
            entry->PopulateDetailsGroup();
        else
            entry->action.Invoke();
    }));
}

void EquipQuestListItem::PopulateDetailsGroup()
{
    if (button && ReravUveruv::Object::IsNativeObjectAlive(button.Get()))
        button->Select();
    const Ref<QuestDetailContainer> details = detailContainer;
    if (!details || !ReravUveruv::Object::IsNativeObjectAlive(details.Get()))
    {
        action.Invoke();
        return;
    }
    const WeakRef<EquipQuestListItem> weak(this);
    details->ChangeDisplayWithQuestData(
        sourceRecord,
        [weak] {
            if (const Ref<EquipQuestListItem> entry = weak.Lock(); entry && ReravUveruv::Object::IsNativeObjectAlive(entry.Get()))
                entry->action.Invoke();
        },
        showHint, actionLabel, hintText);
}

void EquipQuestListItem::SetReplicateSource(const Ref<EquipmentArchetype>& wanted, const Ref<QuestContext>& returnTo)
{
    archetype = wanted;
    detailContainer = nullptr;
    context = returnTo;
    if (starsGroup)
        starsGroup->SetActive(false);
    const String label = SourceText(SourceKeys::kReplicate);
    SetEntryText(titleLabel, label);
    SetEntryText(kindLabel, String(""));
    SetEntryText(extraLabel, String(""));
    const WeakRef<EquipQuestListItem> weak(this);
    SetButton(label, Action::From([weak] {
        if (const Ref<EquipQuestListItem> entry = weak.Lock())
            entry->GoReplicate();
    }));
}

void EquipQuestListItem::GoReplicate()
{
    const WeakRef<EquipQuestListItem> weak(this);
    if (!ReplicatorPanel::CheckIfReplicationAllowed(Action::From([weak] {
            if (const Ref<EquipQuestListItem> entry = weak.Lock())
                entry->Follow();
        })))
        return;
    Follow();
    ReplicatorPanel::Open(archetype, context);
}

// The quest and token set-ups; the quest actions go to the quest popup (recorded until the quest
// screens land).
void EquipQuestListItem::SetSource(const Ref<EquipmentArchetype>& wanted, const Ref<DisplayRec>& record, const Ref<QuestContext>& returnTo,
                                   const Ref<QuestDetailContainer>& details)
{
    sourceRecord = record;
    detailContainer = details;
    archetype = wanted;
    context = returnTo;
    actionLabel = SourceText(SourceKeys::kDefaultAction);
    showHint = false;
    hintText = String("");
    const Ref<ItemSource> source = record ? record->source : nullptr;
    if (!source)
    {
        get_gameObject()->SetActive(false);
        return;
    }
    SetEntryText(titleLabel, source->name);
    SetEntryText(kindLabel, SourceText((std::string(SourceKeys::kKindPrefix) + std::to_string(int32_t(source->kind))).c_str()));
    const WeakRef<EquipQuestListItem> weak(this);
    if (source->kind == ItemSource::Type::Token)
    {
        const Ref<TokenSource> token = ReravUveruv::As<TokenSource>(source.Get());
        SetEntryText(extraLabel, SourceText(SourceKeys::kTokenText));
        if (token && token->get_HasTokens())
        {
            actionLabel = SourceText(SourceKeys::kGo);
            SetButton(actionLabel, Action::From([weak] {
                const Ref<EquipQuestListItem> entry = weak.Lock();
                const Ref<Character> captain = Character::Captain();
                if (!entry || !captain)
                    return;
                const Ref<Item> stack = captain->FindSmallestStack(entry->sourceRecord->source->id);
                if (stack && stack->RedeemShuttleToken(Item::Action::From([weak] {
                        if (const Ref<EquipQuestListItem> live = weak.Lock())
                            live->Follow();
                    })))
                    return;
            }));
        }
        else
        {
            actionLabel = SourceText(SourceKeys::kShow);
            hintText = SourceText(SourceKeys::kTokenHint);
            showHint = true;
            SetButton(actionLabel, Action::From([weak] {
                if (const Ref<EquipQuestListItem> entry = weak.Lock())
                    entry->ShowTokenSource();
            }));
        }
        return;
    }
    UpdateStars();
    const Ref<QuestSource> quest = ReravUveruv::As<QuestSource>(source.Get());
    canPlay = quest && quest->get_PlaceKnown() && record->quest;
    if (!canPlay)
    {
        get_gameObject()->SetActive(false);
        return;
    }
    // A dispute's source names the episode the captain's history of the dispute has reached.
    isDispute = quest->disputeId != -1;
    const Ref<History> history = isDispute ? quest->get_DisputeHistory() : nullptr;
    const Ref<Mission> mission = record->mission;
    missionStarted = mission && mission->state != 0;
    if (missionStarted)
    {
        SetEntryText(extraLabel, history && history->episode != -1 ? LanguageManager::Get(String(SourceKeys::kEpisodeText), history->episode)
                                                                   : mission->description);
        SetPlayOrShowMe();
    }
    else if (history && history->completed)
    {
        get_gameObject()->SetActive(false);
        return;
    }
    else
    {
        showHint = true;
        hintText = SourceText(SourceKeys::kLockedText);
        SetEntryText(extraLabel, hintText);
        SetButton(SourceText(SourceKeys::kShow), Action::From([weak] {
            if (const Ref<EquipQuestListItem> entry = weak.Lock())
                entry->ShowMission();
        }));
    }
}

void EquipQuestListItem::UpdateStars()
{
    if (starsGroup)
        starsGroup->SetActive(true);
    const Ref<QuestSource> source = sourceRecord ? ReravUveruv::As<QuestSource>(sourceRecord->source.Get()) : nullptr;
    const Ref<ReplayableQuest> quest = sourceRecord ? sourceRecord->quest : nullptr;
    const int32_t count = stars ? int32_t(stars->GetLength()) : 0;
    const int32_t lit = source && quest ? quest->Stars(int32_t(source->masteryLevel), count) : 0;
    for (int32_t i = 0; i < count; ++i)
        if (const Ref<StarDisplay> star = (*stars)[i]; star && ReravUveruv::Object::IsNativeObjectAlive(star.Get()))
            star->SetActive(i < lit);
}

void EquipQuestListItem::SetPlayOrShowMe()
{
    const Ref<QuestSource> source = ReravUveruv::As<QuestSource>(sourceRecord->source.Get());
    const Ref<ReplayableQuest> quest = sourceRecord->quest;
    const int32_t level = int32_t(source->masteryLevel);
    const Ref<QuestMastery> step = quest && quest->mastery && level >= 0 && level < quest->mastery->Count() ? (*quest->mastery)[level] : nullptr;
    const WeakRef<EquipQuestListItem> weak(this);
    if (!quest || (step && step->flag))
    {
        actionLabel = SourceText(SourceKeys::kShow);
        hintText = SourceText(SourceKeys::kLockedText);
        showHint = showHint || !quest;
        SetButton(actionLabel, Action::From([weak] {
            if (const Ref<EquipQuestListItem> entry = weak.Lock())
                entry->ShowMission();
        }));
        return;
    }
    actionLabel = SourceText(SourceKeys::kGo);
    SetButton(actionLabel, Action::From([weak] {
        if (const Ref<EquipQuestListItem> entry = weak.Lock())
            entry->GotoMission();
    }));
}

void EquipQuestListItem::GotoMission()
{
    const Ref<QuestSource> source = sourceRecord ? ReravUveruv::As<QuestSource>(sourceRecord->source.Get()) : nullptr;
    if (!source)
        return;
    const MasteryLevel level = source->masteryLevel;
    const WeakRef<EquipQuestListItem> weak(this);
    QuestPopup::Build()
        .CurrentQuest(sourceRecord->quest)
        .State(0)
        .MasteryLevel(level)
        .OnSelected([weak, level](const Ref<Quest>& selected) {
            if (const Ref<EquipQuestListItem> entry = weak.Lock())
            {
                entry->Follow();
                entry->TravelToAndReplayQuest(selected, level);
            }
        })
        .OnWarp([weak] {
            QuestPopup::Close();
            if (const Ref<EquipQuestListItem> entry = weak.Lock())
                entry->Follow();
        })
        .OnWarpComplete([weak] {
            if (const Ref<EquipQuestListItem> entry = weak.Lock(); entry && entry->context)
                entry->context->Resume();
        })
        .Show();
}

void EquipQuestListItem::TravelToAndReplayQuest(const Ref<Quest>& quest, MasteryLevel level)
{
    if (!quest)
        return;
    const Ref<Character> captain = Character::Captain();
    const bool here = captain && captain->location && !quest->place.IsNull() && captain->location->place == quest->place;
    if (quest->AllowOpenAnywhere() || here)
    {
        ReplayQuest(quest, level);
        return;
    }
    const Ref<QuestContext> returnTo = context;
    MissionMessages::NavigateToPlace(quest->place, ResponseCallback::From([quest, returnTo, level](Ref<NetMsgResponse>) {
                                         HUD::SetActionPendingTravel(Action::From([quest, returnTo, level] { ReplayQuest(quest, returnTo, level); }));
                                     }),
                                     ErrorPanel::StandardErrorCallback());
}

void EquipQuestListItem::ReplayQuest(const Ref<Quest>& quest, MasteryLevel level) { ReplayQuest(quest, context, level); }

void EquipQuestListItem::ReplayQuest(const Ref<Quest>& quest, const Ref<QuestContext>& returnTo, MasteryLevel level)
{
    if (!quest)
        return;
    if (quest->type == int32_t(QuestType::ShipBattle))
        ShipBattleStartPanel::OpenForQuest(ReravUveruv::As<ShipBattleQuest>(quest.Get()), returnTo, false, level);
    else if (quest->type == int32_t(QuestType::Conflict))
        quest->OpenUI(level);
}

void EquipQuestListItem::ShowTokenSource()
{
    const Ref<ItemSource> source = sourceRecord ? sourceRecord->source : nullptr;
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    const Ref<Token> token = source && config ? config->GetTokenInfo(source->id) : nullptr;
    if (!token)
        return;
    const Ref<Character> captain = Character::Captain();
    const Ref<Faction> faction = captain ? captain->FindFactionById(token->value) : nullptr;
    if (!faction)
    {
        Warn("EquipQuestListItem: the token " + std::to_string(source->id) + " names faction " + std::to_string(token->value) +
             ", which the captain does not have");
        return;
    }
    const Ref<Faction> here = captain->GetFactionForCurrentLocation();
    if (here && here->id == faction->id && !faction->storefront.IsEmpty())
    {
        Follow();
        FactionStorePanel::OpenFor(faction);
        return;
    }
    const WeakRef<EquipQuestListItem> weak(this);
    TravelConfirmationPopup::Build()
        ->TText(String(SourceKeys::kTokenTravel))
        ->Destination(faction->FindHomePlace())
        ->OnComplete(TravelConfirmationPopup::Completion::From([weak](bool travelled) {
            if (!travelled)
                return;
            HUD::SetActionPendingTravel(Action::From([] { HighlightFactionStoreButton(); }));
            if (const Ref<EquipQuestListItem> entry = weak.Lock())
                entry->Follow();
        }))
        ->Show();
}

void EquipQuestListItem::ShowMission()
{
    Follow();
    const Ref<QuestSource> source = sourceRecord ? ReravUveruv::As<QuestSource>(sourceRecord->source.Get()) : nullptr;
    if (!source)
        return;
    if (const Ref<Dispute> dispute = source->get_Dispute())
        DisputePanel::Open(dispute, source->id, int32_t(source->masteryLevel));
    else if (sourceRecord->mission)
        DisputePanel::Open(sourceRecord->mission, source->id, int32_t(source->masteryLevel));
}

void ItemGetPanel::Start()
{
    if (!closeButton)
        return;
    const WeakRef<ItemGetPanel> weak(this);
    closeButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
        if (const Ref<ItemGetPanel> panel = weak.Lock())
            panel->Close();
    }));
}

void ItemGetPanel::Open(const Ref<QuestContext>& returnTo, const Ref<EquipmentArchetype>& wanted)
{
    context = returnTo;
    archetype = wanted;
    set_Entered(true);
    Populate();
}

void ItemGetPanel::Populate()
{
    HideDetailPanel();
    ItemScreenParts::DetachAndDestroyChildren(listContainer);
    const WeakRef<ItemGetPanel> weak(this);
    const WeakRef<EquipmentArchetype> asked(archetype.Get());
    EquipQuestListItem::AddSourceEntries(listContainer, entryPrefab, archetype, context, Action::From([weak] {
                         if (const Ref<ItemGetPanel> panel = weak.Lock())
                             panel->GiveItemCheat();
                     }),
                     Event::From([weak] {
                         if (const Ref<ItemGetPanel> panel = weak.Lock())
                             panel->OnFollowSource.Invoke();
                     }),
                     [weak, asked] {
                         const Ref<ItemGetPanel> panel = weak.Lock();
                         return panel && panel->get_Entered() && panel->archetype.Get() == asked.Lock().Get();
                     },
                     detailContainer);
}

void ItemGetPanel::HideDetailPanel()
{
    if (detailContainer && ReravUveruv::Object::IsNativeObjectAlive(detailContainer.Get()))
        detailContainer->Hide();
}

void ItemGetPanel::Cleanup()
{
    ItemScreenParts::DetachAndDestroyChildren(listContainer);
    HideDetailPanel();
    context = nullptr;
    archetype = nullptr;
}

void ItemGetPanel::Close()
{
    set_Entered(false);
    Cleanup();
    OnClose.Invoke();
}

void ItemGetPanel::GiveItemCheat()
{
    if (!archetype || ItemDebug::Mode() == 0)
        return;
    const WeakRef<ItemGetPanel> weak(this);
    AdminMessages::GiveItemById(archetype->id, AdminMessages::Callback::From([weak](Ref<NetMsgResponse>) {
                                    const Ref<ItemGetPanel> panel = weak.Lock();
                                    if (!panel)
                                        return;
                                    if (panel->context)
                                        panel->context->Resume();
                                    panel->Close();
                                }),
                                ErrorPanel::StandardErrorCallback());
}

void RegisterEquipQuestListItemClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<EquipQuestListItem>("", "EquipQuestListItem")
        .Field("icon", &EquipQuestListItem::icon)
        .Field("kindLabel", &EquipQuestListItem::kindLabel)
        .Field("titleLabel", &EquipQuestListItem::titleLabel)
        .Field("extraLabel", &EquipQuestListItem::extraLabel)
        .Field("button", &EquipQuestListItem::button)
        .Field("buttonLabel", &EquipQuestListItem::buttonLabel)
        .Field("starsGroup", &EquipQuestListItem::starsGroup)
        .Field("stars", &EquipQuestListItem::stars)
        .Field("showHint", &EquipQuestListItem::showHint)
        .Field("detailContainer", &EquipQuestListItem::detailContainer);
    image.Class<ItemGetPanel>("", "ItemGetPanel")
        .Field("closeButton", &ItemGetPanel::closeButton)
        .Field("listContainer", &ItemGetPanel::listContainer)
        .Field("entryPrefab", &ItemGetPanel::entryPrefab)
        .Field("detailContainer", &ItemGetPanel::detailContainer)
        .Method<&ItemGetPanel::Start>("Start");
}
}
