#include "Runtime/Export/WWW/WWWInternalCalls.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/BaseClasses/ObjectFromCode.h"
#include "Runtime/Export/WWW/WWW.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/CachedWWW.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Zamo/ZamoCoroutine.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingEncoding.h"

#include <climits>
#include <cstring>

const char* const kWWWDisposedMessage = "WWW class has already been disposed.";

namespace
{
MemoryBufferTextureLoader s_TextureLoader = nullptr;

const char kCachedDataError[] = "WWWCached data can only be accessed using the assetBundle property!";

// The engine request of a live script WWW.
::WWW& Request(ScriptingObject* self)
{
    ::WWW* request = ScriptingObjectWithIntPtrField<::WWW>(self).GetPtrUnchecked();
    if (request == nullptr)
        Scripting::RaiseNullException("%s", kWWWDisposedMessage);
    return *request;
}

ScriptingString* NewString(const char* text)
{
    return text != nullptr ? scripting_string_new(text, std::strlen(text)) : nullptr;
}

ScriptingString* NewString(const std::string& text)
{
    return scripting_string_new(text.data(), text.size());
}
}

void SetMemoryBufferTextureLoader(MemoryBufferTextureLoader loader)
{
    s_TextureLoader = loader;
}

namespace ReravUveruv
{
void WWW_CUSTOM_InitWWW(ScriptingObject* self, ScriptingString* url, ScriptingArray* postData, ScriptingArray* iHeaders)
{
    const ScriptingObjectWithIntPtrField<::WWW> field(self);
    if (self == nullptr)
        Scripting::RaiseNullException("%s", kWWWDisposedMessage);
    // Pairs (0,1), (2,3) ... while the pair's first index is below length - 1: an odd last element
    // is ignored, a later pair replaces an earlier one of the same name.
    ::WWW::WWWHeaders headers;
    if (iHeaders != nullptr)
    {
        auto* flat = static_cast<ScriptRuntime::Array<ScriptRuntime::String>*>(iHeaders);
        const size_t length = flat->GetLength();
        for (size_t i = 0; i + 1 < length; i += 2)
        {
            const ScriptRuntime::String& name = (*flat)[i];
            if (name.IsNull())
                continue;
            headers[name.ToUTF8()] = (*flat)[i + 1].ToUTF8();
        }
    }
    const char* body = nullptr;
    int bodyLength = 0;
    if (postData != nullptr)
    {
        if (postData->GetLength() > size_t(INT_MAX))
            Scripting::RaiseArgumentException("The request body is larger than %d bytes.", INT_MAX);
        body = static_cast<const char*>(postData->GetElements());
        bodyLength = int(postData->GetLength());
    }
    const ICallString text(url);
    field.SetPtr(::WWW::Create(url != nullptr ? text.c_str() : nullptr, body, bodyLength, headers, true, false,
                               ::Hash128(), 0));
}

void WWW_CUSTOM_INTERNAL_CALL_WWW(ScriptingObject* self, ScriptingString* url, Hash128& hash, uint32_t crc)
{
    const ScriptingObjectWithIntPtrField<::WWW> field(self);
    if (self == nullptr)
        Scripting::RaiseNullException("%s", kWWWDisposedMessage);
    ::Hash128 version;
    static_assert(sizeof(version.hashData) == sizeof(hash));
    std::memcpy(version.hashData.bytes, &hash, sizeof(hash));
    const ICallString text(url);
    field.SetPtr(new WWWCached(text.c_str(), version, crc));
}

void WWW_CUSTOM_DestroyWWW(ScriptingObject* self, ScriptingBool cancel)
{
    ::WWW* request = ScriptingObjectWithIntPtrField<::WWW>(self).Release();
    if (request == nullptr)
        return;
    if (FromScriptingBool(cancel))
        request->Cancel();
    request->Release();
}

void WWW_CUSTOM_BlockUntilDone(ScriptingObject* self)
{
    Request(self).BlockUntilDone();
}

ScriptingBool WWW_Get_Custom_PropIsDone(ScriptingObject* self)
{
    return ToScriptingBool(Request(self).IsDone());
}

float WWW_Get_Custom_PropProgress(ScriptingObject* self)
{
    return Request(self).GetProgress();
}

int32_t WWW_Get_Custom_PropBytesDownloaded(ScriptingObject* self)
{
    return int32_t(Request(self).GetSize());
}

int32_t WWW_Get_Custom_PropSize(ScriptingObject* self)
{
    ::WWW& request = Request(self);
    return request.HasDownloadedOrMayBlock() ? int32_t(request.GetSize()) : 0;
}

ScriptingString* WWW_Get_Custom_PropUrl(ScriptingObject* self)
{
    return NewString(Request(self).GetUrl());
}

ScriptingString* WWW_Get_Custom_PropError(ScriptingObject* self)
{
    return NewString(Request(self).GetError());
}

ScriptingString* WWW_Get_Custom_PropResponseHeadersString(ScriptingObject* self)
{
    return NewString(Request(self).GetResponseHeaders());
}

ScriptingArray* WWW_Get_Custom_PropBytes(ScriptingObject* self)
{
    ::WWW& request = Request(self);
    if (request.GetType() == 2)
    {
        ErrorString(kCachedDataError);
        return nullptr;
    }
    if (request.GetSecurityPolicy() != 1)
        Scripting::RaiseSecurityException("No valid crossdomain policy available to allow access");
    // The connection thread appends to the body until it publishes the complete flag, also after an
    // error status has set the error text: the body is copied only once the flag is seen.
    if (!request.HasDownloadedOrMayBlock())
        return ScriptRuntime::NewByteArray(nullptr, 0).Get();
    const uint8_t* data = request.GetData();
    return ScriptRuntime::NewByteArray(data, data != nullptr ? request.GetSize() : 0).Get();
}

ScriptingObject* WWW_CUSTOM_GetTexture(ScriptingObject* self, ScriptingBool markNonReadable)
{
    ::WWW& request = Request(self);
    if (request.GetType() == 2)
    {
        ErrorString(kCachedDataError);
        return nullptr;
    }
    ::Texture2D* texture = CreateObjectFromCode<::Texture2D>();
    if (texture == nullptr)
        return nullptr;
    if (request.HasDownloadedOrMayBlock() && s_TextureLoader != nullptr)
    {
        const uint8_t* data = request.GetData();
        s_TextureLoader(*texture, data, data != nullptr ? request.GetSize() : 0, 0, FromScriptingBool(markNonReadable));
    }
    return Scripting::ScriptingWrapperFor(texture);
}

ScriptingObject* WWW_Get_Custom_PropAssetBundle(ScriptingObject* self)
{
    ::AssetBundle* bundle = ExtractAssetBundle(Request(self));
    return bundle != nullptr ? Scripting::ScriptingWrapperFor(bundle) : nullptr;
}
}

// [SECTION] Coroutines

namespace
{
bool IsScriptWebRequest(ScriptingObject* object, bool* hasRequest)
{
    auto* www = dynamic_cast<ReravUveruv::WWW*>(object);
    if (www != nullptr)
        *hasRequest = www->m_Ptr != nullptr;
    return www != nullptr;
}

void CallWhenScriptWebRequestDone(ScriptingObject* request, void (*callback)(Object*, void*), Object* behaviour,
                                  void* userData, void (*cleanup)(void*))
{
    static_cast<::WWW*>(static_cast<ReravUveruv::WWW*>(request)->m_Ptr)
        ->CallWhenDone(callback, behaviour, userData, cleanup);
}

void CancelScriptWebRequestWaits(Object* behaviour)
{
    if (DelayedCallManager* delayed = GetDelayedCallManagerPtr())
        delayed->CancelCallDelayed(PPtr<Object>(behaviour), &WWWDelayCall::Callback, nullptr, nullptr);
}
}

void InstallWWWCoroutineHooks()
{
    CoroutineWebRequestHooks hooks;
    hooks.isWebRequest = &IsScriptWebRequest;
    hooks.callWhenDone = &CallWhenScriptWebRequestDone;
    hooks.cancelAll = &CancelScriptWebRequestWaits;
    SetCoroutineWebRequestHooks(hooks);
}
