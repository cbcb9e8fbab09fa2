#include "game/features/crew/CrewMessages.h"

#include "game/core/protocol/CrewProtocol.h"
#include "game/core/protocol/ItemsProtocol.h"
#include "game/features/store/StoreTypes.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace Game
{
namespace Request = Protocol::CrewRequest;
using ScriptRuntime::String;

namespace
{
using Pair = std::pair<const char*, std::string>;

Ref<ScriptRuntime::Array<String>> Kvp(std::initializer_list<Pair> pairs)
{
    Ref<ScriptRuntime::Array<String>> kvp = ScriptRuntime::NewArray<String>(pairs.size() * 2);
    size_t i = 0;
    for (const Pair& pair : pairs)
    {
        (*kvp)[i++] = String(pair.first);
        (*kvp)[i++] = String(pair.second.c_str());
    }
    return kvp;
}

Ref<NetMsg> Post(const char* path, CallbackDelegate onSuccess, CallbackDelegate onError, std::initializer_list<Pair> pairs = {})
{
    return NetMsg::Post(String(path), std::move(onSuccess), std::move(onError), Kvp(pairs));
}

// The share operations go through the builder; the wire form is the same.
Ref<NetMsg> Build(const char* path, std::initializer_list<std::pair<const char*, int32_t>> pairs, CallbackDelegate onSuccess,
                  CallbackDelegate onError)
{
    Ref<NetMsgBuilder> builder = NetMsg::Post(String(path));
    for (const auto& [key, value] : pairs)
        builder = builder->Param(String(key), value);
    return builder->OnSuccess(std::move(onSuccess))->OnError(std::move(onError))->Send();
}
}

Ref<NetMsg> CrewMessages::SetFavorite(int32_t crewId, bool favorite, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return Post(Request::kFavoritePath, std::move(onSuccess), std::move(onError),
                {{Request::kCrewIdKey, std::to_string(crewId)}, {Request::kFavoriteKey, favorite ? Request::kTrue : Request::kFalse}});
}

Ref<NetMsg> CrewMessages::RankUp(int32_t crewId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return Post(Request::kRankUpPath, std::move(onSuccess), std::move(onError), {{Protocol::Crew::kId, std::to_string(crewId)}});
}

Ref<NetMsg> CrewMessages::Sell(int32_t crewId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return Post(Request::kSellPath, std::move(onSuccess), std::move(onError), {{Protocol::Crew::kId, std::to_string(crewId)}});
}

Ref<NetMsg> CrewMessages::BuyBack(int32_t crewId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return Post(Request::kBuyBackPath, std::move(onSuccess), std::move(onError), {{Protocol::Crew::kId, std::to_string(crewId)}});
}

Ref<NetMsg> CrewMessages::PurchaseCrewLimitIncrease(CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return Post(Request::kCrewLimitPath, std::move(onSuccess), std::move(onError));
}

Ref<NetMsg> CrewMessages::UseExperienceTraining(int32_t crewId, int32_t itemId, int32_t quantity, CallbackDelegate onSuccess,
                                                CallbackDelegate onError)
{
    return Post(Request::kExperienceTrainingPath, std::move(onSuccess), std::move(onError),
                {{Request::kCrewIdKey, std::to_string(crewId)},
                 {Request::kItemIdKey, std::to_string(itemId)},
                 {Protocol::Items::kQuantity, std::to_string(quantity)}});
}

Ref<NetMsg> CrewMessages::Fuse(int32_t crewId, int32_t partnerId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return Post(Request::kFusePath, std::move(onSuccess), std::move(onError),
                {{Protocol::Crew::kId, std::to_string(crewId)}, {Request::kPartnerKey, std::to_string(partnerId)}});
}

Ref<NetMsg> CrewMessages::FuseWithHonorableCitations(int32_t crewId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return Post(Request::kFuseWithItemPath, std::move(onSuccess), std::move(onError), {{Protocol::Crew::kId, std::to_string(crewId)}});
}

Ref<NetMsg> CrewMessages::RemoveAllNPECrew(CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return Post(Request::kRemoveTutorialCrewPath, std::move(onSuccess), std::move(onError));
}

Ref<NetMsg> CrewMessages::BorrowableCrew(CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return NetMsg::Get(String(Request::kBorrowablePath), std::move(onSuccess), std::move(onError), Kvp({}));
}

Ref<NetMsg> CrewMessages::Share(int32_t crewId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return Build(Request::kSharePath, {{Protocol::Crew::kId, crewId}}, std::move(onSuccess), std::move(onError));
}

Ref<NetMsg> CrewMessages::Share(int32_t crewId, int32_t previousCrewId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return Build(Request::kSharePath, {{Protocol::Crew::kId, crewId}, {Request::kReplacedCrewKey, previousCrewId}}, std::move(onSuccess),
                 std::move(onError));
}

Ref<NetMsg> CrewMessages::Unshare(int32_t crewId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return Build(Request::kUnsharePath, {{Protocol::Crew::kId, crewId}}, std::move(onSuccess), std::move(onError));
}

void BorrowableCrewResponse::Serialize(IStreamSerializer& stream) { stream.Serialize(Request::kBorrowableCrew, crew); }

void ImmortalInfoResponse::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Protocol::ObjectType::kOwnedCrew, crew);
    stream.Serialize(Request::kCost, cost);
}

void EphemeralCrossFuseResponse::Serialize(IStreamSerializer& stream) { stream.Serialize(Request::kCrewIdKey, crewId); }

void RegisterCrewMessageClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<BorrowableCrewResponse>("", "BorrowableCrewResponse");
    image.Class<ImmortalInfoResponse>("", "ImmortalInfoResponse");
    image.Class<EphemeralCrossFuseResponse>("", "EphemeralCrossFuseResponse").Field("crewId", &EphemeralCrossFuseResponse::crewId);
}
}
