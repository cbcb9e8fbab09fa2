#pragma once
// The launch and maintenance message: a small JSON document beside the game's content, fetched
// before the login scene may activate, within a real-time limit. It holds messages by language key,
// limited to a list of environment names.
//
// A document that is not a JSON object, or a reply that never came, leaves the status as it was;
// each fetch loads in the replacing mode, so a member of the new document replaces the earlier
// one whole and a member it lacks keeps the earlier one.

#include "game/core/serialize/StreamSerializer.h"

#include "Runtime/ScriptApi/WWW.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

namespace Game
{
class ServerLaunchMessage final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(ServerLaunchMessage, ScriptingObject)
public:
    ScriptRuntime::String title;
    ScriptRuntime::String message;
    void Serialize(IStreamSerializer& stream) override;
};

class ServerLaunchMessageStatus final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(ServerLaunchMessageStatus, ScriptingObject)
public:
    using String = ScriptRuntime::String;
    ScriptRuntime::Ref<ScriptRuntime::Dictionary<String, ScriptRuntime::Ref<ServerLaunchMessage>>> messages;
    ScriptRuntime::Ref<ScriptRuntime::List<String>> environments;

    void Init();
    static ScriptRuntime::Ref<ServerLaunchMessageStatus> New() { return ScriptRuntime::New<ServerLaunchMessageStatus>(); }
    void Serialize(IStreamSerializer& stream) override;

    // The document variant of the running platform (codes 8, 11 and 17); null for any other.
    static String GetMessagePlatform();
    static String PlatformNameOf(int32_t platformCode);
    // The address of one fetch: the configured base, "-" and the platform (nothing for null), and
    // a fresh random non-negative 31-bit number.
    static String MessageAddress(String platform);
    static ScriptRuntime::Ref<ReravUveruv::WWW> StartRequest(String platform);
    // Loads a finished request's document (replacing mode); false when it is not an object or
    // the request is not done.
    bool ProcessRequest(const ScriptRuntime::Ref<ReravUveruv::WWW>& request);
    // Loads a document's bytes as a finished request's (the parser's input, for the fuzz target).
    bool ProcessDocument(const ScriptRuntime::Ref<ScriptRuntime::Array<uint8_t>>& bytes);
    // Fetches with the real-time limit, then processes what came once.
    ScriptRuntime::IEnumeratorRef RequestMessageDataAsCoroutine(String platform);

    // By the account's language, else the system language's name in lower case.
    ScriptRuntime::Ref<ServerLaunchMessage> GetMessage();
    // In the configured environment.
    ScriptRuntime::Ref<ServerLaunchMessage> GetMessage(String language);
    ScriptRuntime::Ref<ServerLaunchMessage> GetMessage(String language, String environment);
    // The language key GetMessage() uses.
    static String MessageLanguage();
};

void RegisterLaunchMessageClasses(ScriptRuntime::ImageBuilder& image);
}
