#pragma once
// The server object classes of this folder, as minimal records: the id and the type name, until
// their features give them their members.

#include "game/core/serialize/StreamSerializer.h"

namespace Game
{
class Voyage : public RootObject
{
    KORVO_SCRIPT_CLASS(Voyage, RootObject)
public:
    ScriptRuntime::String GetObjectTypeName() override;
    void Serialize(IStreamSerializer& stream) override;
};

class VoyageDescription : public RootObject
{
    KORVO_SCRIPT_CLASS(VoyageDescription, RootObject)
public:
    ScriptRuntime::String GetObjectTypeName() override;
    void Serialize(IStreamSerializer& stream) override;
};

void RegisterVoyagesClasses(ScriptRuntime::ImageBuilder& image);
}
