#include "game/core/net/NetMsg.h"

#include "game/core/account/Base64.h"
#include "game/core/config/Config.h"
#include "game/core/json/ArrayDict.h"
#include "game/core/json/ResponseParser.h"
#include "game/core/protocol/Protocol.h"
#include "game/debug/LoadProfile.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingDictionary.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <map>
#include <unordered_map>

namespace Game
{
namespace Request = Protocol::Request;
namespace Log = Protocol::Log;
using ReravUveruv::WWW;

namespace
{
struct TypeEntry
{
    ScriptingClass* klass;
    Ref<RootObject> (*make)();
};

struct NetStatics
{
    // Requests.
    Ref<NetMsgResponseHandler> responseHandler;
    int32_t nextSerial = 1;
    std::unordered_map<std::string, int32_t> lastSerialByPath;
    // The registry.
    std::map<std::string, TypeEntry> typesByName;
    std::unordered_map<ScriptingClass*, std::string> namesByType;
    std::unordered_map<std::string, LiveObjects> liveObjects;
    std::unordered_map<std::string, Ref<RootObject>> firstInstances;
    std::vector<NetMsg::PostAction> postActions;
    bool processingResponse = false;
};
NetStatics& S()
{
    static NetStatics s_Statics;
    return s_Statics;
}
void (*s_Registrar)() = nullptr;
// Everything goes with a reset of the runtime (the serials too); the registrar stays.
[[maybe_unused]] const bool s_NetReset = (ScriptRuntime::RegisterResetHook("NetMsg.statics", [] { S() = NetStatics(); }), true);

// The empty POST body: one space, so the engine sends a POST.
const uint8_t kEmptyPostBody[] = {0x20};

void LogError(const std::string& text) { ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(text).Get())); }
void LogWarning(const std::string& text) { ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String(text).Get())); }

String CurrentToken()
{
    const NetMsg::TokenSource source = NetMsg::InstalledTokenSource();
    return source ? source() : String("");
}

[[noreturn]] void RaiseUnknownType(const std::string& typeName)
{
    ScriptRuntime::ThrowCorlibException("ArgumentException", (std::string(Log::kUnknownObjectType) + typeName).c_str());
}

[[noreturn]] void RaiseEntry(const std::string& text) { ScriptRuntime::ThrowCorlibException("FormatException", text.c_str()); }

std::string Utf8(std::string_view bytes) { return std::string(bytes); }
}

// [SECTION] Response
Ref<NetMsgResponse> NetMsgResponse::New(Ref<WWW> www)
{
    Ref<NetMsgResponse> response = ScriptRuntime::New<NetMsgResponse>();
    response->www = std::move(www);
    return response;
}

void NetMsgResponse::AddResponseData(const Json::Value& object) { responseData.push_back(object); }

Json::Value NetMsgResponse::GetObjectByKey(std::string_view key) const
{
    for (const Json::Value& data : responseData)
        if (const Json::Value* v = data.AsDict() ? data.AsDict()->Find(key) : nullptr)
            return *v;
    return Json::Value();
}

void NetMsgResponse::DeserializeInto(ISerializable* target) const
{
    for (const Json::Value& data : responseData)
        JsonSerializable::Deserialize(target, data, 0);
}

void NetMsgResponse::DeserializeInto(std::string_view key, ISerializable* target) const
{
    for (const Json::Value& data : responseData)
        if (const Json::Value* v = data.AsDict() ? data.AsDict()->Find(key) : nullptr)
            if (v->IsDict())
                JsonSerializable::Deserialize(target, *v, 0);
}

// [SECTION] Builders
void NetMsgBuilder::InitBuilder(String requestPath)
{
    path = requestPath;
    host = Config::GetString(String(Protocol::ConfigKey::kGameServer));
    useAuth = true;
    serial = 0;
}

Ref<NetMsgBuilder> NetMsgBuilder::AddBinaryData(String, Ref<ReravUveruv::Bytes>, String) { return Ref<NetMsgBuilder>(this); }

Ref<NetMsgBuilder> NetMsgBuilder::Param(String key, int32_t value) { return Param(key, String(std::to_string(value))); }

Ref<NetMsgBuilder> NetMsgBuilder::Params(Ref<Array<String>> kvp)
{
    if (!kvp)
        return Ref<NetMsgBuilder>(this);
    for (size_t i = 0; i < kvp->GetLength(); i += 2)
    {
        if (i + 1 >= kvp->GetLength())
            ScriptRuntime::ThrowCorlibException("IndexOutOfRangeException", "Index was outside the bounds of the array.");
        Param((*kvp)[i], (*kvp)[i + 1]);
    }
    return Ref<NetMsgBuilder>(this);
}

Ref<NetMsgBuilder> NetMsgBuilder::OnSuccess(CallbackDelegate callback)
{
    onSuccess = callback;
    return Ref<NetMsgBuilder>(this);
}
Ref<NetMsgBuilder> NetMsgBuilder::OnError(CallbackDelegate callback)
{
    onError = callback;
    return Ref<NetMsgBuilder>(this);
}
Ref<NetMsgBuilder> NetMsgBuilder::Host(String value)
{
    host = value;
    return Ref<NetMsgBuilder>(this);
}
Ref<NetMsgBuilder> NetMsgBuilder::UseAuth(bool flag)
{
    useAuth = flag;
    return Ref<NetMsgBuilder>(this);
}
Ref<NetMsgBuilder> NetMsgBuilder::SerialCounter(int32_t value)
{
    serial = value;
    return Ref<NetMsgBuilder>(this);
}

String NetMsgBuilder::BaseUrl() const { return String(host.ToUTF8() + path.ToUTF8()); }

void NetMsgBuilder::AddToScript()
{
    if (!Config::GetBool(String(Protocol::ConfigKey::kRequestRecording)))
        return;
    const std::string file = Config::GetString(String(Protocol::ConfigKey::kRequestRecordingFile)).ToUTF8();
    std::FILE* writer = std::fopen(file.c_str(), "a");
    if (!writer)
        return;
    try
    {
        LogTo(writer);
    }
    catch (...)
    {
        std::fclose(writer);
        throw;
    }
    std::fclose(writer);
}

Ref<NetMsg> NetMsgBuilder::Send()
{
    Param(String(Request::kClientParameter), String(Request::kClientValue));
    AddToScript();
    const std::string profileKey = PrintedUrl(); // before the token
    Ref<NetMsg> message = ScriptRuntime::New<NetMsg>();
    message->www = MakeRequest();
    message->onSuccess = onSuccess;
    message->onError = onError;
    message->path = path;
    message->serial = serial;
    message->profileKey = profileKey;
    NetMsg::GetResponseHandler()->StartCoroutine(message->SendMessage());
    return message;
}

void NetMsgGetBuilder::UrlBuilder::AddParam(String key, String value)
{
    _builder += hasParams ? "&" : "?";
    _builder += key.ToUTF8();
    _builder += "=";
    _builder += WWW::EscapeURL(value).ToUTF8();
    hasParams = true;
}

Ref<NetMsgGetBuilder> NetMsgGetBuilder::New(String path)
{
    Ref<NetMsgGetBuilder> builder = ScriptRuntime::New<NetMsgGetBuilder>();
    builder->InitBuilder(path);
    return builder;
}

Ref<NetMsgBuilder> NetMsgGetBuilder::Param(String key, String value)
{
    url.AddParam(key, value);
    return Ref<NetMsgBuilder>(this);
}

String NetMsgGetBuilder::FullUrl() const { return String(BaseUrl().ToUTF8() + url.Build()); }

void NetMsgGetBuilder::LogTo(std::FILE* writer)
{
    const std::string line = FullUrl().ToUTF8() + "\n";
    std::fwrite(line.data(), 1, line.size(), writer);
}

Ref<WWW> NetMsgGetBuilder::MakeRequest()
{
    if (useAuth)
        Param(String(Request::kTokenParameter), CurrentToken());
    return WWW::New(FullUrl());
}

Ref<NetMsgPostBuilder> NetMsgPostBuilder::New(String path)
{
    Ref<NetMsgPostBuilder> builder = ScriptRuntime::New<NetMsgPostBuilder>();
    builder->InitBuilder(path);
    builder->form = ReravUveruv::WWWForm::New();
    return builder;
}

Ref<NetMsgBuilder> NetMsgPostBuilder::Param(String key, String value)
{
    form->AddField(key, value);
    m_Parts.push_back(Part{key, value, String(), nullptr});
    return Ref<NetMsgBuilder>(this);
}

Ref<NetMsgBuilder> NetMsgPostBuilder::AddBinaryData(String fieldName, Ref<ReravUveruv::Bytes> contents, String mimeType)
{
    form->AddBinaryData(fieldName, contents, String(), mimeType);
    m_Parts.push_back(Part{fieldName, String(), mimeType, contents});
    return Ref<NetMsgBuilder>(this);
}

void NetMsgPostBuilder::LogTo(std::FILE* writer)
{
    // The same form with every credential's value replaced by the mark.
    Ref<ReravUveruv::WWWForm> recorded = ReravUveruv::WWWForm::New();
    for (const Part& part : m_Parts)
    {
        if (part.contents)
            recorded->AddBinaryData(part.name, part.contents, String(), part.mimeType);
        else
            recorded->AddField(part.name, Protocol::IsCredentialName(part.name.ToUTF8()) ? String(Request::kCredentialMark)
                                                                                         : part.value);
    }
    const std::vector<uint8_t> body = recorded->BuildBody();
    const std::string line = BaseUrl().ToUTF8() + std::string(body.begin(), body.end()) + "\n";
    std::fwrite(line.data(), 1, line.size(), writer);
}

Ref<WWW> NetMsgPostBuilder::MakeRequest()
{
    Ref<ReravUveruv::Headers> headers = form->get_headers();
    headers->set_Item(String(Request::kPostHeaderName), String(Request::kPostHeaderValue));
    if (useAuth)
        headers->set_Item(String(Request::kAuthorizationHeader), NetMsg::AuthorizationHeader(CurrentToken()));
    Ref<ReravUveruv::Bytes> body = form->get_data();
    if (!body || body->GetLength() == 0)
    {
        body = ScriptRuntime::NewArray<uint8_t>(sizeof(kEmptyPostBody));
        (*body)[0] = kEmptyPostBody[0];
    }
    return WWW::New(BaseUrl(), body, headers);
}

// [SECTION] Sending
NetMsg::TokenSource& NetMsg::InstalledTokenSource()
{
    static TokenSource source = nullptr;
    return source;
}

String NetMsg::AuthorizationHeader(const String& token)
{
    std::string header = Request::kAuthorizationPattern;
    const std::string_view hole = "{0}";
    if (const size_t at = header.find(hole); at != std::string::npos)
        header.replace(at, hole.size(), Base64::Encode(token.ToUTF8()));
    return String(header);
}

Ref<NetMsg::Builder> NetMsg::MakeBuilder(String path, int32_t method)
{
    if (method == kPost)
        return Ref<Builder>(PostBuilder::New(path).Get());
    return Ref<Builder>(GetBuilder::New(path).Get());
}

Ref<NetMsg> NetMsg::Send(String path, int32_t method, CallbackDelegate onSuccess, CallbackDelegate onError,
                         Ref<Array<String>> kvp)
{
    Ref<Builder> builder = MakeBuilder(path, method);
    builder->OnSuccess(onSuccess);
    builder->OnError(onError);
    builder->Params(kvp);
    return builder->Send();
}

Ref<NetMsg> NetMsg::Get(String path, CallbackDelegate onSuccess, CallbackDelegate onError, Ref<Array<String>> kvp)
{
    return Send(path, 0, onSuccess, onError, kvp);
}

Ref<NetMsg> NetMsg::Post(String path, CallbackDelegate onSuccess, CallbackDelegate onError, Ref<Array<String>> kvp)
{
    return Send(path, kPost, onSuccess, onError, kvp);
}

Ref<NetMsg::GetBuilder> NetMsg::Get(String path) { return GetBuilder::New(path); }
Ref<NetMsg::PostBuilder> NetMsg::Post(String path) { return PostBuilder::New(path); }

Ref<NetMsg> NetMsg::GetWithoutAuth(String path, CallbackDelegate onSuccess, CallbackDelegate onError,
                                   Ref<Array<String>> kvp)
{
    Ref<GetBuilder> builder = GetBuilder::New(path);
    builder->UseAuth(false);
    builder->OnSuccess(onSuccess);
    builder->OnError(onError);
    builder->Params(kvp);
    return builder->Send();
}

Ref<NetMsg> NetMsg::SendAndGetLast(String path, int32_t method, CallbackDelegate onSuccess, CallbackDelegate onError,
                                   Ref<Array<String>> kvp)
{
    const int32_t serial = S().nextSerial++;
    S().lastSerialByPath[path.ToUTF8()] = 0;
    Ref<Builder> builder = MakeBuilder(path, method);
    builder->OnSuccess(onSuccess);
    builder->OnError(onError);
    builder->Params(kvp);
    builder->SerialCounter(serial);
    return builder->Send();
}

Ref<Array<String>> NetMsg::ArrayParam(String name, Ref<Array<int32_t>> values)
{
    Ref<Array<String>> texts = ScriptRuntime::NewArray<String>(values ? values->GetLength() : 0);
    for (size_t i = 0; i < texts->GetLength(); ++i)
        (*texts)[i] = String(std::to_string((*values)[i]));
    return ArrayParam(name, texts);
}

Ref<Array<String>> NetMsg::ArrayParam(String name, Ref<Array<String>> values)
{
    const size_t count = values ? values->GetLength() : 0;
    Ref<Array<String>> kvp = ScriptRuntime::NewArray<String>(count * 2);
    const String key(name.ToUTF8() + Request::kArrayParameterSuffix);
    for (size_t i = 0; i < count; ++i)
    {
        (*kvp)[2 * i] = key;
        (*kvp)[2 * i + 1] = (*values)[i];
    }
    return kvp;
}

Ref<NetMsgResponseHandler> NetMsg::GetResponseHandler()
{
    Ref<NetMsgResponseHandler>& handler = S().responseHandler;
    if (!handler)
    {
        Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(String(Request::kResponseHandlerObject));
        handler = host->AddComponent<NetMsgResponseHandler>();
        ReravUveruv::Object::DontDestroyOnLoad(Ref<ReravUveruv::Object>(host.Get()));
    }
    return handler;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef NetMsg::SendMessage()
{
    if (LoadProfile::enabled)
        LoadProfile::RecordStart(profileKey);
    co_yield www;
    const String error = www->get_error();
    if (error.IsEmpty())
    {
        if (LoadProfile::enabled)
        {
            LoadProfile::RecordMiddle(profileKey);
            LoadProfile::RecordBytes(profileKey, www->get_bytesDownloaded());
        }
        // Only numbered sends keep a mark per path.
        int32_t* mark = serial != 0 ? &S().lastSerialByPath[path.ToUTF8()] : nullptr;
        const bool overtaken = mark && *mark >= serial;
        if (!overtaken)
        {
            if (serial >= 1)
                *mark = serial;
            const Json::Value parsed = Json::Deserialize(www->get_bytes());
            Ref<Response> response = Response::New(www);
            ApplyResponse(parsed, response);
            if (onSuccess)
                onSuccess(response);
        }
    }
    else if (onError)
        onError(Response::New(www));
    if (LoadProfile::enabled)
        LoadProfile::RecordEnd(profileKey);
}

// [SECTION] The registry
bool LiveObjects::Contains(int32_t id) const { return Get(id) != nullptr; }

Ref<RootObject> LiveObjects::Get(int32_t id) const
{
    const auto found = m_Positions.find(id);
    return found == m_Positions.end() ? nullptr : m_Entries[found->second].second;
}

void LiveObjects::Set(int32_t id, Ref<RootObject> object)
{
    const auto [at, added] = m_Positions.try_emplace(id, m_Entries.size());
    if (added)
        m_Entries.emplace_back(id, std::move(object));
    else
        m_Entries[at->second].second = std::move(object);
}

void LiveObjects::Remove(int32_t id)
{
    const auto found = m_Positions.find(id);
    if (found == m_Positions.end())
        return;
    const size_t position = found->second;
    m_Positions.erase(found);
    m_Entries.erase(m_Entries.begin() + std::ptrdiff_t(position));
    for (size_t i = position; i < m_Entries.size(); ++i)
        m_Positions[m_Entries[i].first] = i;
}

void NetMsg::SetObjectTypeRegistrar(void (*registrar)())
{
    s_Registrar = registrar;
    SetRootObjectRegistry(RootObjectRegistry{&NetMsg::OnObjectCreated, &NetMsg::OnObjectDeleted});
}

void NetMsg::InitObjectTypesIfRequired()
{
    if (S().typesByName.empty() && s_Registrar)
        s_Registrar();
}

void NetMsg::RegisterType(ScriptingClass* klass, Ref<RootObject> instance, Ref<RootObject> (*make)())
{
    const std::string name = instance->GetObjectTypeName().ToUTF8();
    S().typesByName[name] = TypeEntry{klass, make};
    S().namesByType[klass] = name;
    S().firstInstances[name] = instance;
}

Ref<RootObject> NetMsg::NewObject(String typeName)
{
    InitObjectTypesIfRequired();
    const std::string name = typeName.ToUTF8();
    auto first = S().firstInstances.find(name);
    if (first != S().firstInstances.end())
    {
        Ref<RootObject> instance = first->second;
        S().firstInstances.erase(first);
        return instance;
    }
    auto type = S().typesByName.find(name);
    if (type == S().typesByName.end())
        RaiseUnknownType(name);
    return type->second.make();
}

void NetMsg::OnObjectCreated(RootObject& object)
{
    InitObjectTypesIfRequired();
    S().liveObjects[object.GetObjectTypeName().ToUTF8()].Set(object.id, Ref<RootObject>(&object));
}

void NetMsg::OnObjectDeleted(RootObject& object)
{
    InitObjectTypesIfRequired();
    auto table = S().liveObjects.find(object.GetObjectTypeName().ToUTF8());
    if (table != S().liveObjects.end())
        table->second.Remove(object.id);
}

Ref<RootObject> NetMsg::FirstAvailableInstance(String typeName)
{
    InitObjectTypesIfRequired();
    const std::string name = typeName.ToUTF8();
    auto first = S().firstInstances.find(name);
    if (first != S().firstInstances.end())
        return first->second;
    auto table = S().liveObjects.find(name);
    if (table != S().liveObjects.end() && table->second.Count() > 0)
        return table->second.Entries().front().second;
    RaiseUnknownType(name);
}

Ref<RootObject> NetMsg::FirstLiveInstance(String typeName) { return FirstLiveInstance(typeName.ToUTF8()); }

Ref<RootObject> NetMsg::FirstLiveInstance(const std::string& typeName)
{
    InitObjectTypesIfRequired();
    auto table = S().liveObjects.find(typeName);
    if (table == S().liveObjects.end() || table->second.Count() == 0)
        return nullptr;
    return table->second.Entries().front().second;
}

Ref<RootObject> NetMsg::InstanceById(ScriptingClass* klass, int32_t id)
{
    InitObjectTypesIfRequired();
    auto name = S().namesByType.find(klass);
    if (name == S().namesByType.end())
        RaiseUnknownType(klass ? ScriptRuntime::FullName(klass) : std::string());
    auto table = S().liveObjects.find(name->second);
    return table == S().liveObjects.end() ? nullptr : table->second.Get(id);
}

const LiveObjects& NetMsg::GetObjectInstancesOfType(String typeName)
{
    auto table = S().liveObjects.find(typeName.ToUTF8());
    if (table == S().liveObjects.end())
    {
        const std::string text = std::string(Log::kNoTypeTable) + typeName.ToUTF8();
        ScriptRuntime::Throw(ScriptRuntime::NewException(ScriptRuntime::ClassOf<ScriptRuntime::KeyNotFoundException>(), text.c_str()));
    }
    return table->second;
}

void NetMsg::UpdateObject(const std::string& typeName, int32_t id, const Json::Value& data, int32_t mode)
{
    LiveObjects& table = S().liveObjects[typeName];
    Ref<RootObject> object = table.Get(id);
    if (!object)
    {
        object = NewObject(String(typeName));
        S().liveObjects[typeName].Set(id, object);
    }
    JsonSerializable::Deserialize(object.Get(), data, mode);
}

void NetMsg::DeleteChildMostObject(const std::string& typeName, int32_t id, const Json::Value& data)
{
    auto table = S().liveObjects.find(typeName);
    Ref<RootObject> object = table == S().liveObjects.end() ? nullptr : table->second.Get(id);
    if (!object)
    {
        std::string text = Log::kDeleteUnknownObject;
        text.replace(text.find("{0}"), 3, typeName);
        text.replace(text.find("{1}"), 3, std::to_string(id));
        LogWarning(text);
        return;
    }
    const Json::ArrayDict& members = *data.AsDict();
    if (members.get_Count() == 1 && members.KeyAt(0) == Protocol::Response::kIdMember)
    {
        object->AfterDelete();
        return;
    }
    JsonSerializable::Delete(object.Get(), data);
}

void NetMsg::ProcessResponse(const Json::Value& object, const Ref<Response>& response)
{
    const Json::ArrayDict* members = object.AsDict();
    const Json::Value* actionValue = members ? members->Find(Protocol::Response::kActionMember) : nullptr;
    if (!actionValue || !actionValue->IsText())
        return;
    const std::string_view action = actionValue->AsText();
    if (action == Protocol::Response::kPlainAction)
    {
        auto data = std::make_shared<Json::ArrayDict>();
        bool actionRemoved = false;
        for (int32_t i = 0; i < members->get_Count(); ++i)
        {
            if (!actionRemoved && members->KeyAt(i) == Protocol::Response::kActionMember)
            {
                actionRemoved = true;
                continue;
            }
            data->AddUnchecked(members->KeyNodeAt(i), members->ValueAt(i));
        }
        response->AddResponseData(Json::Value::FromDict(std::move(data)));
        return;
    }
    const bool create = action == Protocol::Response::kCreateAction;
    const bool update = action == Protocol::Response::kUpdateAction;
    const bool remove = action == Protocol::Response::kDeleteAction;
    if (!create && !update && !remove)
        return;
    for (int32_t i = 0; i < members->get_Count(); ++i)
    {
        const std::string_view typeName = members->KeyAt(i);
        if (typeName == Protocol::Response::kActionMember)
            continue;
        // A bad entry ends the response: nothing after it is applied, and the send reports no success.
        const Json::Value& data = members->ValueAt(i);
        if (!data.IsDict())
            RaiseEntry(Log::kEntryNotAnObject + Utf8(typeName));
        const Json::Value* idValue = data.AsDict()->Find(Protocol::Response::kIdMember);
        const bool integerId = idValue && idValue->IsInt64();
        if (!integerId && (remove || idValue))
            RaiseEntry(Log::kIdNotAnInteger + Utf8(typeName));
        const int32_t id = integerId ? int32_t(uint32_t(uint64_t(idValue->AsInt64()))) : 0;
        if (remove)
            DeleteChildMostObject(Utf8(typeName), id, data);
        else
            UpdateObject(Utf8(typeName), id, data, update ? 1 : 0);
    }
}

void NetMsg::ProcessListResponse(const Json::Value& list, const Ref<Response>& response)
{
    const Json::List* elements = list.AsList();
    if (!elements)
        return;
    for (const Json::Value& element : *elements)
        if (element.IsDict())
            ProcessResponse(element, response);
}

void NetMsg::StartedProcessingResponse()
{
    S().processingResponse = true;
    S().postActions.clear();
}

void NetMsg::AfterDeserialize(PostAction action)
{
    if (!S().processingResponse)
    {
        LogError(Log::kAfterDeserializeOutside);
        return;
    }
    S().postActions.push_back(std::move(action));
}

void NetMsg::FinishedProcessingResponse(const Ref<Response>& response)
{
    for (size_t i = 0; i < S().postActions.size(); ++i)
    {
        const PostAction action = S().postActions[i];
        try
        {
            action(response);
        }
        catch (const std::exception& e)
        {
            LogError(std::string(Log::kPostActionFailed) + e.what());
        }
    }
    S().processingResponse = false;
    S().postActions.clear();
}

bool NetMsg::IsProcessingResponse() { return S().processingResponse; }

void NetMsg::ApplyResponse(const Json::Value& parsed, const Ref<Response>& response)
{
    struct ClearOnExit
    {
        ~ClearOnExit()
        {
            if (S().processingResponse)
            {
                S().processingResponse = false;
                S().postActions.clear();
            }
        }
    } clear;
    StartedProcessingResponse();
    if (parsed.IsDict())
        ProcessResponse(parsed, response);
    else if (parsed.IsList())
        ProcessListResponse(parsed, response);
    FinishedProcessingResponse(response);
}

void NetMsg::Reset()
{
    NetStatics& s = S();
    if (s.responseHandler)
    {
        s.responseHandler->StopAllCoroutines();
        ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(s.responseHandler->get_gameObject().Get()));
    }
    s.responseHandler = nullptr;
    s.liveObjects.clear();
    s.typesByName.clear();
    s.namesByType.clear();
    s.firstInstances.clear();
}

void RegisterNetClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<NetMsg>("", "NetMsg").Field("www", &NetMsg::www).Field("path", &NetMsg::path).Field("serial", &NetMsg::serial);
    image.Class<NetMsgResponse>("", "Response").DeclaringType<NetMsg>().Field("www", &NetMsgResponse::www);
    image.Class<NetMsgBuilder>("", "Builder").DeclaringType<NetMsg>().TypeAttributes(kTypeAttributeAbstract);
    image.Class<NetMsgGetBuilder>("", "GetBuilder").DeclaringType<NetMsg>();
    image.Class<NetMsgPostBuilder>("", "PostBuilder").DeclaringType<NetMsg>().Field("form", &NetMsgPostBuilder::form);
    image.Class<NetMsgResponseHandler>("", "NetMsgResponseHandler");
}
}
