#pragma once
// The script WWW tests' helpers: an engine request whose state the test sets (body, headers, the
// complete flag, type and policy; the engine request tests use it too), and a script WWW bound to
// a given engine request.

#include "Runtime/Export/WWW/WWW.h"
#include "Runtime/ScriptApi/WWW.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <string>

namespace scriptwww
{
class FakeRequest : public ::WWW
{
public:
    FakeRequest() : ::WWW(false, ::Hash128(), 0) {}

    const uint8_t* GetData() override
    {
        if (!complete)
            ++readsBeforeComplete;
        return body.empty() ? nullptr : reinterpret_cast<const uint8_t*>(body.data());
    }
    const uint8_t* GetPartialData() override { return GetData(); }
    uint32_t GetSize() override { return uint32_t(body.size()); }
    uint32_t GetPartialSize() override { return GetSize(); }
    double GetETA() override { return 0.0; }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    bool Cancel() override
    {
        ++cancels;
        done = true;
        return true;
    }
    float GetProgress() override { return complete ? 1.0f : 0.25f; }
    float GetUploadProgress() override { return 1.0f; }
    const char* GetUrl() override { return url.c_str(); }
    std::string GetResponseHeaders() override { return headers; }
    bool HasDownloadedOrMayBlock() override { return complete; }
    void BlockUntilDone() override {}
    int GetSecurityPolicy() override { return policy; }
    int GetType() override { return type; }
    bool IsDownloadingDone() override { return done || complete; }

    std::string url = "http://fake/request";
    std::string body;
    std::string headers;
    bool complete = false;
    bool done = false;
    int type = 1;
    int policy = 1;
    int cancels = 0;
    int readsBeforeComplete = 0;

protected:
    ~FakeRequest() override = default;
};

// A script WWW owning one reference to the request.
inline ScriptRuntime::Ref<ReravUveruv::WWW> Bind(::WWW* request)
{
    ScriptRuntime::Ref<ReravUveruv::WWW> www(static_cast<ReravUveruv::WWW*>(
        ScriptRuntime::AllocateObject(ScriptRuntime::ClassOf<ReravUveruv::WWW>())));
    www->m_Ptr = request;
    return www;
}

inline std::string Utf8(const ScriptRuntime::String& text)
{
    return text.IsNull() ? std::string("<null>") : text.ToUTF8();
}

inline std::string AsString(const ScriptRuntime::Ref<ReravUveruv::Bytes>& bytes)
{
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<null>");
}

// The script exception the call raises ("Type: message"), or "" when it returns.
template <class F>
std::string RaisedBy(F call)
{
    try
    {
        call();
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        return thrown.GetTypeName() + ": " + thrown.GetException()->message.ToUTF8();
    }
    return "";
}
}
