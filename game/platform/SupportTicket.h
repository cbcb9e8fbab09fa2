#pragma once
// Support tickets to the help desk's REST interface: the locale list fetched once per process,
// and a ticket built from the player's e-mail address, subject and text, posted as JSON with basic
// authentication. The addresses and the credential suffix come from the local configuration only;
// without a suffix, or with a ticket address that is not HTTPS (plain http only to a loopback
// host), nothing is sent and the result is false with the reason. The credential and the header
// are never logged.

#include "game/core/serialize/StreamSerializer.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/WWW.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <map>
#include <string>
#include <string_view>

namespace Game
{
// The ticket's parts, in the help desk's request form.
namespace ZenDesk
{
class CustomField final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(CustomField, ScriptingObject)
public:
    ScriptRuntime::String id;
    ScriptRuntime::String value;
    static ScriptRuntime::Ref<CustomField> New(ScriptRuntime::String id, ScriptRuntime::String value);
    void Serialize(IStreamSerializer& stream) override;
};

class Comment final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(Comment, ScriptingObject)
public:
    ScriptRuntime::String body;
    void Serialize(IStreamSerializer& stream) override;
};

class Requester final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(Requester, ScriptingObject)
public:
    ScriptRuntime::String locale_id;
    ScriptRuntime::String name;
    ScriptRuntime::String email;
    void Init(); // the default locale id
    void Serialize(IStreamSerializer& stream) override;
};

class Request final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(Request, ScriptingObject)
public:
    ScriptRuntime::String type;
    ScriptRuntime::String priority;
    ScriptRuntime::String subject;
    ScriptRuntime::Ref<Requester> requester;
    ScriptRuntime::Ref<Comment> comment;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<CustomField>>> custom_fields;
    void Init(); // the two fixed texts
    void Serialize(IStreamSerializer& stream) override;
};
}

class ZenDeskTicket final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(ZenDeskTicket, ScriptingObject)
public:
    using Completion = ScriptRuntime::Delegate<void()>;
    using SentHandler = ScriptRuntime::Delegate<void(bool, ScriptRuntime::String)>;

    ScriptRuntime::Ref<ZenDesk::Request> request;
    void Serialize(IStreamSerializer& stream) override;

    // Fetches the locales unless they are already known (then the completion is not called).
    static void Init(ScriptRuntime::Ref<ReravUveruv::ViroZizuvadez> host, Completion onComplete = Completion());
    static ScriptRuntime::IEnumeratorRef WaitForLocales(ScriptRuntime::Ref<ReravUveruv::WWW> request, Completion onComplete);
    static ScriptRuntime::Ref<ZenDeskTicket> CreateTicket(ScriptRuntime::String email, ScriptRuntime::String subject,
                                                          ScriptRuntime::String body);
    static void SendTicket(ScriptRuntime::String email, ScriptRuntime::String subject, ScriptRuntime::String body,
                           ScriptRuntime::Ref<ReravUveruv::ViroZizuvadez> host, SentHandler onSent);
    static ScriptRuntime::IEnumeratorRef WaitForResponse(ScriptRuntime::Ref<ReravUveruv::WWW> request, SentHandler onSent);

    // The locale list's text read into the map; a text that is no object of the list's form leaves
    // the map as it was.
    static void LoadLocales(std::string_view json);
    static const std::map<std::string, std::string>& Locales();
    // The ticket's JSON text.
    static std::string ToJson(const ScriptRuntime::Ref<ZenDeskTicket>& ticket);
    // "Basic " and the Base64 of the ASCII bytes of e-mail and suffix (other characters as '?').
    static std::string AuthorizationValue(const ScriptRuntime::String& email, const std::string& suffix);
    // https://, or http:// to 127.0.0.1, ::1 or localhost.
    static bool IsAcceptableTicketAddress(std::string_view address);
};

void RegisterSupportTicketClasses(ScriptRuntime::ImageBuilder& image);
}
