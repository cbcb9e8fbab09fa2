#pragma once
// The crew requests, and the small answers callers read out of a response. Each operation only
// builds the request; the answer changes the crew objects before the caller's success callback.

#include "game/core/net/NetMsg.h"
#include "game/features/crew/CrewRecords.h"

namespace Game
{
class Cost;

class CrewMessages
{
public:
    static Ref<NetMsg> SetFavorite(int32_t crewId, bool favorite, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> RankUp(int32_t crewId, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> Sell(int32_t crewId, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> BuyBack(int32_t crewId, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> PurchaseCrewLimitIncrease(CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> UseExperienceTraining(int32_t crewId, int32_t itemId, int32_t quantity, CallbackDelegate onSuccess,
                                             CallbackDelegate onError);
    // crewId is promoted, partnerId consumed.
    static Ref<NetMsg> Fuse(int32_t crewId, int32_t partnerId, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> FuseWithHonorableCitations(int32_t crewId, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> RemoveAllNPECrew(CallbackDelegate onSuccess, CallbackDelegate onError);
    // GET; the answer is a BorrowableCrewResponse.
    static Ref<NetMsg> BorrowableCrew(CallbackDelegate onSuccess, CallbackDelegate onError);
    // Through the request builder; previousCrewId 0 when nothing was shared.
    static Ref<NetMsg> Share(int32_t crewId, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> Share(int32_t crewId, int32_t previousCrewId, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> Unshare(int32_t crewId, CallbackDelegate onSuccess, CallbackDelegate onError);
};

// Other players' crew that can be borrowed.
KORVO_DATA_RECORD(BorrowableCrewResponse)
    Ref<ScriptRuntime::Array<Ref<UnownedCrew>>> crew;
};

// A dismissed immortal and the price of restoring it.
KORVO_DATA_RECORD(ImmortalInfoResponse)
    Ref<UnownedCrew> crew; // under the owned crew's type name
    Ref<Cost> cost;
};

// The crew member a cross fusion produced.
KORVO_DATA_RECORD(EphemeralCrossFuseResponse)
    int32_t crewId;
};

void RegisterCrewMessageClasses(ScriptRuntime::ImageBuilder& image);
}
