#pragma once
// ConfigFromServer: the game-rules configuration the server sends, as a minimal record (its id and
// type name) until the server configuration brings its members.

#include "game/core/serialize/StreamSerializer.h"

namespace Game
{
class ConfigFromServer : public RootObject
{
    KORVO_SCRIPT_CLASS(ConfigFromServer, RootObject)
public:
    ScriptRuntime::String GetObjectTypeName() override;
    void Serialize(IStreamSerializer& stream) override;
};

void RegisterConfigClasses(ScriptRuntime::ImageBuilder& image);
}
