#include "game/features/store/DailyActivities.h"

#include "game/core/net/NetMsg.h"
#include "game/core/player/Character.h"
#include "game/core/serialize/SerializerExtensions.h"
#include "game/features/items/Rewards.h"
#include "game/features/store/Entitlements.h"
#include "game/util/SafeEvent.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <charconv>
#include <string>
#include <string_view>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace ActivityKey = Protocol::DailyActivityRecord;

DailyActivity::~DailyActivity() = default;

void DailyActivity::Serialize(IStreamSerializer& stream)
{
    const int32_t before = id;
    RootObject::Serialize(stream);
    stream.Serialize(ActivityKey::kDescription, description);
    stream.Serialize(ActivityKey::kExtraText, extraText);
    stream.Serialize(ActivityKey::kGoal, goal);
    stream.Serialize(ActivityKey::kProgress, progress);
    // A status of a kind that is not a text (logged by the stream) leaves the entry without one,
    // rather than with the status of an earlier load.
    if (!stream.Serialize(ActivityKey::kStatus, status) && stream.isLoading() && stream.HasKey(ActivityKey::kStatus))
        status = String("");
    ISerializableExtension::SerializeEnum(stream, ActivityKey::kCategory, category);
    stream.Serialize(ActivityKey::kSortPriority, sortPriority);
    ISerializableExtension::SerializeEnum(stream, ActivityKey::kLifetime, lifetime);
    stream.Serialize(ActivityKey::kIcon, icon);
    stream.Serialize(ActivityKey::kArea, area);
    stream.Serialize(ActivityKey::kRewards, rewards);
    stream.Serialize(ActivityKey::kRequiredLevel, requiredLevel);
    stream.Serialize(ActivityKey::kRarity, rarity);
    if (!stream.isLoading())
        return;
    AfterLoad();
    if (before != 0)
        DispatchChanged();
}

void DailyActivity::AfterDelete()
{
    RaiseEvent(Deleted);
    RootObject::AfterDelete();
}

std::string DailyActivity::CategoryName(Category value) { return Detail::EnumText(EnumTableOf<Category>(), int64_t(value)); }

bool DailyActivity::IsRankCategory(Category value)
{
    const std::string name = CategoryName(value);
    const std::string_view suffix(ActivityKey::kRankSuffix);
    return name.size() >= suffix.size() && std::string_view(name).substr(name.size() - suffix.size()) == suffix;
}

bool DailyActivity::Showable() const
{
    const Ref<Character> captain = Character::Captain();
    if (captain && captain->level < requiredLevel)
        return false;
    if (category == Category::CadetChallenge)
        return captain && captain->HasActiveCadetChallenge();
    return true;
}

bool DailyActivity::Claimable() const
{
    const Ref<Character> captain = Character::Captain();
    if (captain && captain->level < requiredLevel)
        return false;
    if (category == Category::BoostWindow)
        return Character::ReplayEnergy::InBoostWindow();
    if (category == Category::DailyLogin)
        return captain && captain->CanClaimTodaysDailyReward();
    if (IsRankActivity())
        return progress != 0 && progress <= goal;
    // The day's list is stale once its refresh time has passed.
    if (captain && captain->dailyActivitiesRefresh.get_IsComplete())
        return false;
    return progress == goal && !AllRewardsClaimed();
}

bool DailyActivity::AllRewardsClaimed() const { return !rewards || rewards->GetLength() == 0; }

void DailyActivity::DispatchChanged() { RaiseEvent(Changed); }

void DailyActivity::DispatchClaimed()
{
    RaiseEvent(Claimed);
    if (const Ref<Character> captain = Character::Captain())
        captain->DispatchDailyActivityClaimed(Ref<DailyActivity>(this));
}

void DailyActivity::DispatchEvent(const ScriptRuntime::Delegate<void()>& action)
{
    if (action)
        action();
}

namespace
{
Ref<Reward> CardReward(Reward::Type type, int32_t quantity, Ref<ImageRef> icon)
{
    const Ref<Reward> reward = ScriptRuntime::New<Reward>();
    reward->type = type;
    reward->quantity = quantity;
    reward->icon = std::move(icon);
    return reward;
}

Ref<DailyActivity> CardEntry(DailyActivity::Category category, const Ref<Reward>& reward)
{
    const Ref<DailyActivity> entry = ScriptRuntime::New<DailyActivity>();
    entry->id = 0;
    entry->description = String("");
    entry->extraText = String("");
    entry->status = String("");
    entry->category = category;
    entry->rewards = ScriptRuntime::NewArray<Ref<Reward>>(1);
    (*entry->rewards)[0] = reward;
    entry->rarity = ActivityKey::kCardRarity;
    return entry;
}

// A decimal 32-bit number with nothing around it.
bool ParseAmount(const String& text, int32_t& amount)
{
    if (text.IsNull())
        return false;
    const std::string utf8 = text.ToUTF8();
    const char* end = utf8.data() + utf8.size();
    const auto [at, error] = std::from_chars(utf8.data(), end, amount);
    return error == std::errc() && at == end && !utf8.empty();
}
}

Ref<DailyActivity> DailyActivity::CreateFromMonthlyCard(const Ref<Entitlement>& entitlement)
{
    const String iconName = entitlement ? entitlement->GetParam(String(ActivityKey::kRewardIconParam)) : String();
    const Ref<ImageRef> rewardIcon = iconName.IsNull() ? nullptr : ImageRef::New(iconName);
    int32_t amount = 0;
    const bool parsed = entitlement && ParseAmount(entitlement->GetParam(String(ActivityKey::kRewardAmountParam)), amount);
    Category category = Category::Task;
    if (entitlement && !entitlement->symbol.IsNull())
    {
        const std::string symbol = entitlement->symbol.ToUTF8();
        for (const auto& [name, member] : EnumTableOf<Category>().members)
            if (name == symbol)
                category = Category(member);
    }
    const Ref<DailyActivity> entry =
        CardEntry(category, parsed ? CardReward(Reward::Type::Currency, amount, rewardIcon) : CardReward(Reward::Type::Pack, 1, rewardIcon));
    entry->icon = ImageRef::New(String(parsed ? ActivityKey::kCardCurrencyImage : ActivityKey::kCardPackImage));
    entry->goal = entry->progress = parsed ? amount : 1;
    return entry;
}

Ref<DailyActivity> DailyActivity::CreateUnownedMonthlyCard()
{
    const Ref<DailyActivity> entry =
        CardEntry(Category::MonthlyCardOffer, CardReward(Reward::Type::Currency, 0, ImageRef::New(String(ActivityKey::kCardCurrencyImage))));
    entry->goal = entry->progress = 0;
    return entry;
}

// [SECTION] Requests
namespace
{
String ActivityIdText(int32_t id) { return String(std::to_string(id)); }
}

void DailyActivityMessages::Complete(int32_t activityId, Callback onSuccess, Callback onError)
{
    NetMsg::Post(String(ActivityKey::kCompletePath))->Param(String(ActivityKey::kIdKey), ActivityIdText(activityId))->OnSuccess(onSuccess)->OnError(onError)->Send();
}

void DailyActivityMessages::Refresh(Callback onSuccess, Callback onError)
{
    NetMsg::Get(String(ActivityKey::kRefreshPath))->OnSuccess(onSuccess)->OnError(onError)->Send();
}

void DailyActivityMessages::ProgressOneTime(int32_t activityId, Callback onSuccess, Callback onError)
{
    NetMsg::Post(String(ActivityKey::kProgressOneTimePath))->Param(String(ActivityKey::kIdKey), ActivityIdText(activityId))->OnSuccess(onSuccess)->OnError(onError)->Send();
}

void DailyActivityMessages::BoostKaironsWithAd(Callback onSuccess, Callback onError)
{
    NetMsg::Post(String(ActivityKey::kBoostWithAdPath))->OnSuccess(onSuccess)->OnError(onError)->Send();
}

void RegisterDailyActivityClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<DailyActivity>("", "DailyActivity")
        .Field("description", &DailyActivity::description)
        .Field("extraText", &DailyActivity::extraText)
        .Field("goal", &DailyActivity::goal)
        .Field("progress", &DailyActivity::progress)
        .Field("status", &DailyActivity::status)
        .Field("sortPriority", &DailyActivity::sortPriority)
        .Field("area", &DailyActivity::area)
        .Field("requiredLevel", &DailyActivity::requiredLevel)
        .Field("rarity", &DailyActivity::rarity);
}
}
