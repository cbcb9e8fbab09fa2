#pragma once
// The signed-in account and the captain, holding only their id and type name for now (the account
// also its VIP level and its player environment); the account announces each load.

#include "game/core/config/PlayerEnvironment.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/StreamSerializer.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

namespace Game
{
class Account : public RootObject
{
    KORVO_SCRIPT_CLASS(Account, RootObject)
public:
    int32_t vipLevel;
    ScriptRuntime::Ref<PlayerEnvironment> environment;

    void Init() { environment = PlayerEnvironment::New(); }

    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kAccount); }
    void Serialize(IStreamSerializer& stream) override;

    // Raised after each load of an account.
    static ScriptRuntime::Delegate<void()>& OnLoaded();
};

KORVO_MINIMAL_SERVER_RECORD(Character, Protocol::ObjectType::kCharacter)

void RegisterPlayerClasses(ScriptRuntime::ImageBuilder& image);
}
