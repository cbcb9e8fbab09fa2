#include "game/features/events/shuttles/ShuttlesRecords.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/ServerConfigRecords.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/CaptainProtocol.h"
#include "game/core/protocol/MapProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/core/serialize/SerializerExtensions.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/social/notification/Notification.h"
#include "game/features/social/notification/NotificationDef.h"
#include "game/features/store/PurchasePopup.h"
#include "game/features/store/StoreTypes.h"
#include "game/ui/framework/Popups.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace Game
{
using ScriptRuntime::New;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ISerializableExtension::SerializeEnum;

namespace
{
namespace Member = Protocol::ShuttleMember;
namespace Request = Protocol::ShuttleRequest;
namespace Notice = Protocol::ShuttleNotice;

Ref<ScriptRuntime::Array<String>> Parameters(std::initializer_list<std::string> texts)
{
    const Ref<ScriptRuntime::Array<String>> kvp = ScriptRuntime::NewArray<String>(texts.size());
    size_t i = 0;
    for (const std::string& text : texts)
        (*kvp)[i++] = String(text);
    return kvp;
}

void PostId(const char* path, int32_t id, ShuttleMessages::Callback onSuccess, ShuttleMessages::Callback onError)
{
    NetMsg::Post(String(path), std::move(onSuccess), std::move(onError), Parameters({Request::kIdKey, std::to_string(id)}));
}

Ref<ShuttleConfig> Config()
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    return config ? config->shuttle : nullptr;
}

Ref<CompleteResponse> ReadCompletion(const Ref<NetMsgResponse>& response)
{
    const Ref<CompleteResponse> completion = New<CompleteResponse>();
    if (response)
        response->DeserializeInto(completion.Get());
    return completion;
}

// A map coordinate as the shortest decimal text.
String NumberText(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(value));
    return String(text);
}

}

// The shuttles-changed event of a shuttle or adventure load. Outside a response it is raised at
// once. Inside one it waits, like the captain's own, until everything the response carries is
// applied, and is raised once, after every other action of the response, unless the captain's
// load raised it meanwhile.
struct ShuttlesChangedWatch
{
    std::weak_ptr<int> pending; // alive while an answer's raise is queued
    ScriptRuntime::WeakRef<Character> captain;
    ScriptRuntime::Delegate<void()> watcher;
    bool raised = false;
};
ShuttlesChangedWatch& ChangedWatch()
{
    static ShuttlesChangedWatch s_Watch;
    return s_Watch;
}
[[maybe_unused]] const bool s_WatchReset = (ScriptRuntime::RegisterResetHook("Shuttle.changedWatch", [] { ChangedWatch() = {}; }), true);

void StopWatching()
{
    ShuttlesChangedWatch& watch = ChangedWatch();
    if (const Ref<Character> captain = watch.captain.Lock(); captain && watch.watcher)
        captain->ShuttlesChanged -= watch.watcher;
    watch.captain = nullptr;
    watch.watcher = {};
}

void RaiseShuttlesChanged()
{
    if (!NetMsg::IsProcessingResponse())
    {
        Character::DispatchShuttlesChangedEvent();
        return;
    }
    ShuttlesChangedWatch& watch = ChangedWatch();
    if (!watch.pending.expired())
        return;
    const auto token = std::make_shared<int>(0);
    watch.pending = token;
    StopWatching();
    watch.raised = false;
    if (const Ref<Character> captain = Character::Captain())
    {
        watch.captain = captain;
        watch.watcher = ScriptRuntime::Delegate<void()>::From([] { ChangedWatch().raised = true; });
        captain->ShuttlesChanged += watch.watcher;
    }
    // The first action queues the raise behind every action queued after it.
    NetMsg::AfterDeserialize(NetMsg::PostAction::From([token](Ref<NetMsgResponse>) {
        NetMsg::AfterDeserialize(NetMsg::PostAction::From([token](Ref<NetMsgResponse>) {
            StopWatching();
            if (!ChangedWatch().raised)
                Character::DispatchShuttlesChangedEvent();
        }));
    }));
}

// [SECTION] Results
void Shuttles::Results::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Member::kSuccess, success);
    stream.Serialize(Member::kNarrative, narrativeText);
    Ref<ScriptRuntime::List<int32_t>> ids;
    if (stream.isSaving())
    {
        ids = New<ScriptRuntime::List<int32_t>>();
        for (int32_t i = 0; crew && i < crew->Count(); ++i)
            ids->Add((*crew)[i] ? (*crew)[i]->id : 0);
    }
    if (!stream.SerializeList(Member::kCrew, ids) || !stream.isLoading())
        return;
    if (!crew)
        crew = New<ScriptRuntime::List<Ref<Crew>>>();
    crew->Clear();
    const Ref<Character> captain = Character::Captain();
    for (int32_t i = 0; ids && i < ids->Count(); ++i)
        crew->Add(captain ? Ref<Crew>(captain->FindCrew((*ids)[i]).Get()) : Ref<Crew>());
}

void CompleteResponse::Serialize(IStreamSerializer& stream)
{
    EphemeralResponse::Serialize(stream);
    stream.Serialize(Member::kResults, results);
}

void RedeemTokenResponse::Serialize(IStreamSerializer& stream) { stream.Serialize(Member::kShuttleId, shuttleId); }

// [SECTION] Shuttle
bool Shuttle::IsCompletable() const
{
    return get_State() == State::Complete || (get_State() == State::InProgress && returnsAt.get_IsComplete());
}

void Shuttle::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    stream.Serialize(Member::kFactionId, factionId);
    stream.Serialize(Member::kName, name);
    stream.Serialize(Member::kDescription, description);
    State loaded = get_State();
    const bool stateSeen = SerializeEnum(stream, Member::kState, loaded);
    if (stateSeen)
        state = int32_t(loaded);
    const bool endSeen = JsonSerializableExtensions::SerializeTimestamp(stream, Member::kSecondsRemaining, returnsAt);
    if (stream.SerializeList(Member::kSlots, slots) && stream.isLoading())
        for (int32_t i = 0; slots && i < slots->Count(); ++i)
            if (const Ref<ShuttleSlot>& seat = (*slots)[i])
                seat->SetShuttle(Ref<Shuttle>(this));
    stream.SerializeArray(Member::kRewards, rewards);
    if (!stream.isLoading())
        return;
    if (slots && !assignedCrew)
        assignedCrew = ScriptRuntime::NewArray<Ref<Crew>>(size_t(std::min(slots->Count(), kMostSeats)));
    if (stateSeen || endSeen)
    {
        if (adventure.Lock())
            UpdateNotifications();
        else
            notificationsPending = true;
    }
    AfterLoad();
    RaiseShuttlesChanged();
}

void Shuttle::SetAdventure(const Ref<ShuttleAdventure>& owner)
{
    adventure = owner;
    const Ref<Faction> faction = owner && owner->tokenArchetypeId == 0 ? GetFaction() : nullptr;
    const Ref<Character> captain = faction ? Character::Captain() : nullptr;
    if (captain && captain->events)
    {
        Ref<ShuttleOverride> found;
        for (int32_t i = 0; !found && i < captain->events->Count(); ++i)
        {
            const Ref<GameEvent>& event = (*captain->events)[i];
            const auto* content = event ? dynamic_cast<const ShuttleEventContent*>(event->content.Get()) : nullptr;
            if (!content || event->get_ContentType() != int32_t(EventContentType::ShuttleKind) || !content->overrides)
                continue;
            for (size_t o = 0; !found && o < content->overrides->GetLength(); ++o)
                if (const Ref<ShuttleOverride>& entry = (*content->overrides)[o]; entry && entry->tokenId == faction->shuttleTokenArchetypeId)
                    found = entry;
        }
        eventOverride = found;
    }
    if (notificationsPending)
    {
        notificationsPending = false;
        UpdateNotifications();
    }
}

Ref<Faction> Shuttle::GetFaction() const
{
    const Ref<Character> captain = Character::Captain();
    return captain ? captain->FindFactionById(factionId) : nullptr;
}

void Shuttle::SetCrew(int32_t seat, const Ref<Crew>& crew)
{
    if (seat < 0 || seat >= kMostSeats)
        return;
    const size_t wanted = size_t(seat) + 1;
    if (!assignedCrew || assignedCrew->GetLength() < wanted)
    {
        const Ref<CrewArray> grown = ScriptRuntime::NewArray<Ref<Crew>>(wanted);
        for (size_t i = 0; assignedCrew && i < assignedCrew->GetLength(); ++i)
            (*grown)[i] = (*assignedCrew)[i];
        assignedCrew = grown;
    }
    (*assignedCrew)[size_t(seat)] = crew;
}

Ref<Crew> Shuttle::CrewInSlot(int32_t seat) const
{
    if (!assignedCrew || seat < 0 || size_t(seat) >= assignedCrew->GetLength())
        return nullptr;
    return (*assignedCrew)[size_t(seat)];
}

void Shuttle::Complete(CompletionHandler handler) { SendComplete(std::move(handler), false); }

void Shuttle::SendComplete(CompletionHandler handler, bool reportEveryEnd)
{
    if (!IsCompletable())
        return;
    if (isCompleting)
    {
        if (reportEveryEnd && handler)
            handler(nullptr);
        return;
    }
    isCompleting = true;
    const Ref<Shuttle> self(this);
    ShuttleMessages::Complete(
        id, ShuttleMessages::Callback::From([self, handler](Ref<NetMsgResponse> response) {
            self->isCompleting = false;
            const Ref<CompleteResponse> completion = ReadCompletion(response);
            if (handler)
                handler(completion);
        }),
        ShuttleMessages::Callback::From([self, handler, reportEveryEnd](Ref<NetMsgResponse> response) {
            self->isCompleting = false;
            if (!reportEveryEnd)
            {
                ErrorPanel::DoStandardError(response);
                return;
            }
            ErrorPanel::DoStandardErrorUnlockUI(response);
            if (handler)
                handler(nullptr);
        }));
}

void Shuttle::Speedup(CompletionHandler handler)
{
    if (IsCompletable())
    {
        Complete(std::move(handler));
        return;
    }
    const Ref<Shuttle> self(this);
    PurchasePopupPanel::Build()
        .TMessage(String(Notice::kSpeedupMessageKey))
        .Cost(Cost::Make(SpeedUpCost(), Currency::Veltrium))
        .DisableKaironTimerText()
        .OnCompletion([self, handler] { self->SendSpeedup(false, handler); })
        .Show();
}

void Shuttle::SpeedupWithAd(CompletionHandler handler)
{
    if (IsCompletable())
    {
        SendComplete(std::move(handler), true);
        return;
    }
    SendSpeedup(true, std::move(handler));
}

void Shuttle::SendSpeedup(bool withAd, CompletionHandler handler)
{
    const Ref<Shuttle> self(this);
    ShuttleMessages::Callback onSuccess = ShuttleMessages::Callback::From([self, handler](Ref<NetMsgResponse> response) {
        const Ref<CompleteResponse> completion = ReadCompletion(response);
        if (handler)
            handler(completion);
        self->state = int32_t(State::Complete);
        self->UpdateNotifications();
    });
    if (!withAd)
    {
        ShuttleMessages::Speedup(id, std::move(onSuccess),
                                 ErrorPanel::StandardErrorCallback());
        return;
    }
    ShuttleMessages::SpeedupWithAd(id, std::move(onSuccess), ShuttleMessages::Callback::From([handler](Ref<NetMsgResponse> response) {
                                       ErrorPanel::DoStandardErrorUnlockUI(response);
                                       if (handler)
                                           handler(nullptr);
                                   }));
}

int32_t Shuttle::SpeedUpCost() const
{
    const Ref<ShuttleConfig> config = Config();
    return config ? config->PredictSpeedupCost(returnsAt.get_SecondsFromNow()) : 0;
}

int32_t Shuttle::CompareTo(const Ref<Shuttle>& other) const
{
    if (!other)
        return 1;
    return returnsAt < other->returnsAt ? -1 : 1;
}

bool Shuttle::EndsEarlier(const Ref<Shuttle>& a, const Ref<Shuttle>& b)
{
    if (!a || !b)
        return a && !b;
    return a->returnsAt < b->returnsAt;
}

void Shuttle::SortByEnd(std::vector<Ref<Shuttle>>& shuttles) { std::stable_sort(shuttles.begin(), shuttles.end(), &Shuttle::EndsEarlier); }

String Shuttle::NotificationTag(int32_t shuttleId) { return String(FormatLogLine(Notice::kTagFormat, {std::to_string(shuttleId)})); }

void Shuttle::UpdateNotifications()
{
    const String tag = NotificationTag(id);
    Notification::RemoveScheduledLocalNotification(tag);
    Notification::CancelInGameNotification(tag);
    if (get_State() != State::InProgress)
        return;
    const Ref<ShuttleAdventure> owner = adventure.Lock();
    const UserInfo parameters = New<ScriptRuntime::Dictionary<String, String>>();
    parameters->set_Item(String(Notice::kMapX), NumberText(owner ? owner->x : 0.0f));
    parameters->set_Item(String(Notice::kMapY), NumberText(owner ? owner->y : 0.0f));
    const double delay = std::max(0.0, double(returnsAt.get_SecondsFromNow()));
    NotificationDef::TryNotify(String(Notice::kReturnLocal), delay, parameters, {}, tag);
    NotificationDef::TryNotify(String(Notice::kReturnInGame), delay, nullptr, NotificationDef::ToastCallback(), tag);
}

// [SECTION] Seats
void ShuttleSlot::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Member::kLevel, minLevel);
    stream.Serialize(Member::kRequiredTrait, requiredTrait);
    stream.SerializeDictionary(Member::kTraitBonuses, traitBonuses);
    // Each text is one group, split at every comma (an empty text: one empty name).
    using Texts = ScriptRuntime::List<String>;
    Ref<Texts> texts;
    if (stream.isSaving())
    {
        texts = New<Texts>();
        for (const SkillGroup& group : skillGroups)
        {
            std::string joined;
            for (size_t i = 0; i < group.size(); ++i)
                joined += (i ? std::string(1, Member::kSkillSeparator) : std::string()) + (group[i].IsNull() ? "" : group[i].ToUTF8());
            texts->Add(String(joined));
        }
        stream.SerializeList(Member::kSkills, texts);
        return;
    }
    if (!stream.SerializeList(Member::kSkills, texts) || !stream.isLoading())
        return;
    std::vector<SkillGroup> groups;
    for (int32_t i = 0; texts && i < texts->Count(); ++i)
    {
        const std::string text = (*texts)[i].IsNull() ? std::string() : (*texts)[i].ToUTF8();
        SkillGroup group;
        size_t start = 0;
        for (size_t comma; (comma = text.find(Member::kSkillSeparator, start)) != std::string::npos; start = comma + 1)
            group.emplace_back(text.substr(start, comma - start));
        group.emplace_back(text.substr(start));
        groups.push_back(std::move(group));
    }
    SetSkillGroups(std::move(groups));
}

void ShuttleSlot::SetSkillGroups(std::vector<SkillGroup> groups)
{
    skillGroups = std::move(groups);
    ParseSkills();
}

void ShuttleSlot::ParseSkills()
{
    m_Skills.clear();
    for (const SkillGroup& group : skillGroups)
    {
        std::vector<Skill>& parsed = m_Skills.emplace_back();
        for (const String& name : group)
        {
            Skill skill = Skill::None;
            if (!SkillUtil::TryParse(name, skill) || skill == Skill::None)
            {
                IStreamSerializer::LogWarning(FormatLogLine(Notice::kUnknownSkill, {name.IsNull() ? std::string() : name.ToUTF8()}));
                skill = Skill::None;
            }
            parsed.push_back(skill);
        }
    }
}

bool ShuttleSlot::ValidateCrew(const Ref<Crew>& crew) const
{
    if (!crew)
        return false;
    const CrewActiveStatus status = crew->get_ActiveStatus();
    return (status == CrewActiveStatus::Idle || status == CrewActiveStatus::ChoosingShuttle) && crew->level >= minLevel &&
           (requiredTrait.IsNull() || crew->HasTrait(requiredTrait));
}

float ShuttleSlot::CalcSkillValue(const Ref<Crew>& crew, const Ref<Item>& item) const
{
    if (!crew)
        return 0.0f;
    const Ref<ShuttleConfig> config = Config();
    const float w = config ? config->otherSkillWeight : 0.0f;
    float best = 0.0f;
    float itemBonus = 0.0f; // every bonus met so far, across the groups
    for (const std::vector<Skill>& group : m_Skills)
    {
        // The best value in full, every further one at w: the order of the others does not matter.
        float first = 0.0f, others = 0.0f;
        bool any = false;
        for (const Skill skill : group)
        {
            const float value = skill == Skill::None ? 0.0f : crew->GetSkillValue(skill, true);
            if (!any || value > first)
            {
                others += any ? first : 0.0f;
                first = value;
            }
            else
                others += value;
            any = true;
            if (item && item->bonuses && skill != Skill::None)
                for (const SkillBonus& bonus : *item->bonuses)
                    if (bonus.skill == skill)
                    {
                        itemBonus += float(bonus.core);
                        break;
                    }
        }
        best = std::max(best, first + w * others + itemBonus);
    }
    if (traitBonuses)
        for (const auto& entry : *traitBonuses)
            if (crew->HasTrait(entry.key))
                best += float(entry.value);
    const float m = GetBonusMultiplier(crew);
    if (m != 1.0f)
        best *= m;
    return best;
}

float ShuttleSlot::GetBonusMultiplier(const Ref<Crew>& crew) const
{
    const Ref<Shuttle> owner = shuttle.Lock();
    const Ref<ShuttleOverride> override = owner ? owner->eventOverride : nullptr;
    float multiplier = 1.0f;
    if (crew && override && override->crewBonuses && !crew->symbol.IsNull())
        override->crewBonuses->TryGetValue(crew->symbol, multiplier);
    return multiplier;
}

// [SECTION] Adventures
int32_t ShuttleAdventure::GetTokenCount() const
{
    const Ref<Character> captain = Character::Captain();
    return captain ? captain->GetShuttleTokenCount(tokenArchetypeId) : 0;
}

Ref<Faction> ShuttleAdventure::GetFaction() const
{
    const Ref<Character> captain = Character::Captain();
    return captain ? captain->FindFactionById(factionId) : nullptr;
}

void ShuttleAdventure::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    stream.Serialize(Member::kSymbol, symbol);
    stream.Serialize(Member::kName, name);
    stream.Serialize(Member::kFactionId, factionId);
    stream.Serialize(Member::kTokenArchetypeId, tokenArchetypeId);
    stream.Serialize(Member::kChallenge, challenge);
    stream.Serialize(Member::kDurationSeconds, durationSeconds);
    stream.Serialize(Protocol::MapMember::kX, x);
    stream.Serialize(Protocol::MapMember::kY, y);
    const bool listed = stream.SerializeList(Member::kShuttles, shuttles);
    if (!stream.isLoading())
        return;
    if (listed)
        for (int32_t i = 0; shuttles && i < shuttles->Count(); ++i)
            if (const Ref<Shuttle> shuttle = (*shuttles)[i])
                shuttle->SetAdventure(Ref<ShuttleAdventure>(this));
    AfterLoad();
    RaiseShuttlesChanged();
}

// [SECTION] Chance and the picker's order
float ShuttleChance::Of(float sum, int32_t seats, float challenge, int32_t challengeModifier, float steepness, float midpoint)
{
    if (!(sum > 0.0f))
        return 0.0f;
    const float denominator = std::max(1.0f, challenge * float(seats) + float(challengeModifier));
    const float p = 1.0f / (1.0f + std::exp(-steepness * (sum / denominator - midpoint)));
    return std::isnan(p) ? 0.0f : std::clamp(p, 0.0f, 1.0f);
}

int32_t ShuttleChance::Percent(float chance) { return int32_t(std::clamp(chance, 0.0f, 1.0f) * 100.0f); }

// [SECTION] Requests
void ShuttleMessages::Start(int32_t shuttleId, const std::vector<Ref<Crew>>& crew, int32_t consumableItemId, Callback onSuccess,
                            Callback onError)
{
    std::string ids;
    int32_t borrowedSeat = -1;
    for (size_t i = 0; i < crew.size(); ++i)
    {
        ids += (i ? std::string(Request::kCrewSeparator) : std::string()) + std::to_string(crew[i] ? crew[i]->id : 0);
        if (borrowedSeat < 0 && crew[i] && !crew[i]->get_IsOwned())
            borrowedSeat = int32_t(i);
    }
    const Ref<NetMsgBuilder> builder = NetMsg::Post(String(Request::kStartPath)).Get();
    builder->Param(String(Request::kIdKey), String(std::to_string(shuttleId)))
        ->Param(String(Request::kCrewKey), String(ids))
        ->Param(String(Request::kConsumableKey), String(std::to_string(consumableItemId)));
    if (borrowedSeat >= 0)
        builder->Param(String(Request::kBorrowedSeatKey), String(std::to_string(borrowedSeat)));
    builder->OnSuccess(std::move(onSuccess))->OnError(std::move(onError))->Send();
}

void ShuttleMessages::Complete(int32_t shuttleId, Callback onSuccess, Callback onError)
{
    PostId(Request::kCompletePath, shuttleId, std::move(onSuccess), std::move(onError));
}

void ShuttleMessages::Speedup(int32_t shuttleId, Callback onSuccess, Callback onError)
{
    PostId(Request::kSpeedupPath, shuttleId, std::move(onSuccess), std::move(onError));
}

void ShuttleMessages::SpeedupWithAd(int32_t shuttleId, Callback onSuccess, Callback onError)
{
    PostId(Request::kSpeedupWithAdPath, shuttleId, std::move(onSuccess), std::move(onError));
}

void ShuttleMessages::PurchaseShuttleBay(Callback onSuccess, Callback onError)
{
    NetMsg::Post(String(Request::kPurchaseBayPath), std::move(onSuccess), std::move(onError), Parameters({}));
}

void ShuttleMessages::RedeemToken(int32_t itemId, Callback onSuccess, Callback onError)
{
    PostId(Request::kRedeemTokenPath, itemId, std::move(onSuccess), std::move(onError));
}

void ShuttleMessages::Update(int32_t shuttleId, Callback onSuccess, Callback onError)
{
    NetMsg::Get(String(Request::kUpdatePath), std::move(onSuccess), std::move(onError), Parameters({Request::kIdKey, std::to_string(shuttleId)}));
}

void RegisterShuttlesClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<RedeemTokenResponse>("", "RedeemTokenResponse").Field("shuttleId", &RedeemTokenResponse::shuttleId);
    image.Class<Shuttles::Results>("Shuttles", "Results").Field("success", &Shuttles::Results::success);
    image.Class<Shuttle>("", "Shuttle")
        .Field("state", &Shuttle::state)
        .Field("factionId", &Shuttle::factionId)
        .Field("isCompleting", &Shuttle::isCompleting);
    image.Class<ShuttleSlot>("", "ShuttleSlot").Field("minLevel", &ShuttleSlot::minLevel);
    image.Class<ShuttleAdventure>("", "ShuttleAdventure")
        .Field("tokenArchetypeId", &ShuttleAdventure::tokenArchetypeId)
        .Field("challenge", &ShuttleAdventure::challenge)
        .Field("shuttles", &ShuttleAdventure::shuttles);
}

void RegisterShuttleResponseClasses(ScriptRuntime::ImageBuilder& image) { image.Class<CompleteResponse>("", "CompleteResponse"); }
}
