#pragma once
// The server object classes of this folder, as minimal records: the id and the type name, until
// their features give them their members.

#include "game/core/serialize/StreamSerializer.h"

namespace Game
{
class Dispute : public RootObject
{
    KORVO_SCRIPT_CLASS(Dispute, RootObject)
public:
    ScriptRuntime::String GetObjectTypeName() override;
    void Serialize(IStreamSerializer& stream) override;
};

class History : public RootObject
{
    KORVO_SCRIPT_CLASS(History, RootObject)
public:
    ScriptRuntime::String GetObjectTypeName() override;
    void Serialize(IStreamSerializer& stream) override;
};

class Mission : public RootObject
{
    KORVO_SCRIPT_CLASS(Mission, RootObject)
public:
    ScriptRuntime::String GetObjectTypeName() override;
    void Serialize(IStreamSerializer& stream) override;
};

class Quest : public RootObject
{
    KORVO_SCRIPT_CLASS(Quest, RootObject)
public:
    ScriptRuntime::String GetObjectTypeName() override;
    void Serialize(IStreamSerializer& stream) override;
};

void RegisterMissionsClasses(ScriptRuntime::ImageBuilder& image);
}
