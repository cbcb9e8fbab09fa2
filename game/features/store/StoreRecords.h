#pragma once
// The server object classes of this folder, as minimal records: the id and the type name, until
// their features give them their members.

#include "game/core/serialize/StreamSerializer.h"

namespace Game
{
class DailyActivity : public RootObject
{
    KORVO_SCRIPT_CLASS(DailyActivity, RootObject)
public:
    ScriptRuntime::String GetObjectTypeName() override;
    void Serialize(IStreamSerializer& stream) override;
};

void RegisterStoreClasses(ScriptRuntime::ImageBuilder& image);
}
