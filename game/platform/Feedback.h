#pragma once
// The in-app feedback glue: the component that starts the feedback service with the configured
// API key and turns nine game events into engagements (Platform/Feedback/).

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingString.h"

namespace Game
{
class DailyActivity;
class DailyRewardsState;
class Dispute;
class GameEvent;
class OwnedCrew;
class PaymentTransaction;

class ApptentiveTolvari final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ApptentiveTolvari, ReravUveruv::ViroZizuvadez)
public:
    static ScriptRuntime::Ref<ApptentiveTolvari> Instance();

    static void Initialize(ScriptRuntime::String apiKey);
    static void Engage(ScriptRuntime::String eventName);
    static void AddPersonData(ScriptRuntime::String key, ScriptRuntime::String value);
    static void AddDeviceData(ScriptRuntime::String key, ScriptRuntime::String value);
    static void SetPersonName(ScriptRuntime::String name);
    static void SetPersonEmail(ScriptRuntime::String email);
    static bool IsApptentiveInitialized();
    // Shows nothing on this platform: false.
    static bool ShowMessageCenter() { return false; }

    void Start();
    void OnDestroy();

    void OnPlayerStart();
    void OnLevelChanged();
    void OnDisputeCompleted(ScriptRuntime::Ref<Dispute> dispute);
    void OnDailyActivityClaimed(ScriptRuntime::Ref<DailyActivity> activity);
    void OnGameEventResolved(ScriptRuntime::Ref<GameEvent> gameEvent);
    void OnPurchaseSuccessful(ScriptRuntime::Ref<PaymentTransaction> transaction);
    void OnCrewFused(ScriptRuntime::Ref<OwnedCrew> crew);
    void OnStandardPackCrewReceived(int32_t rarity);
    void OnClaimedDailyReward(ScriptRuntime::Ref<DailyRewardsState> reward);

private:
    void Subscribe(bool add);
};

void RegisterFeedbackClasses(ScriptRuntime::ImageBuilder& image);
}
