// The captain's fetch-on-demand: missions through the record's fetcher, the cadet challenge and the
// wheel of chance with the UI locked; the waits for a mission or quest; the name prompt and the
// faction toast.
#include "game/core/player/Character.h"

#include "game/core/account/panels/CharacterPanel.h"
#include "game/core/net/NetMsg.h"
#include "game/core/protocol/CaptainProtocol.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/store/StoreRecords.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/Yielders.h"

namespace Game
{
using ScriptRuntime::Ref;
using String = ScriptRuntime::String;
namespace Captain = Protocol::CaptainText;

namespace
{
void SetUILocked(bool locked) { UIMgr::SetUILocked(locked); }

CallbackDelegate UnlockingErrorHandler()
{
    return ErrorPanel::StandardErrorUnlockCallback();
}
}

void Character::FindOrFetchMission(int32_t missionId, MissionCallback callback, MissionCallback onUndelivered)
{
    missionFetcher->FetchById(missionId, std::move(callback), false, std::move(onUndelivered));
}

void Character::FindOrFetchMissionLockUI(int32_t missionId, MissionCallback callback, MissionCallback onUndelivered)
{
    missionFetcher->FetchById(missionId, std::move(callback), true, std::move(onUndelivered));
}

void Character::FindOrFetchMission(const String& symbol, MissionCallback callback, MissionCallback onUndelivered)
{
    missionFetcher->FetchBySymbol(symbol, std::move(callback), false, std::move(onUndelivered));
}

void Character::FindOrFetchMissionLockUI(const String& symbol, MissionCallback callback)
{
    missionFetcher->FetchBySymbol(symbol, std::move(callback), true);
}

void Character::FindOrFetchMissions(std::vector<int32_t> ids, MissionsCallback callback)
{
    missionFetcher->FetchMultiById(std::move(ids), std::move(callback), false);
}

void Character::FindOrFetchCadet(int32_t missionId, MissionCallback callback)
{
    if (const Ref<Mission> mission = GetMissionById(missionId))
    {
        if (MissionFetcher::IsMissionComplete(mission))
        {
            if (callback)
                callback(mission);
            return;
        }
        mission->quests = nullptr;
    }
    SetUILocked(true);
    const ScriptRuntime::WeakRef<Character> self(this);
    MissionMessages::EnterCadet(missionId,
                                CallbackDelegate::From([self, missionId, callback](Ref<NetMsgResponse>) {
                                    SetUILocked(false);
                                    const Ref<Character> alive = self.Lock();
                                    if (callback)
                                        callback(alive ? alive->GetMissionById(missionId) : nullptr);
                                }),
                                UnlockingErrorHandler());
}

void Character::FindOrFetchZelbo(ScriptRuntime::Delegate<void(Ref<ZelboWheel>)> callback)
{
    SetUILocked(true);
    const ScriptRuntime::WeakRef<Character> self(this);
    ZelboMessages::View(CallbackDelegate::From([self, callback](Ref<NetMsgResponse>) {
                            SetUILocked(false);
                            const Ref<Character> alive = self.Lock();
                            if (callback)
                                callback(alive ? alive->zelboWheel : nullptr);
                        }),
                        UnlockingErrorHandler());
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef Character::WaitForMission(String symbol, MissionCallback callback)
{
    Ref<Mission> mission;
    while (!(mission = GetMissionBySymbol(symbol)))
        co_yield Yielders::Seconds(1.0f);
    if (callback)
        callback(mission);
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef Character::WaitForQuest(String symbol, bool requireStarted,
                                                                       ScriptRuntime::Delegate<void(Ref<Quest>)> callback)
{
    Ref<Quest> quest;
    while (!(quest = FindQuestBySymbol(symbol)) || (requireStarted && quest->status == 0))
        co_yield Yielders::Seconds(1.0f);
    if (callback)
        callback(quest);
}

bool Character::EnsureCharacterName(const Ref<UIPanel>& caller)
{
    if (!needsName)
        return true;
    const ScriptRuntime::WeakRef<UIPanel> weakCaller(caller.Get());
    ConfirmationPopupPanel::Build()
        ->Title(LanguageManager::Get(String(Captain::kNameRequiredTitleKey)))
        ->Message(LanguageManager::Get(String(Captain::kNameRequiredMessageKey)))
        ->UseBigConfirm(true)
        ->ConfirmText(LanguageManager::Get(String(Captain::kNameRequiredConfirmKey)))
        ->OnConfirm(Action::From([weakCaller] {
            if (const Ref<UIPanel> panel = weakCaller.Lock(); panel && ReravUveruv::Object::IsNativeObjectAlive(panel.Get()))
                panel->Close();
            if (const Ref<UIMgr> manager = UIMgr::get_Instance())
                manager->GotoPanel(ScriptRuntime::ClassOf<CharacterPanel>());
        }))
        ->Show();
    return false;
}

void Character::RegisterFaction(const Ref<Faction>& faction)
{
    if (initialLoad)
        return;
    NetMsg::AfterDeserialize(NetMsg::PostAction::From([faction](Ref<NetMsgResponse>) { SendFactionToast(faction); }));
}

void Character::SendFactionToast(const Ref<Faction>& faction)
{
    if (!faction)
        return;
    NotificationPopupPanel::Build()->Icon(faction->icon)->Title(LanguageManager::Get(String(Captain::kFactionToastKey), faction->name))->Show();
}
}
