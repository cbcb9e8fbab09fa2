#pragma once
// The server object classes of this folder, as minimal records: the id and the type name, until
// their features give them their members.

#include "game/core/serialize/StreamSerializer.h"

namespace Game
{
class Shuttle : public RootObject
{
    KORVO_SCRIPT_CLASS(Shuttle, RootObject)
public:
    ScriptRuntime::String GetObjectTypeName() override;
    void Serialize(IStreamSerializer& stream) override;
};

class ShuttleAdventure : public RootObject
{
    KORVO_SCRIPT_CLASS(ShuttleAdventure, RootObject)
public:
    ScriptRuntime::String GetObjectTypeName() override;
    void Serialize(IStreamSerializer& stream) override;
};

void RegisterShuttlesClasses(ScriptRuntime::ImageBuilder& image);
}
