#include "game/platform/SupportTicket.h"

#include "game/platform/ConfigText.h"
#include "game/util/TextFormat.h"
#include "game/core/json/ArrayDict.h"
#include "game/core/json/JsonReader.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/PlatformServicesProtocol.h"
#include "game/core/startup/BuildVersion.h"
#include "game/ui/framework/LanguageManager.h"

#include "Platform/ScriptRuntime/ScriptingConvert.h"
#include "Platform/ScriptRuntime/ScriptingEncoding.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cctype>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Desk = Protocol::HelpDesk;

namespace
{
std::map<std::string, std::string>& LocaleMap()
{
    static std::map<std::string, std::string> s_Locales;
    return s_Locales;
}
[[maybe_unused]] const bool s_TicketReset = (ScriptRuntime::RegisterResetHook("ZenDeskTicket", [] { LocaleMap().clear(); }), true);


String DefaultLocaleId()
{
    const std::string configured = OptionalConfigText(Desk::kDefaultLocaleKey);
    return String(configured.empty() ? Desk::kDefaultLocaleId : configured);
}

String TicketText(const String& text) { return text.IsNull() ? String("") : text; }

// A number's decimal text, a text as it stands; nothing for other kinds.
bool LocaleIdText(const Json::Value& value, std::string& out)
{
    if (value.IsText())
        out = std::string(value.AsText());
    else if (value.IsNumber())
        out = std::to_string(value.NumberAsInt64());
    else
        return false;
    return true;
}


bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower((unsigned char)text[i]) != std::tolower((unsigned char)prefix[i]))
            return false;
    return true;
}
}

// [SECTION] Ticket classes
namespace ZenDesk
{
Ref<CustomField> CustomField::New(String id, String value)
{
    const Ref<CustomField> field = ScriptRuntime::New<CustomField>();
    field->id = id;
    field->value = value;
    return field;
}

void CustomField::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Desk::kFieldIdMember, id);
    stream.Serialize(Desk::kFieldValueMember, value);
}

void Comment::Serialize(IStreamSerializer& stream) { stream.Serialize(Desk::kBodyMember, body); }

void Requester::Init() { locale_id = DefaultLocaleId(); }

void Requester::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Desk::kLocaleIdField, locale_id);
    stream.Serialize(Desk::kNameMember, name);
    stream.Serialize(Desk::kEmailMember, email);
}

void Request::Init()
{
    type = String(Desk::kTypeValue);
    priority = String(Desk::kPriorityValue);
}

void Request::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Desk::kTypeMember, type);
    stream.Serialize(Desk::kPriorityMember, priority);
    stream.Serialize(Desk::kSubjectMember, subject);
    stream.Serialize(Desk::kRequesterMember, requester);
    stream.Serialize(Desk::kCommentMember, comment);
    stream.SerializeArray(Desk::kCustomFieldsMember, custom_fields);
}

}

void ZenDeskTicket::Serialize(IStreamSerializer& stream) { stream.Serialize(Desk::kRequestMember, request); }

// [SECTION] Locales
void ZenDeskTicket::Init(Ref<ReravUveruv::ViroZizuvadez> host, Completion onComplete)
{
    if (!LocaleMap().empty() || !host)
        return;
    const Ref<ReravUveruv::WWW> request = ReravUveruv::WWW::New(String(OptionalConfigText(Desk::kLocalesAddressKey)));
    host->StartCoroutine(WaitForLocales(request, onComplete));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef ZenDeskTicket::WaitForLocales(Ref<ReravUveruv::WWW> request, Completion onComplete)
{
    co_yield Ref<ScriptingObject>(request.Get());
    const String error = request->get_error();
    if (error.IsNull() || error.IsEmpty())
        LoadLocales(request->get_text().ToUTF8());
    if (onComplete)
        onComplete();
}

void ZenDeskTicket::LoadLocales(std::string_view json)
{
    const Json::Value document = Json::Read(json);
    const Json::ArrayDict* root = document.AsDict();
    const Json::Value* list = root ? root->Find(Desk::kLocalesMember) : nullptr;
    if (!list || !list->AsList())
        return;
    for (const Json::Value& element : *list->AsList())
    {
        const Json::ArrayDict* locale = element.AsDict();
        if (!locale)
            continue;
        const Json::Value* text = locale->Find(Desk::kLocaleTextMember);
        const Json::Value* id = locale->Find(Desk::kLocaleIdMember);
        std::string idText;
        if (!text || !text->IsText() || !id || !LocaleIdText(*id, idText))
            continue;
        const String localeText = text->ToString();
        if (localeText.Units().size() < 2)
            continue;
        LocaleMap()[String(std::u16string(localeText.Units().substr(0, 2))).ToUTF8()] = idText;
    }
}

const std::map<std::string, std::string>& ZenDeskTicket::Locales() { return LocaleMap(); }

// [SECTION] Tickets
Ref<ZenDeskTicket> ZenDeskTicket::CreateTicket(String email, String subject, String body)
{
    const Ref<ZenDesk::Request> request = ScriptRuntime::New<ZenDesk::Request>();
    request->subject = TicketText(subject);
    const Ref<ZenDesk::Requester> requester = ScriptRuntime::New<ZenDesk::Requester>();
    const Ref<Account> account = Account::get_Instance();
    const Ref<Character> captain = account ? account->character : nullptr;
    requester->name = captain ? TicketText(captain->displayName) : String("");
    requester->email = TicketText(email);
    std::string language = LanguageManager::MemberName(LanguageManager::get_CurrentLanguage());
    for (char& c : language)
        c = (char)std::tolower((unsigned char)c);
    const auto found = LocaleMap().find(language);
    requester->locale_id = found == LocaleMap().end() ? DefaultLocaleId() : String(found->second);
    request->requester = requester;
    const Ref<ZenDesk::Comment> comment = ScriptRuntime::New<ZenDesk::Comment>();
    comment->body = TicketText(body);
    request->comment = comment;
    request->custom_fields = ScriptRuntime::NewArray<Ref<ZenDesk::CustomField>>(3);
    (*request->custom_fields)[0] = ZenDesk::CustomField::New(String(Desk::kPlayerIdFieldId), String(std::to_string(account ? account->playerId : 0)));
    (*request->custom_fields)[1] = ZenDesk::CustomField::New(String(Desk::kPlatformFieldId), String(Desk::kPlatformFieldValue));
    (*request->custom_fields)[2] =
        ZenDesk::CustomField::New(String(Desk::kVersionFieldId), FormatText(Desk::kVersionPattern, {BuildVersion::get_ClientVersion(),
                                                                                      String(std::to_string(BuildVersion::get_BuildNumber())),
                                                                                      BuildVersion::get_Revision()}));
    const Ref<ZenDeskTicket> ticket = ScriptRuntime::New<ZenDeskTicket>();
    ticket->request = request;
    return ticket;
}

std::string ZenDeskTicket::ToJson(const Ref<ZenDeskTicket>& ticket) { return Json::Write(JsonSerializable::Serialize(ticket.Get())); }

std::string ZenDeskTicket::AuthorizationValue(const String& email, const std::string& suffix)
{
    const Ref<ScriptRuntime::Array<uint8_t>> ascii = ScriptRuntime::Encoding::get_ASCII()->GetBytes(TicketText(email));
    std::string bytes(reinterpret_cast<const char*>(ascii->begin()), ascii->GetLength());
    for (char c : suffix)
        bytes += (unsigned char)c < 0x80 ? c : '?';
    return std::string(Desk::kBasicScheme) + " " + ScriptRuntime::Base64Encode(bytes);
}

bool ZenDeskTicket::IsAcceptableTicketAddress(std::string_view address)
{
    if (StartsWithIgnoringCase(address, "https://"))
        return address.size() > 8;
    if (!StartsWithIgnoringCase(address, "http://"))
        return false;
    const std::string_view rest = address.substr(7);
    for (std::string_view host : {"127.0.0.1", "localhost", "[::1]"})
        if (StartsWithIgnoringCase(rest, host) &&
            (rest.size() == host.size() || rest[host.size()] == ':' || rest[host.size()] == '/'))
            return true;
    return false;
}

void ZenDeskTicket::SendTicket(String email, String subject, String body, Ref<ReravUveruv::ViroZizuvadez> host, SentHandler onSent)
{
    const std::string suffix = OptionalConfigText(Desk::kCredentialSuffixKey);
    const std::string address = OptionalConfigText(Desk::kTicketAddressKey);
    const char* refusal = suffix.empty()                           ? Desk::kNoCredentialError
                          : address.empty()                        ? Desk::kNoAddressError
                          : !IsAcceptableTicketAddress(address)    ? Desk::kInsecureAddressError
                                                                   : nullptr;
    if (refusal)
    {
        if (onSent)
            onSent(false, String(refusal));
        return;
    }
    if (!host)
        return;
    const std::string json = ToJson(CreateTicket(email, subject, body));
    const Ref<ReravUveruv::Headers> headers = ReravUveruv::Headers::New();
    headers->set_Item(String(Desk::kAuthorizationHeader), String(AuthorizationValue(email, suffix)));
    headers->set_Item(String(Protocol::Analytics::kContentTypeHeader), String(Protocol::Analytics::kJsonContentType));
    const Ref<ReravUveruv::Bytes> bytes = ScriptRuntime::NewArray<uint8_t>(json.size());
    std::copy(json.begin(), json.end(), reinterpret_cast<char*>(bytes->begin()));
    const Ref<ReravUveruv::WWW> request = ReravUveruv::WWW::New(String(address), bytes, headers);
    host->StartCoroutine(WaitForResponse(request, onSent));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef ZenDeskTicket::WaitForResponse(Ref<ReravUveruv::WWW> request, SentHandler onSent)
{
    co_yield Ref<ScriptingObject>(request.Get());
    const String error = request->get_error();
    if (!onSent)
        co_return;
    if (!error.IsNull() && !error.IsEmpty())
        onSent(false, error);
    else
        onSent(true, TicketText(request->get_text()));
}

void RegisterSupportTicketClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ZenDesk::CustomField>("ZenDesk", "CustomField").Field("id", &ZenDesk::CustomField::id).Field("value", &ZenDesk::CustomField::value);
    image.Class<ZenDesk::Comment>("ZenDesk", "Comment").Field("body", &ZenDesk::Comment::body);
    image.Class<ZenDesk::Requester>("ZenDesk", "Requester")
        .Field("locale_id", &ZenDesk::Requester::locale_id)
        .Field("name", &ZenDesk::Requester::name)
        .Field("email", &ZenDesk::Requester::email)
        .Constructor<&ZenDesk::Requester::Init>();
    image.Class<ZenDesk::Request>("ZenDesk", "Request")
        .Field("type", &ZenDesk::Request::type)
        .Field("priority", &ZenDesk::Request::priority)
        .Field("subject", &ZenDesk::Request::subject)
        .Field("requester", &ZenDesk::Request::requester)
        .Field("comment", &ZenDesk::Request::comment)
        .Field("custom_fields", &ZenDesk::Request::custom_fields)
        .Constructor<&ZenDesk::Request::Init>();
    image.Class<ZenDeskTicket>("", "ZenDeskTicket").Field("request", &ZenDeskTicket::request);
}
}
