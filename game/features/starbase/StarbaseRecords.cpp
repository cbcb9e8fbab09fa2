#include "game/features/starbase/StarbaseRecords.h"

#include "game/core/net/RequestParams.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/StarbaseProtocol.h"
#include "game/features/fleets/FleetsRecords.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/items/ItemTypes.h"
#include "game/features/store/StoreTypes.h"
#include "game/util/ImageRef.h"
#include "game/util/SafeEvent.h"

#include "Runtime/ScriptApi/Math/Mathf.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace Game
{
namespace StarbaseKey = Protocol::Starbase;
namespace StarbasePath = Protocol::StarbaseRequest;
using ScriptRuntime::String;

namespace
{
template <class T>
StarbaseList<T> NewList()
{
    return ScriptRuntime::New<ScriptRuntime::List<ScriptRuntime::Ref<T>>>();
}

template <class T>
int32_t CountOf(const StarbaseList<T>& list)
{
    return list ? list->Count() : 0;
}

int32_t Saturate(int64_t value)
{
    return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The player's fleet record says leader or officer.
bool LeadsFleet()
{
    const Ref<Account> account = Account::get_Instance();
    return account && (account->IsFleetLeader() || account->IsFleetOfficer());
}

// A donation's percentage of its cost, in single precision, rounded halves to even; a cost that
// asks for nothing has no share (its quotient would be infinite or NaN).
int64_t DonationShare(const DonationCost& cost)
{
    if (cost.totalRequired <= 0)
        return 0;
    const float percent = float(cost.currentPoints) / float(cost.totalRequired) * 100.0f;
    // Past the int range (far more points than asked for) the share stays at its bound.
    constexpr float kBound = 2.0e9f;
    return ReravUveruv::Mathf::RoundToInt(std::clamp(percent, -kBound, kBound));
}

Ref<NetMsg> Post(const char* path, CallbackDelegate onSuccess, CallbackDelegate onError, std::initializer_list<RequestPair> pairs = {})
{
    return NetMsg::Post(String(path), std::move(onSuccess), std::move(onError), RequestParams(pairs));
}
}

// [SECTION] Records
void DonationCost::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(StarbaseKey::kItemSymbol, itemSymbol);
    stream.Serialize(StarbaseKey::kTotalRequired, totalRequired);
    stream.Serialize(StarbaseKey::kCurrentPoints, currentPoints);
}

void StarbaseRoomUpgrade::Init()
{
    buffs = NewList<Item>();
    donationCosts = NewList<DonationCost>();
}

void StarbaseRoomUpgrade::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(StarbaseKey::kName, name);
    stream.Serialize(StarbaseKey::kShortDescription, shortDescription);
    stream.Serialize(StarbaseKey::kLongDescription, longDescription);
    stream.Serialize(StarbaseKey::kTimeToUpgrade, timeToUpgrade);
    stream.SerializeList(StarbaseKey::kBuffs, buffs);
    stream.SerializeList(StarbaseKey::kDonationCosts, donationCosts);
}

void StarbaseRoomData::Init() { upgrades = NewList<StarbaseRoomUpgrade>(); }

void StarbaseRoomData::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    stream.Serialize(StarbaseKey::kRoomTypeId, roomTypeId);
    stream.Serialize(StarbaseKey::kSymbol, symbol);
    stream.Serialize(StarbaseKey::kName, name);
    stream.Serialize(StarbaseKey::kMaxLevel, maxLevel);
    stream.Serialize(StarbaseKey::kShortDescription, shortDescription);
    stream.Serialize(StarbaseKey::kLongDescription, longDescription);
    stream.Serialize(StarbaseKey::kLevel, level);
    stream.Serialize(StarbaseKey::kLocked, locked);
    JsonSerializableExtensions::SerializeTimestamp(stream, StarbaseKey::kUpgradeFinishTime, upgradedFinishTime);
    stream.Serialize(StarbaseKey::kRecommended, recommended);
    stream.SerializeList(StarbaseKey::kUpgrades, upgrades);
    stream.Serialize(StarbaseKey::kBackground, background);
    if (stream.isLoading())
        AfterLoad();
}

Ref<StarbaseRoomUpgrade> StarbaseRoomData::get_CurrentUpgrade() const
{
    return level >= 0 && level < CountOf(upgrades) ? (*upgrades)[level] : nullptr;
}

Ref<StarbaseRoomUpgrade> StarbaseRoomData::get_NextUpgrade() const
{
    const int64_t next = int64_t(level) + 1;
    if (level < CountOf(upgrades) - 1 && next >= 0)
        if (const Ref<StarbaseRoomUpgrade> upgrade = (*upgrades)[int32_t(next)])
            return upgrade;
    return ScriptRuntime::New<StarbaseRoomUpgrade>();
}

Ref<ImageRef> StarbaseRoomData::get_Background() const { return ImageRef::New(background); }

RoomState StarbaseRoomData::get_State()
{
    if (state == RoomState::Blocked)
        return state;
    if (level == maxLevel)
        state = RoomState::AtMaxLevel;
    else if (locked)
        state = RoomState::Upgrading;
    else
    {
        const StarbaseList<DonationCost> costs = get_NextUpgrade()->donationCosts;
        bool lacking = false;
        for (int32_t i = 0; i < CountOf(costs) && !lacking; ++i)
            lacking = (*costs)[i] && !(*costs)[i]->IsComplete();
        if (lacking)
            state = RoomState::Donating;
        else
            state = LeadsFleet() ? RoomState::ReadyToUpgrade : RoomState::AwaitingOfficer;
    }
    return state;
}

int32_t StarbaseRoomData::get_Priority()
{
    const RoomState current = get_State();
    int64_t priority = 0;
    if (locked)
        priority = 100000;
    else if (current == RoomState::ReadyToUpgrade)
        priority = 5300;
    else if (current == RoomState::Donating)
    {
        const StarbaseList<DonationCost> costs = get_NextUpgrade()->donationCosts;
        for (int32_t i = 0; i < CountOf(costs); ++i)
            if (const Ref<DonationCost> cost = (*costs)[i]; cost && cost->currentPoints != 0)
                priority += DonationShare(*cost);
    }
    else if (current == RoomState::Blocked || current == RoomState::AwaitingOfficer)
        priority = -5000;
    if (recommended)
        priority += 11000;
    priority += level < maxLevel ? int64_t(level) * 1000 : int64_t(maxLevel) * 1000 - 6000;
    return Saturate(priority);
}

void Starbase::Init() { fleetItems = NewList<Item>(); }

void Starbase::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    stream.Serialize(StarbaseKey::kSymbol, symbol);
    stream.SerializeList(StarbaseKey::kFleetItems, fleetItems);
    stream.Serialize(StarbaseKey::kDonationLimit, donationLimit);
    stream.Serialize(StarbaseKey::kDonationsToday, donationsToday);
    stream.Serialize(StarbaseKey::kDonationResetCost, donationResetCost);
    stream.Serialize(StarbaseKey::kAccelerationCost, accelerationCost);
    stream.Serialize(StarbaseKey::kAccelerationRate, accelerationRate);
    if (stream.isLoading())
        AfterLoad();
    RaiseEvent(OnChanged);
}

StarbaseList<Item> Starbase::get_Buffs()
{
    const Ref<Character> captain = Account::get_Captain();
    return captain ? captain->GetAllItemsOfType(ItemType(StarbaseKey::kBuffItemType)) : NewList<Item>();
}

// [SECTION] The blocked-room check
void StarbaseRules::CheckForBlockedRooms(const StarbaseList<StarbaseRoomData>& rooms)
{
    const int32_t count = CountOf(rooms);
    bool upgrading = false;
    for (int32_t i = 0; i < count && !upgrading; ++i)
        upgrading = (*rooms)[i] && (*rooms)[i]->state == RoomState::Upgrading;
    for (int32_t i = 0; i < count; ++i)
    {
        const Ref<StarbaseRoomData> room = (*rooms)[i];
        if (!room)
            continue;
        const RoomState current = room->state;
        if ((current == RoomState::AwaitingOfficer || current == RoomState::ReadyToUpgrade) && upgrading)
            room->state = RoomState::Blocked;
        else if (current == RoomState::Blocked && !upgrading)
            room->state = LeadsFleet() ? RoomState::ReadyToUpgrade : RoomState::AwaitingOfficer;
    }
}

// [SECTION] Requests
Ref<NetMsg> StarbaseMessages::Status(CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return NetMsg::Send(String(StarbasePath::kStatusPath), 0, std::move(onSuccess), std::move(onError), RequestParams({}));
}

Ref<NetMsg> StarbaseMessages::Donate(int32_t roomTypeId, int32_t itemId, int32_t amount, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return Post(StarbasePath::kDonatePath, std::move(onSuccess), std::move(onError),
                {{StarbasePath::kRoomKey, std::to_string(roomTypeId)}, {StarbasePath::kItemKey, std::to_string(itemId)},
                 {StarbasePath::kAmountKey, std::to_string(amount)}});
}

Ref<NetMsg> StarbaseMessages::SetRecommended(int32_t recommended, int32_t roomId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return Post(StarbasePath::kRecommendPath, std::move(onSuccess), std::move(onError),
                {{StarbasePath::kRecommendedKey, std::to_string(recommended)}, {StarbasePath::kRoomObjectKey, std::to_string(roomId)}});
}

Ref<NetMsg> StarbaseMessages::StartUpgrade(int32_t roomTypeId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return Post(StarbasePath::kStartUpgradePath, std::move(onSuccess), std::move(onError), {{StarbasePath::kRoomKey, std::to_string(roomTypeId)}});
}

Ref<NetMsg> StarbaseMessages::CompleteUpgrade(int32_t roomTypeId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return Post(StarbasePath::kCompleteUpgradePath, std::move(onSuccess), std::move(onError), {{StarbasePath::kRoomKey, std::to_string(roomTypeId)}});
}

Ref<NetMsg> StarbaseMessages::PurchaseDonationLimitReset(CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return Post(StarbasePath::kDonationResetPath, std::move(onSuccess), std::move(onError));
}

Ref<NetMsg> StarbaseMessages::PurchaseSpeedUp(int32_t roomId, String roomName, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return Post(StarbasePath::kSpeedUpPath, std::move(onSuccess), std::move(onError),
                {{StarbasePath::kSpeedUpRoomKey, std::to_string(roomId)}, {StarbasePath::kNameKey, roomName.IsNull() ? std::string() : roomName.ToUTF8()}});
}

Ref<NetMsg> StarbaseMessages::RefreshTimer(CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return Post(StarbasePath::kRefreshTimerPath, std::move(onSuccess), std::move(onError));
}

Ref<NetMsg> BuffMessages::UpdateBuffs(CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return NetMsg::Get(String(StarbasePath::kBuffsPath))->OnSuccess(std::move(onSuccess))->OnError(std::move(onError))->Send();
}

void RegisterStarbaseClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<DonationCost>("", "DonationCost")
        .Field("itemSymbol", &DonationCost::itemSymbol)
        .Field("totalRequired", &DonationCost::totalRequired)
        .Field("currentPoints", &DonationCost::currentPoints);
    image.Class<StarbaseRoomUpgrade>("", "StarbaseRoomUpgrade")
        .Field("name", &StarbaseRoomUpgrade::name)
        .Field("buffs", &StarbaseRoomUpgrade::buffs)
        .Field("donationCosts", &StarbaseRoomUpgrade::donationCosts)
        .Constructor<&StarbaseRoomUpgrade::Init>();
    image.Class<StarbaseRoomData>("", "StarbaseRoomData")
        .Field("symbol", &StarbaseRoomData::symbol)
        .Field("name", &StarbaseRoomData::name)
        .Field("upgrades", &StarbaseRoomData::upgrades)
        .Constructor<&StarbaseRoomData::Init>();
    image.Class<Starbase>("", "Starbase")
        .Field("symbol", &Starbase::symbol)
        .Field("fleetItems", &Starbase::fleetItems)
        .Field("donationResetCost", &Starbase::donationResetCost)
        .Field("rooms", &Starbase::rooms)
        .Constructor<&Starbase::Init>();
}
}
