#pragma once
// The server object classes of this folder.

#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/util/ImageRef.h"

namespace Game
{
// A faction with the player's standing.
class Faction : public RootObject
{
    KORVO_SCRIPT_CLASS(Faction, RootObject)
public:
    ScriptRuntime::String name;
    int32_t reputation;
    ScriptRuntime::String homeSystem;
    int32_t shuttleTokenArchetypeId;
    ScriptRuntime::Ref<ImageRef> icon;
    bool shuttlesUnlocked;
    bool storeUnlocked; // turning on during a load: the captain's faction toast

    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kFaction); }
    void Serialize(IStreamSerializer& stream) override;
};

void RegisterFactionsClasses(ScriptRuntime::ImageBuilder& image);
}
