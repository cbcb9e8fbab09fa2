#include "game/core/player/CompletionPoller.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/CaptainProtocol.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/shuttles/ShuttlesRecords.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/store/StoreRecords.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"

#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>

namespace Game
{
using ScriptRuntime::Ref;

namespace
{
// Shared by every request of every poller; made on first use, dropped with the game's statics.
CallbackDelegate& StandardError()
{
    static CallbackDelegate s_Handler;
    if (!s_Handler)
        s_Handler = ErrorPanel::StandardErrorCallback();
    return s_Handler;
}
[[maybe_unused]] const bool s_StandardErrorReset =
    (ScriptRuntime::RegisterResetHook("CompletionPoller.standardError", [] { StandardError() = {}; }), true);

bool Contains(const std::vector<int32_t>& ids, int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// Removes the id from the poller's list once the request succeeded (nothing when the poller is gone).
CallbackDelegate RemoveOnSuccess(const ScriptRuntime::WeakRef<CompletionPoller>& poller, std::vector<int32_t> CompletionPoller::*list,
                                 int32_t id)
{
    return CallbackDelegate::From([poller, list, id](Ref<NetMsgResponse>) {
        if (const Ref<CompletionPoller> alive = poller.Lock())
            std::erase((*alive).*list, id);
    });
}
}

void CompletionPoller::Start() { character = Account::get_Captain(); }

void CompletionPoller::Update()
{
    elapsed += ReravUveruv::Time::get_deltaTime();
    if (!(elapsed > 1.0f))
        return;
    elapsed = 0.0f;
    CheckCrew();
    CheckShuttles();
    CheckStimpack();
}

void CompletionPoller::CheckCrew()
{
    if (!character || !character->crew)
        return;
    // The ids first: a request may change the list.
    std::vector<int32_t> due;
    for (int32_t i = 0; i < character->crew->Count(); ++i)
        if (const Ref<OwnedCrew>& member = (*character->crew)[i]; member && member->overflowTime.get_IsComplete() && !Contains(expiringCrew, member->id))
            due.push_back(member->id);
    for (const int32_t crewId : due)
        DoExpiration(crewId);
}

void CompletionPoller::DoExpiration(int32_t crewId)
{
    expiringCrew.push_back(crewId);
    ItemMessages::ExpireCrew(crewId, RemoveOnSuccess(this, &CompletionPoller::expiringCrew, crewId), StandardError());
}

void CompletionPoller::CheckShuttles()
{
    if (!character || !character->shuttleAdventures)
        return;
    std::vector<int32_t> due;
    const auto& adventures = character->shuttleAdventures;
    for (int32_t i = 0; i < adventures->Count(); ++i)
    {
        const Ref<ShuttleAdventure>& adventure = (*adventures)[i];
        for (int32_t j = 0; adventure && adventure->shuttles && j < adventure->shuttles->Count(); ++j)
            if (const Ref<Shuttle>& shuttle = (*adventure->shuttles)[j];
                shuttle && shuttle->returnsAt.get_IsComplete() && !Contains(updatingShuttles, shuttle->id) && !Contains(due, shuttle->id))
                due.push_back(shuttle->id);
    }
    for (const int32_t shuttleId : due)
    {
        updatingShuttles.push_back(shuttleId);
        ShuttleMessages::Update(shuttleId, RemoveOnSuccess(this, &CompletionPoller::updatingShuttles, shuttleId), StandardError());
    }
}

void CompletionPoller::CheckStimpack()
{
    if (!character || !character->stimPack || !character->stimPack->expiresAt.get_IsComplete())
        return;
    character->stimPack = nullptr; // at once, so the toast and the request happen once
    NotificationPopupPanel::Build()->Title(LanguageManager::Get(ScriptRuntime::String(Protocol::CaptainText::kStimPackExpiredKey)))->Show();
    StimPackMessages::AcknowledgeExpiration(CallbackDelegate(), StandardError());
}

void RegisterCompletionPollerClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<CompletionPoller>("", "CompletionPoller").Messages().Field("elapsed", &CompletionPoller::elapsed);
}
}
