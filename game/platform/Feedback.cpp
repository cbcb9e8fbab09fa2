#include "game/platform/Feedback.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/PlatformServicesProtocol.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/missions/Disputes.h"
#include "game/features/store/PurchaseDelegate.h"
#include "game/features/store/StoreRecords.h"
#include "game/platform/ConfigText.h"
#include "game/util/TextFormat.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Object.h"

#include "Platform/Feedback/Feedback.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <exception>

namespace Game
{
using ScriptRuntime::Delegate;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Events = Protocol::Feedback;

namespace
{
struct FeedbackState
{
    Ref<ApptentiveTolvari> instance;
    ScriptRuntime::WeakRef<Character> captain; // the one subscribed to
};
FeedbackState& FeedbackGlue()
{
    static FeedbackState s_State;
    return s_State;
}
[[maybe_unused]] const bool s_FeedbackReset = (ScriptRuntime::RegisterResetHook("ApptentiveTolvari", [] {
                                           FeedbackGlue() = FeedbackState();
                                           Feedback::Reset();
                                       }),
                                       true);

// Converted for the native entries: a null text is the empty one.
std::string CText(const String& text) { return text.IsNull() ? std::string() : text.ToUTF8(); }


String DecimalText(int64_t value) { return String(std::to_string(value)); }
}

Ref<ApptentiveTolvari> ApptentiveTolvari::Instance() { return FeedbackGlue().instance; }

void ApptentiveTolvari::Initialize(String apiKey) { _apptentiveInitialize(CText(apiKey).c_str()); }
void ApptentiveTolvari::Engage(String eventName) { _apptentiveEngage(CText(eventName).c_str()); }
void ApptentiveTolvari::AddPersonData(String key, String value) { _apptentiveAddPersonData(CText(key).c_str(), CText(value).c_str()); }
void ApptentiveTolvari::AddDeviceData(String key, String value) { _apptentiveAddDeviceData(CText(key).c_str(), CText(value).c_str()); }
void ApptentiveTolvari::SetPersonName(String name) { _apptentiveSetPersonName(CText(name).c_str()); }
void ApptentiveTolvari::SetPersonEmail(String email) { _apptentiveSetPersonEmail(CText(email).c_str()); }
bool ApptentiveTolvari::IsApptentiveInitialized() { return _isApptentiveInitialized(); }

void ApptentiveTolvari::Start()
{
    if (FeedbackGlue().instance && FeedbackGlue().instance.Get() != this)
    {
        ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(get_gameObject().Get()));
        return;
    }
    FeedbackGlue().instance = Ref<ApptentiveTolvari>(this);
    ReravUveruv::Object::DontDestroyOnLoad(Ref<ReravUveruv::Object>(get_gameObject().Get()));
    Initialize(String(OptionalConfigText(Protocol::OutsideConfig::kFeedbackApiKey)));
    Subscribe(true);
}

void ApptentiveTolvari::OnDestroy()
{
    Subscribe(false);
    if (FeedbackGlue().instance.Get() == this)
        FeedbackGlue().instance = nullptr;
}

void ApptentiveTolvari::Subscribe(bool add)
{
    const Ref<ApptentiveTolvari> self(this);
    const auto playerStart = Delegate<void()>::Bind<&ApptentiveTolvari::OnPlayerStart>(self);
    const auto purchase = PurchaseDelegate::PurchaseHandler::Bind<&ApptentiveTolvari::OnPurchaseSuccessful>(self);
    Ref<Character> captain = add ? Account::get_Captain() : FeedbackGlue().captain.Lock();
    if (add)
        FeedbackGlue().captain = ScriptRuntime::WeakRef<Character>(captain.Get());
    // In this order: player start, level, disputes, daily activities, game events, purchases,
    // fusions, standard packs, daily rewards.
    const auto level = Delegate<void()>::Bind<&ApptentiveTolvari::OnLevelChanged>(self);
    const auto dispute = Delegate<void(Ref<Dispute>)>::Bind<&ApptentiveTolvari::OnDisputeCompleted>(self);
    const auto activity = Delegate<void(Ref<DailyActivity>)>::Bind<&ApptentiveTolvari::OnDailyActivityClaimed>(self);
    const auto gameEvent = Delegate<void(Ref<GameEvent>)>::Bind<&ApptentiveTolvari::OnGameEventResolved>(self);
    const auto fused = Delegate<void(Ref<OwnedCrew>)>::Bind<&ApptentiveTolvari::OnCrewFused>(self);
    const auto pack = Delegate<void(int32_t)>::Bind<&ApptentiveTolvari::OnStandardPackCrewReceived>(self);
    const auto reward = Delegate<void(Ref<DailyRewardsState>)>::Bind<&ApptentiveTolvari::OnClaimedDailyReward>(self);
    if (add)
    {
        Account::OnPlayerStart() += playerStart;
        if (captain)
        {
            captain->add_LevelChanged(level);
            captain->add_DisputeCompleted(dispute);
            captain->add_DailyActivityClaimed(activity);
            captain->add_GameEventResolved(gameEvent);
        }
        PurchaseDelegate::add_PurchaseSuccessful(purchase);
        if (captain)
        {
            captain->add_CrewFused(fused);
            captain->add_StandardPackCrewReceived(pack);
            captain->add_ClaimedDailyReward(reward);
        }
        return;
    }
    Account::OnPlayerStart() -= playerStart;
    PurchaseDelegate::remove_PurchaseSuccessful(purchase);
    if (!captain)
        return;
    captain->remove_LevelChanged(level);
    captain->remove_DisputeCompleted(dispute);
    captain->remove_DailyActivityClaimed(activity);
    captain->remove_GameEventResolved(gameEvent);
    captain->remove_CrewFused(fused);
    captain->remove_StandardPackCrewReceived(pack);
    captain->remove_ClaimedDailyReward(reward);
}

void ApptentiveTolvari::OnPlayerStart() { Engage(String(Events::kPlayerStartEvent)); }

void ApptentiveTolvari::OnLevelChanged()
{
    const Ref<Character> captain = Account::get_Captain();
    const String level = DecimalText(captain ? captain->level : 0);
    AddPersonData(String(Events::kLevelKey), level);
    Engage(String(Events::kLevelUpEvent));
    Engage(FormatText(Events::kLevelPattern, {level}));
}

void ApptentiveTolvari::OnDisputeCompleted(Ref<Dispute> dispute)
{
    Engage(FormatText(Events::kDisputePattern, {dispute ? dispute->symbol : String("")}));
}

void ApptentiveTolvari::OnDailyActivityClaimed(Ref<DailyActivity> activity)
{
    try
    {
        if (!activity)
            ScriptRuntime::ThrowCorlibException("NullReferenceException", "the claimed daily activity is missing");
        Engage(FormatText(Events::kActivityPattern, {activity->area.IsNull() ? String("") : activity->area}));
    }
    catch (...)
    {
        const Ref<ScriptingException> exception(ScriptRuntime::ExceptionFromCurrent());
        ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(Events::kActivityFailed).Get()));
        ReravUveruv::Debug::LogException(exception);
    }
}

void ApptentiveTolvari::OnGameEventResolved(Ref<GameEvent> gameEvent)
{
    Engage(FormatText(Events::kGameEventPattern, {String(OptionalConfigText(Protocol::OutsideConfig::kServerTargetKey)),
                                            DecimalText(gameEvent ? gameEvent->status : 0)}));
}

void ApptentiveTolvari::OnPurchaseSuccessful(Ref<PaymentTransaction> transaction)
{
    Engage(FormatText(Events::kPurchasePattern, {transaction ? transaction->get_Symbol() : String("")}));
}

void ApptentiveTolvari::OnCrewFused(Ref<OwnedCrew> crew)
{
    const int32_t rarity = crew ? crew->rarity : 0;
    if (rarity == 5)
        Engage(String(Events::kFusedRarity5Event));
    else if (rarity == 4)
        Engage(String(Events::kFusedRarity4Event));
}

void ApptentiveTolvari::OnStandardPackCrewReceived(int32_t rarity)
{
    if (rarity == 3)
        Engage(String(Events::kPackRarity3Event));
    else if (rarity == 4)
        Engage(String(Events::kPackRarity4Event));
    else if (rarity == 5)
        Engage(String(Events::kPackRarity5Event));
}

void ApptentiveTolvari::OnClaimedDailyReward(Ref<DailyRewardsState> reward)
{
    if (reward && reward->nextRewardTime.time == 3.0f)
        Engage(FormatText(Events::kDailyRewardPattern, {DecimalText(2)}));
}

void RegisterFeedbackClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ApptentiveTolvari>("", "ApptentiveTolvari")
        .Messages()
        .Method<&ApptentiveTolvari::OnPlayerStart>("OnPlayerStart")
        .Method<&ApptentiveTolvari::OnLevelChanged>("OnLevelChanged")
        .Method<&ApptentiveTolvari::OnDisputeCompleted>("OnDisputeCompleted")
        .Method<&ApptentiveTolvari::OnDailyActivityClaimed>("OnDailyActivityClaimed")
        .Method<&ApptentiveTolvari::OnGameEventResolved>("OnGameEventResolved")
        .Method<&ApptentiveTolvari::OnPurchaseSuccessful>("OnPurchaseSuccessful")
        .Method<&ApptentiveTolvari::OnCrewFused>("OnCrewFused")
        .Method<&ApptentiveTolvari::OnStandardPackCrewReceived>("OnStandardPackCrewReceived")
        .Method<&ApptentiveTolvari::OnClaimedDailyReward>("OnClaimedDailyReward");
}
}
