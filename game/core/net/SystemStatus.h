#pragma once
// The service's status document: a JSON object with a title and a message per language (members
// named by a prefix and the language code) and a language-independent title and message.
// GetSystemStatus fetches it and waits for it on the calling thread, up to 2 seconds of real time.

#include "game/core/serialize/StreamSerializer.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/WWW.h"

namespace Game
{
class SystemStatusMessage final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(SystemStatusMessage, ScriptingObject)
public:
    ScriptRuntime::String language;
    ScriptRuntime::String title;
    ScriptRuntime::String message;

    // The default language code for none.
    static ScriptRuntime::Ref<SystemStatusMessage> New(ScriptRuntime::String language);
    // The language's title and message, each falling back alone to its language-independent member.
    void Serialize(IStreamSerializer& stream) override;
};

class SystemStatus final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(SystemStatus, ReravUveruv::ViroZizuvadez)
public:
    // Made on first use, on a game object that survives scene loads; never reset.
    static ScriptRuntime::Ref<SystemStatus> get_Instance();
    // None when the document does not arrive within the wait or its body is no JSON object; a
    // request still running is left to finish on its own.
    ScriptRuntime::Ref<SystemStatusMessage> GetSystemStatus(ScriptRuntime::String language);
    // The same from a body that arrived.
    static ScriptRuntime::Ref<SystemStatusMessage> MessageFromBody(const ScriptRuntime::Ref<ReravUveruv::Bytes>& body,
                                                                   ScriptRuntime::String language);
};

void RegisterSystemStatusClasses(ScriptRuntime::ImageBuilder& image);
}
