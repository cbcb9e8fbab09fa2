#pragma once
// The server object classes of this folder, as minimal records: the id and the type name, until
// their features give them their members.

#include "game/core/serialize/StreamSerializer.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

namespace Game
{
class Account : public RootObject
{
    KORVO_SCRIPT_CLASS(Account, RootObject)
public:
    int32_t vipLevel;

    ScriptRuntime::String GetObjectTypeName() override;
    void Serialize(IStreamSerializer& stream) override;

    // Raised after each load of an account.
    static ScriptRuntime::Delegate<void()>& OnLoaded();
};

class Character : public RootObject
{
    KORVO_SCRIPT_CLASS(Character, RootObject)
public:
    ScriptRuntime::String GetObjectTypeName() override;
    void Serialize(IStreamSerializer& stream) override;
};

void RegisterPlayerClasses(ScriptRuntime::ImageBuilder& image);
}
