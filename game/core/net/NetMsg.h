#pragma once
// NetMsg: the one client of the game server. Requests are built (GET with a query string, POST with
// a form), sent as engine web requests from coroutines on a hidden host object that survives scene
// loads, and their responses parsed by the response parser and applied: plain data stays in the
// Response for the caller, created, updated and deleted server objects go to the registry of live
// objects by type name and id, then the queued post-actions run, then the caller's callback.
//
// Departures kept on purpose: an entry of a response that cannot be applied (an unregistered type,
// an entry that is no object, an identifier that is no integer) is skipped with an error line and
// the rest, the post-actions and the callback still run; the processing flag is cleared in every
// case. Recorded POST lines carry kCredentialMark in place of every credential field's value.

#include "game/core/json/JsonValue.h"
#include "game/core/serialize/StreamSerializer.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/WWW.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <cstdio>
#include <string>
#include <unordered_map>
#include <string_view>
#include <utility>
#include <vector>

namespace Game
{
class NetMsg;
class NetMsgResponse;
using ScriptRuntime::Array;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

// The result of one request: its engine request and the plain data objects applied, in order.
class NetMsgResponse final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(NetMsgResponse, ScriptingObject)
public:
    Ref<ReravUveruv::WWW> www;
    std::vector<Json::Value> responseData;

    static Ref<NetMsgResponse> New(Ref<ReravUveruv::WWW> www);
    void AddResponseData(const Json::Value& object);
    // The member's value in the first data object that has it; null when none has.
    Json::Value GetObjectByKey(std::string_view key) const;
    // Loads the target from every data object in order (mode 0).
    void DeserializeInto(ISerializable* target) const;
    // Loads the target from the member's value in every data object that has it as an object.
    void DeserializeInto(std::string_view key, ISerializable* target) const;
};

using CallbackDelegate = ScriptRuntime::Delegate<void(Ref<NetMsgResponse>)>;

// The host of the request coroutines; it does nothing else.
class NetMsgResponseHandler final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(NetMsgResponseHandler, ReravUveruv::ViroZizuvadez)
};

// One request before it is sent.
class NetMsgBuilder : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(NetMsgBuilder, ScriptingObject)
public:
    String path;
    String host;
    CallbackDelegate onSuccess;
    CallbackDelegate onError;
    bool useAuth;
    int32_t serial;

    virtual Ref<NetMsgBuilder> Param(String key, String value) = 0;
    virtual Ref<NetMsgBuilder> AddBinaryData(String fieldName, Ref<ReravUveruv::Bytes> contents, String mimeType);
    // Writes the request's recording line.
    virtual void LogTo(std::FILE* writer) = 0;
    virtual Ref<ReravUveruv::WWW> MakeRequest() = 0;

    Ref<NetMsgBuilder> Param(String key, int32_t value);
    // Name, value, name, value...; an odd count raises IndexOutOfRangeException at the last name.
    Ref<NetMsgBuilder> Params(Ref<Array<String>> kvp);
    Ref<NetMsgBuilder> OnSuccess(CallbackDelegate callback);
    Ref<NetMsgBuilder> OnError(CallbackDelegate callback);
    Ref<NetMsgBuilder> Host(String value);
    Ref<NetMsgBuilder> UseAuth(bool flag);
    Ref<NetMsgBuilder> SerialCounter(int32_t value);
    String BaseUrl() const;
    Ref<NetMsg> Send();

protected:
    void InitBuilder(String requestPath);
    // The address a printed or profiled line shows: never the token.
    virtual std::string PrintedUrl() const = 0;

private:
    void AddToScript();
};

class NetMsgGetBuilder final : public NetMsgBuilder
{
    KORVO_SCRIPT_CLASS(NetMsgGetBuilder, NetMsgBuilder)
public:
    struct UrlBuilder
    {
        std::string _builder;
        bool hasParams = false;
        void AddParam(String key, String value);
        std::string Build() const { return _builder; }
    };
    UrlBuilder url;

    static Ref<NetMsgGetBuilder> New(String path);
    Ref<NetMsgBuilder> Param(String key, String value) override;
    void LogTo(std::FILE* writer) override;
    Ref<ReravUveruv::WWW> MakeRequest() override;
    String FullUrl() const;

protected:
    std::string PrintedUrl() const override { return FullUrl().ToUTF8(); }
};

class NetMsgPostBuilder final : public NetMsgBuilder
{
    KORVO_SCRIPT_CLASS(NetMsgPostBuilder, NetMsgBuilder)
public:
    Ref<ReravUveruv::WWWForm> form;

    static Ref<NetMsgPostBuilder> New(String path);
    Ref<NetMsgBuilder> Param(String key, String value) override;
    Ref<NetMsgBuilder> AddBinaryData(String fieldName, Ref<ReravUveruv::Bytes> contents, String mimeType) override;
    void LogTo(std::FILE* writer) override;
    Ref<ReravUveruv::WWW> MakeRequest() override;

protected:
    std::string PrintedUrl() const override { return BaseUrl().ToUTF8(); }

private:
    struct Part
    {
        String name, value, mimeType;
        Ref<ReravUveruv::Bytes> contents; // binary parts
    };
    std::vector<Part> m_Parts; // what the form holds, for the recording
};

// The objects of one server type by id, in the order they arrived.
class LiveObjects
{
public:
    bool Contains(int32_t id) const;
    Ref<RootObject> Get(int32_t id) const;
    void Set(int32_t id, Ref<RootObject> object); // replaces in place
    void Remove(int32_t id);
    size_t Count() const { return m_Entries.size(); }
    const std::vector<std::pair<int32_t, Ref<RootObject>>>& Entries() const { return m_Entries; }

private:
    std::vector<std::pair<int32_t, Ref<RootObject>>> m_Entries; // in filing order
    std::unordered_map<int32_t, size_t> m_Positions;              // id -> index in m_Entries
};

class NetMsg final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(NetMsg, ScriptingObject)
public:
    using Response = NetMsgResponse;
    using Builder = NetMsgBuilder;
    using GetBuilder = NetMsgGetBuilder;
    using PostBuilder = NetMsgPostBuilder;
    using PostAction = ScriptRuntime::Delegate<void(Ref<NetMsgResponse>)>;
    static constexpr int32_t kPost = 1;

    Ref<ReravUveruv::WWW> www;
    CallbackDelegate onSuccess;
    CallbackDelegate onError;
    String path;
    int32_t serial;
    std::string profileKey; // the request's address without the token

    // [SECTION] Sending
    static Ref<NetMsg> Send(String path, int32_t method, CallbackDelegate onSuccess, CallbackDelegate onError,
                            Ref<Array<String>> kvp);
    static Ref<NetMsg> Get(String path, CallbackDelegate onSuccess, CallbackDelegate onError, Ref<Array<String>> kvp);
    static Ref<NetMsg> Post(String path, CallbackDelegate onSuccess, CallbackDelegate onError, Ref<Array<String>> kvp);
    static Ref<GetBuilder> Get(String path);
    static Ref<PostBuilder> Post(String path);
    static Ref<NetMsg> GetWithoutAuth(String path, CallbackDelegate onSuccess, CallbackDelegate onError,
                                      Ref<Array<String>> kvp);
    // The current access token's text, the GET requests' token parameter and the POST requests'
    // authorization: the account installs it as it loads (it sits above the requests); unset, none.
    using TokenSource = String (*)();
    static TokenSource& InstalledTokenSource();
    // The Authorization header of a token: the pattern around the Base64 of its text.
    static String AuthorizationHeader(const String& token);
    // A numbered send: a response overtaken by a later-applied one of the same path is dropped.
    static Ref<NetMsg> SendAndGetLast(String path, int32_t method, CallbackDelegate onSuccess,
                                      CallbackDelegate onError, Ref<Array<String>> kvp);
    static Ref<Builder> MakeBuilder(String path, int32_t method);
    // The name with the array suffix before each value, in order.
    static Ref<Array<String>> ArrayParam(String name, Ref<Array<int32_t>> values);
    static Ref<Array<String>> ArrayParam(String name, Ref<Array<String>> values);
    static Ref<NetMsgResponseHandler> GetResponseHandler();

    // The send coroutine.
    ScriptRuntime::IEnumeratorRef SendMessage();

    // [SECTION] Response processing and the registry
    // Installs the registration of the server object types and connects RootObject's hooks.
    static void SetObjectTypeRegistrar(void (*registrar)());
    static void InitObjectTypesIfRequired();
    template <class T>
    static void RegisterObjectType()
    {
        RegisterType(ScriptRuntime::ClassOf<T>(), ScriptRuntime::New<T>(), [] { return Ref<RootObject>(ScriptRuntime::New<T>()); });
    }
    static Ref<RootObject> NewObject(String typeName);
    static void OnObjectCreated(RootObject& object);
    static void OnObjectDeleted(RootObject& object);
    template <class T>
    static Ref<T> GetFirstAvailableInstance(String typeName)
    {
        return ReravUveruv::CastTo<T>(FirstAvailableInstance(typeName).Get());
    }
    template <class T>
    static Ref<T> GetInstanceById(int32_t id)
    {
        return ReravUveruv::CastTo<T>(InstanceById(ScriptRuntime::ClassOf<T>(), id).Get());
    }
    // The first live object filed under the type name, or null (no registration instance).
    static Ref<RootObject> FirstLiveInstance(String typeName);
    static Ref<RootObject> FirstLiveInstance(const std::string& typeName); // for hot paths: no script string
    // KeyNotFoundException while the type has no table.
    static const LiveObjects& GetObjectInstancesOfType(String typeName);
    static void ProcessResponse(const Json::Value& object, const Ref<Response>& response);
    static void ProcessListResponse(const Json::Value& list, const Ref<Response>& response);
    static void StartedProcessingResponse();
    static void AfterDeserialize(PostAction action);
    static void FinishedProcessingResponse(const Ref<Response>& response);
    static bool IsProcessingResponse();
    // Parses nothing: applies a parsed body (object, list, anything else) between Started and
    // Finished, clearing the processing flag whatever happens. A bad entry raises out of it before
    // the post-actions run.
    static void ApplyResponse(const Json::Value& parsed, const Ref<Response>& response);
    // Stops and destroys the host (requests in flight never call back) and empties the registry.
    static void Reset();

private:
    static void RegisterType(ScriptingClass* klass, Ref<RootObject> instance, Ref<RootObject> (*make)());
    static Ref<RootObject> FirstAvailableInstance(String typeName);
    static Ref<RootObject> InstanceById(ScriptingClass* klass, int32_t id);
    static void UpdateObject(const std::string& typeName, int32_t id, const Json::Value& data, int32_t mode);
    static void DeleteChildMostObject(const std::string& typeName, int32_t id, const Json::Value& data);
};

void RegisterNetClasses(ScriptRuntime::ImageBuilder& image);
}
