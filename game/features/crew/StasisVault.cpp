#include "game/features/crew/StasisVault.h"

#include "game/core/account/panels/CharacterMessages.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/CrewProtocol.h"
#include "game/core/protocol/StasisVaultProtocol.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/CrewDetailsPanel.h"
#include "game/features/crew/CrewMessages.h"
#include "game/features/crew/CrewPanels.h"
#include "game/features/crew/CrewScreenLog.h"
#include "game/features/items/results/RewardRevealPopup.h"
#include "game/features/store/StorePanels.h"
#include "game/features/store/StoreTypes.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/UIColor.h"


#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace Vault = Protocol::StasisVault;

const int32_t StasisVaultPanel::UnownedCrewId = -1;
const int32_t StasisVaultPanel::FrozenCrewId = -1;

namespace
{
// Any four filled entries: a frozen mock is immortal.
constexpr int32_t kFrozenEquipment[Crew::kSlotCount] = {1, 1, 1, 1};
// Palette entries: (126, 177, 232), white, (45, 73, 113), (97, 138, 182), (236, 165, 11), (200, 128, 20).
constexpr int32_t kBlue = 7, kWhite = 0, kDarkBlue = 9, kMidBlue = 8, kGold = 15, kDarkGold = 16;

enum class EntryState
{
    OwnedImmortal,
    Frozen,
    InProgress,
    NotOwned,
};

EntryState StateOf(const Crew& crew)
{
    const bool immortal = crew.IsImmortal();
    if (crew.id > 0)
        return immortal ? EntryState::OwnedImmortal : EntryState::InProgress;
    return immortal ? EntryState::Frozen : EntryState::NotOwned;
}

void ShowObject(const Ref<ReravUveruv::GameObject>& object, bool shown)
{
    if (object)
        object->SetActive(shown);
}

void Tint(const Ref<ReravUveruv::UI::Image>& image, const ReravUveruv::Color& color)
{
    if (image)
        image->set_color(color);
}

void Alpha(const Ref<ReravUveruv::CanvasGroup>& group, float alpha)
{
    if (group)
        group->set_alpha(alpha);
}

void Wire(const Ref<ReravUveruv::UI::Button>& button, std::function<void()> action)
{
    if (!button)
        return;
    button->get_onClick()->RemoveAllListeners();
    button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From(std::move(action)));
}

template <class T>
std::function<void()> WhileAlive(T* self, void (T::*method)())
{
    const WeakRef<T> weak(self);
    return [weak, method] {
        const Ref<T> live = weak.Lock();
        if (live && ReravUveruv::Object::IsNativeObjectAlive(live.Get()))
            (live.Get()->*method)();
    };
}

// The cell's markers and tints by state; `own` is the cell's own image colour.
void MarkCell(StasisVaultItem& item, EntryState state, const ReravUveruv::Color& own)
{
    for (const Ref<ReravUveruv::GameObject>& marker : {item.immortalA, item.immortalB, item.frozenMarker, item.notOwnedMarker, item.progressBar})
        ShowObject(marker, false);
    Alpha(item.firstGroup, 1);
    Alpha(item.whiteGroup, 1);
    Alpha(item.thirdGroup, 0);
    Tint(item.ownImage, own);
    Tint(item.whiteImage, UIColor::Get(kWhite));
    Tint(item.darkImage, UIColor::Get(kDarkBlue));
    Tint(item.midImage, UIColor::Get(kMidBlue));
    Tint(item.portrait, UIColor::Get(kWhite));
    switch (state)
    {
    case EntryState::Frozen:
        ShowObject(item.frozenMarker, true);
        Alpha(item.whiteGroup, 0.5f);
        [[fallthrough]];
    case EntryState::OwnedImmortal:
        ShowObject(item.immortalA, true);
        ShowObject(item.immortalB, true);
        break;
    case EntryState::InProgress:
        break;
    case EntryState::NotOwned:
        ShowObject(item.notOwnedMarker, true);
        Tint(item.portrait, ReravUveruv::Color(0, 0, 0, 1));
        Alpha(item.firstGroup, 0);
        Alpha(item.thirdGroup, 0.5f);
        break;
    }
}

void ShowCrewOnCard(const Ref<CrewCard>& card, const Ref<Crew>& crew)
{
    if (!card)
        return;
    card->set_crew(crew);
    card->set_selected(crew && crew->IsImmortal());
}
}

// [SECTION] Requests

namespace
{
Ref<NetMsg> PostSymbol(const char* path, const String& symbol, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    Ref<ScriptRuntime::Array<String>> kvp;
    if (!symbol.IsNull())
    {
        kvp = ScriptRuntime::NewArray<String>(2);
        (*kvp)[0] = String(Protocol::Crew::kSymbol);
        (*kvp)[1] = symbol;
    }
    return NetMsg::Post(String(path), std::move(onSuccess), std::move(onError), kvp);
}
}

Ref<NetMsg> StasisVaultMessages::GetDismissedImmortals(CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return NetMsg::Post(String(Vault::kDismissedImmortalsPath), std::move(onSuccess), std::move(onError), nullptr);
}

Ref<NetMsg> StasisVaultMessages::ImmortalRestoreInfo(const String& symbol, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return PostSymbol(Vault::kRestoreInfoPath, symbol, std::move(onSuccess), std::move(onError));
}

Ref<NetMsg> StasisVaultMessages::RestoreImmortal(const String& symbol, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return PostSymbol(Vault::kRestorePath, symbol, std::move(onSuccess), std::move(onError));
}

// [SECTION] Panel

void StasisVaultPanel::OnEnter()
{
    UIPanel::OnEnter();
    if (details)
    {
        details->CloseDetail();
        details->refresh = StasisVaultDetails::RefreshVault::From(WhileAlive(this, &StasisVaultPanel::PopulateCandidates));
    }
    Wire(helpButton, WhileAlive(this, &StasisVaultPanel::ShowHelpScreen));
    const Ref<Account> account = Account::get_Instance();
    if (account && account->crewAvatars && account->crewAvatars->Count() > 0)
        PopulateCandidates();
    else
    {
        const WeakRef<StasisVaultPanel> weak(this);
        CharacterMessages::GetCrewAvatars(CallbackDelegate::From([weak](Ref<NetMsgResponse> response) {
                                              const Ref<StasisVaultPanel> self = weak.Lock();
                                              if (self && ReravUveruv::Object::IsNativeObjectAlive(self.Get()))
                                                  self->AccountPopulateAvatars(response);
                                          }),
                                          ErrorPanel::StandardErrorCallback());
    }
    Wire(closeButton, WhileAlive(static_cast<UIPanel*>(this), &UIPanel::Close));
    Wire(hideHelpButton, WhileAlive(this, &StasisVaultPanel::HideHelpScreen));
}

void StasisVaultPanel::AccountPopulateAvatars(const Ref<NetMsgResponse>& response)
{
    const Ref<Account> account = Account::get_Instance();
    if (account)
    {
        account->crewAvatars = ScriptRuntime::New<ScriptRuntime::List<Ref<CrewAvatar>>>();
        const Ref<ListResponse> list = ScriptRuntime::New<ListResponse>();
        if (response)
            response->DeserializeInto(list.Get());
        for (int32_t i = 0; list->crewAvatars && i < list->crewAvatars->Count(); ++i)
            account->crewAvatars->Add((*list->crewAvatars)[i]);
    }
    PopulateCandidates();
}

void StasisVaultPanel::PopulateCandidates()
{
    BuildEntries(Character::Captain(), Account::get_Instance() ? Account::get_Instance()->crewAvatars : nullptr);
    if (progressLabel)
        progressLabel->set_text(String(std::to_string(m_ImmortalCount) + Vault::kProgressSeparator + std::to_string(m_Entries.size())));
    ListCrew();
}

void StasisVaultPanel::BuildEntries(const Ref<Character>& captain, const Ref<ScriptRuntime::List<Ref<CrewAvatar>>>& avatars)
{
    // Best owned copy per symbol; an immortal copy is never replaced.
    std::unordered_map<std::u16string_view, Ref<Crew>> best;
    std::unordered_set<int32_t> immortal;
    for (int32_t i = 0; captain && captain->crew && i < captain->crew->Count(); ++i)
    {
        const Ref<Crew> crew = (*captain->crew)[i];
        if (!crew)
            continue;
        if (crew->IsImmortal())
            immortal.insert(crew->archetypeId);
        const auto [entry, added] = best.try_emplace(crew->symbol.Units(), crew);
        if (!added && crew->rarity >= entry->second->rarity && crew->level >= entry->second->level && !entry->second->IsImmortal())
            entry->second = crew;
    }
    std::unordered_map<int32_t, int32_t> frozen;
    for (int32_t i = 0; captain && captain->storedImmortals && i < captain->storedImmortals->Count(); ++i)
        if (const Ref<Character::StoredImmortal> stored = (*captain->storedImmortals)[i])
        {
            frozen[stored->archetypeId] = stored->quantity;
            immortal.insert(stored->archetypeId);
        }

    m_Entries.clear();
    std::unordered_set<std::u16string_view> listed;
    for (int32_t i = 0; avatars && i < avatars->Count(); ++i)
    {
        const Ref<CrewAvatar> avatar = (*avatars)[i];
        if (!avatar || avatar->secondFlag)
            continue;
        if (!listed.insert(avatar->symbol.Units()).second)
        {
            CrewScreenLog::Warning(FormatLogLine(Vault::kDuplicateArchetype, {avatar->symbol.ToUTF8()}));
            continue;
        }
        if (frozen.count(avatar->id))
            m_Entries.push_back(MockCrew(avatar, true));
        else if (const auto owned = best.find(avatar->symbol.Units()); owned != best.end())
            m_Entries.push_back(owned->second);
        else
            m_Entries.push_back(MockCrew(avatar, false));
    }
    m_ImmortalCount = int32_t(immortal.size());
}

void StasisVaultPanel::ListCrew()
{
    if (!list)
        return;
    list->SetSource(std::make_shared<ComponentListSource<StasisVaultPanel>>(this));
    if (list->scrollRect)
        list->scrollRect->set_verticalNormalizedPosition(1.0f);
}

void StasisVaultPanel::SelectCrew(const Ref<Crew>& crew)
{
    if (details)
        details->OpenDetail(crew, false);
}

void StasisVaultPanel::ShowHelpScreen() { ShowObject(helpScreen, true); }
void StasisVaultPanel::HideHelpScreen() { ShowObject(helpScreen, false); }

void StasisVaultPanel::SetItem(Ref<ReravUveruv::GameObject> cell, int32_t index)
{
    if (!cell || index < 0 || index >= get_Count())
        return;
    const Ref<Crew> crew = m_Entries[size_t(index)];
    const Ref<StasisVaultItem> item = cell->GetComponent<StasisVaultItem>();
    const Ref<CrewCard> card = item && item->card ? item->card : cell->GetComponentInChildren<CrewCard>();
    ShowCrewOnCard(card, crew);
    if (card && card->button)
    {
        const WeakRef<StasisVaultPanel> weak(this);
        Wire(card->button, [weak, crew] {
            const Ref<StasisVaultPanel> self = weak.Lock();
            if (self && ReravUveruv::Object::IsNativeObjectAlive(self.Get()))
                self->SelectCrew(crew);
        });
    }
    if (!item)
        return;
    const EntryState state = StateOf(*crew);
    MarkCell(*item, state, UIColor::Get(state == EntryState::NotOwned || state == EntryState::InProgress ? kBlue : kGold));
    if (state == EntryState::OwnedImmortal || state == EntryState::Frozen)
        Tint(item->whiteImage, UIColor::Get(kDarkGold));
    if (state == EntryState::InProgress)
    {
        ShowObject(item->progressBar, true);
        if (item->progressFill)
        {
            ReravUveruv::Vector3 scale = item->progressFill->get_localScale();
            scale.x = crewProgress(*crew);
            item->progressFill->set_localScale(scale);
        }
        Alpha(item->thirdGroup, 1);
    }
}

Ref<Crew> StasisVaultPanel::MockCrew(const Ref<CrewAvatar>& avatar, bool frozen)
{
    const Ref<UnownedCrew> crew = ScriptRuntime::New<UnownedCrew>();
    crew->Init();
    crew->id = frozen ? FrozenCrewId : UnownedCrewId;
    if (!avatar)
        return crew;
    crew->archetypeId = avatar->id;
    crew->symbol = avatar->symbol;
    crew->name = avatar->name;
    crew->shortName = avatar->shortName;
    crew->portrait = avatar->portrait;
    crew->secondImage = avatar->secondImage;
    crew->fullBodyImage = avatar->fullBodyImage;
    crew->rarity = avatar->maxRarity;
    crew->maxRarity = avatar->maxRarity;
    if (frozen)
    {
        crew->level = Crew::kTopLevel;
        crew->equipment = ScriptRuntime::NewArray<int32_t>(Crew::kSlotCount);
        for (int32_t i = 0; i < Crew::kSlotCount; ++i)
            (*crew->equipment)[size_t(i)] = kFrozenEquipment[i];
    }
    return crew;
}

float StasisVaultPanel::crewProgress(const Crew& crew)
{
    float level = float(crew.level);
    if (crew.level > 92)
    {
        int32_t filled = 0;
        for (int32_t i = 0; i < Crew::kSlotCount; ++i)
            if (crew.EquipmentAt(i) >= 1)
                ++filled;
        level = std::min(float(crew.level), 92.0f + 2.0f * float(filled));
    }
    const float rarity = std::sqrt((float(crew.rarity) + 1.0f) / (float(crew.maxRarity) + 1.0f));
    return std::min(1.0f, level / 100.0f * rarity * 0.95f + 0.05f);
}

// [SECTION] Details

void StasisVaultDetails::Start()
{
    if (!item)
        item = get_gameObject()->GetComponent<StasisVaultItem>();
}

void StasisVaultDetails::OpenDetail(const Ref<Crew>& shown, bool fromRestoreInfo)
{
    if (busy && !fromRestoreInfo)
        return;
    if (!shown)
        return;
    crew = shown;
    const EntryState state = StateOf(*crew);
    if (state == EntryState::Frozen && crew->GetSkillEntries(false).empty())
    {
        if (!fromRestoreInfo)
        {
            busy = true;
            _GetDismissedImmortalInfo();
            return;
        }
        CrewScreenLog::Warning(FormatLogLine(Vault::kNoSkillsWarning, {crew->symbol.ToUTF8()}));
    }
    busy = false;
    Start();
    if (item)
        MarkCell(*item, state,
                 UIColor::Get(state == EntryState::Frozen ? kMidBlue : state == EntryState::OwnedImmortal ? kGold : kBlue));
    get_gameObject()->SetActive(true);
    ShowCrewOnCard(card, crew);
    Wire(closeButton, WhileAlive(this, &StasisVaultDetails::CloseDetail));
    Wire(moreCrewButton, WhileAlive(this, &StasisVaultDetails::OnMoreCrewClick));
    Wire(improveCrewButton, WhileAlive(this, &StasisVaultDetails::OnImproveCrewClick));

    for (const Ref<ReravUveruv::GameObject>& object :
         {ownedImmortalA, ownedImmortalB, frozenObject, reviveObject, sharedNotice, notOwnedA, notOwnedB, notOwnedC})
        ShowObject(object, false);
    const Ref<Character> captain = Character::Captain();
    const bool rosterFull = captain && captain->CrewCountWithOverFlow() >= captain->crewLimit;
    const char* status = Vault::kCommonStatusKey;
    switch (state)
    {
    case EntryState::OwnedImmortal:
        ShowObject(ownedImmortalA, true);
        ShowObject(ownedImmortalB, true);
        break;
    case EntryState::InProgress:
        ShowObject(sharedNotice, true);
        break;
    case EntryState::Frozen:
        ShowObject(frozenObject, true);
        ShowObject(reviveObject, !rosterFull);
        ShowObject(sharedNotice, rosterFull);
        status = rosterFull ? Vault::kRosterFullKey : nullptr;
        break;
    case EntryState::NotOwned:
        ShowObject(notOwnedA, true);
        ShowObject(notOwnedB, true);
        ShowObject(notOwnedC, true);
        break;
    }
    if (statusText)
    {
        statusText->get_gameObject()->SetActive(status != nullptr);
        if (status)
            statusText->SetKey(String(status));
    }
    if (reviveButton)
    {
        const bool revivable = state == EntryState::Frozen && !rosterFull;
        reviveButton->get_gameObject()->SetActive(revivable);
        if (revivable)
        {
            reviveButton->Set(LanguageManager::Get(String(Vault::kReviveLabelKey)), reviveCost);
            if (reviveButton->button)
                Wire(reviveButton->button, WhileAlive(this, &StasisVaultDetails::_DoRevive));
        }
    }
}

void StasisVaultDetails::CloseDetail() { get_gameObject()->SetActive(false); }

void StasisVaultDetails::_GetDismissedImmortalInfo()
{
    const WeakRef<StasisVaultDetails> weak(this);
    StasisVaultMessages::ImmortalRestoreInfo(crew ? crew->symbol : String(), CallbackDelegate::From([weak](Ref<NetMsgResponse> response) {
                                                 if (const Ref<StasisVaultDetails> self = weak.Lock())
                                                     self->_ReadDismissedInfo(response);
                                             }),
                                             CallbackDelegate::From([weak](Ref<NetMsgResponse> response) {
                                                 if (const Ref<StasisVaultDetails> self = weak.Lock())
                                                     self->_error(response);
                                                 else
                                                     ErrorPanel::DoStandardErrorUnlockUI(response);
                                             }));
}

void StasisVaultDetails::_ReadDismissedInfo(const Ref<NetMsgResponse>& response)
{
    if (!crew || !ReravUveruv::Object::IsNativeObjectAlive(this))
    {
        busy = false;
        return;
    }
    const Ref<ImmortalInfoResponse> info = ScriptRuntime::New<ImmortalInfoResponse>();
    if (response)
        response->DeserializeInto(info.Get());
    if (info->crew)
        crew = info->crew;
    reviveCost = info->cost;
    OpenDetail(crew, true);
}

void StasisVaultDetails::_error(const Ref<NetMsgResponse>& error)
{
    ErrorPanel::DoStandardErrorUnlockUI(error);
    busy = false;
    crew = nullptr;
    reviveCost = nullptr;
}

void StasisVaultDetails::_DoRevive()
{
    const WeakRef<StasisVaultDetails> weak(this);
    PurchasePopupPanel::Build()
        .Cost(reviveCost)
        .OnCompletion([weak] {
            const Ref<StasisVaultDetails> self = weak.Lock();
            if (!self || !self->crew)
                return;
            UIMgr::SetUILocked(true);
            StasisVaultMessages::RestoreImmortal(self->crew->symbol, CallbackDelegate::From([weak](Ref<NetMsgResponse> response) {
                                                     if (const Ref<StasisVaultDetails> live = weak.Lock())
                                                         live->_ReviveComplete(response);
                                                     else
                                                         UIMgr::SetUILocked(false);
                                                 }),
                                                 CallbackDelegate::From([weak](Ref<NetMsgResponse> response) {
                                                     if (const Ref<StasisVaultDetails> live = weak.Lock())
                                                         live->_error(response);
                                                     else
                                                         ErrorPanel::DoStandardErrorUnlockUI(response);
                                                 }));
        })
        .Show();
}

void StasisVaultDetails::_ReviveComplete(const Ref<NetMsgResponse>&)
{
    UIMgr::SetUILocked(false);
    if (const Ref<SpecialRewardPopup> popup = SpecialRewardPopup::Get())
        popup->ShowCrew(crew, ReravUveruv::Vector3(0, 0, 0), ReravUveruv::Vector3(0, 0, 0), 2.0f);
    CloseDetail();
    if (refresh)
        refresh.Invoke();
}

void StasisVaultDetails::OnImproveCrewClick()
{
    if (const Ref<UIMgr> manager = UIMgr::get_Instance())
        manager->GotoPanel<CrewDetailsPanel>();
}

void StasisVaultDetails::OnMoreCrewClick() { StoreFront::OpenLayout(String(Vault::kCrewStoreLayout), nullptr); }

// [SECTION] Immortalize popup

void ImmortalizePopup::Start()
{
    Wire(goToVaultButton, WhileAlive(this, &ImmortalizePopup::GoToCollectionVault));
    Wire(closeButton, WhileAlive(this, &ImmortalizePopup::CloseDisplay));
}

void ImmortalizePopup::OnExit()
{
    for (const Ref<ReravUveruv::UI::Button>& button : {goToVaultButton, closeButton})
        if (button)
            button->get_onClick()->RemoveAllListeners();
    if (animation)
        animation->Stop();
    UIPanel::OnExit();
}

void ImmortalizePopup::GoToCollectionVault() { CrewScreenLog::Info(Vault::kGoToVaultLog); }

void ImmortalizePopup::CloseDisplay()
{
    CrewScreenLog::Info(Vault::kCloseLog);
    Close();
}

void RegisterStasisVaultClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<StasisVaultItem>("", "StasisVaultItem")
        .Field("card", &StasisVaultItem::card)
        .Field("immortalA", &StasisVaultItem::immortalA)
        .Field("immortalB", &StasisVaultItem::immortalB)
        .Field("frozenMarker", &StasisVaultItem::frozenMarker)
        .Field("notOwnedMarker", &StasisVaultItem::notOwnedMarker)
        .Field("progressBar", &StasisVaultItem::progressBar)
        .Field("progressFill", &StasisVaultItem::progressFill)
        .Field("ownImage", &StasisVaultItem::ownImage)
        .Field("whiteImage", &StasisVaultItem::whiteImage)
        .Field("darkImage", &StasisVaultItem::darkImage)
        .Field("midImage", &StasisVaultItem::midImage)
        .Field("firstGroup", &StasisVaultItem::firstGroup)
        .Field("whiteGroup", &StasisVaultItem::whiteGroup)
        .Field("thirdGroup", &StasisVaultItem::thirdGroup)
        .Field("portrait", &StasisVaultItem::portrait);
    image.Class<StasisVaultDetails>("", "StasisVaultDetails")
        .Field("item", &StasisVaultDetails::item)
        .Field("closeButton", &StasisVaultDetails::closeButton)
        .Field("moreCrewButton", &StasisVaultDetails::moreCrewButton)
        .Field("improveCrewButton", &StasisVaultDetails::improveCrewButton)
        .Field("card", &StasisVaultDetails::card)
        .Field("reviveButton", &StasisVaultDetails::reviveButton)
        .Field("statusText", &StasisVaultDetails::statusText)
        .Field("ownedImmortalA", &StasisVaultDetails::ownedImmortalA)
        .Field("ownedImmortalB", &StasisVaultDetails::ownedImmortalB)
        .Field("frozenObject", &StasisVaultDetails::frozenObject)
        .Field("reviveObject", &StasisVaultDetails::reviveObject)
        .Field("sharedNotice", &StasisVaultDetails::sharedNotice)
        .Field("notOwnedA", &StasisVaultDetails::notOwnedA)
        .Field("notOwnedB", &StasisVaultDetails::notOwnedB)
        .Field("notOwnedC", &StasisVaultDetails::notOwnedC)
        .Method<&StasisVaultDetails::Start>("Start");
    // The scene references, so a vault written into a scene loads wired (after the classes they name).
    image.Class<StasisVaultPanel>("", "StasisVaultPanel")
        .Field("details", &StasisVaultPanel::details)
        .Field("progressLabel", &StasisVaultPanel::progressLabel)
        .Field("list", &StasisVaultPanel::list)
        .Field("closeButton", &StasisVaultPanel::closeButton)
        .Field("helpButton", &StasisVaultPanel::helpButton)
        .Field("hideHelpButton", &StasisVaultPanel::hideHelpButton)
        .Field("helpScreen", &StasisVaultPanel::helpScreen);
    image.Class<ImmortalizeDisplay>("", "ImmortalizeDisplay");
    image.Class<ImmortalizePopup>("", "ImmortalizePopup")
        .Field("animation", &ImmortalizePopup::animation)
        .Field("goToVaultButton", &ImmortalizePopup::goToVaultButton)
        .Field("closeButton", &ImmortalizePopup::closeButton)
        .Method<&ImmortalizePopup::Start>("Start");
}
}
