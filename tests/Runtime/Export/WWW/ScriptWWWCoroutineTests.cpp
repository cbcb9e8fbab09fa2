// A game script's coroutine yielding the script WWW through the real player loop and the loopback
// server, and the texture property over the image decoder it is given.

#include "tests/Runtime/Export/WWW/ScriptWWWTestSupport.h"
#include "tests/Shared/HeadlessFrameLoop.h"

#include "PlatformDependent/CommonWebPlugin/KorvoWebStream.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Zamo/ViroZizuvadez.h"
#include "Runtime/Zamo/ZamoScript.h"
#include "Runtime/Export/WWW/WWWInternalCalls.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/SceneManager/EngineCore.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Zamo/ZamoScriptCache.h"
#include "tests/Classes/WebConnection/LoopbackServer.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

void RegisterAllInternalCalls();

using namespace scriptwww;
using ReravUveruv::IEnumeratorRef;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptWWW = ReravUveruv::WWW;

namespace
{
// What the coroutine saw when it resumed.
struct Seen
{
    int resumedInFrame = -1;
    std::string text, bytes, error, status;
};
Seen g_Seen;
int g_Frame = 0;

class Fetcher : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(Fetcher, ReravUveruv::ViroZizuvadez)
public:
    Ref<ScriptWWW> request;

    IEnumeratorRef Fetch(String url, bool disposeFirst);
};

KORVO_COROUTINE IEnumeratorRef Fetcher::Fetch(String url, bool disposeFirst)
{
    Ref<ScriptWWW> www = ScriptWWW::New(url);
    request = www;
    if (disposeFirst)
        www->Dispose();
    co_yield www;
    g_Seen.resumedInFrame = g_Frame;
    g_Seen.text = Utf8(www->get_text());
    g_Seen.bytes = AsString(www->get_bytes());
    g_Seen.error = Utf8(www->get_error());
    String status;
    g_Seen.status = www->get_responseHeaders()->TryGetValue(String("status"), status) ? Utf8(status) : "<none>";
}

void RegisterFetcherClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Fetcher>("", "Fetcher").Field("request", &Fetcher::request);
}

void InitializeWorld()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    Object::StaticInitialize();
    RegisterObjectModelClasses();
    RegisterClass_Transform();
    RegisterClass_TimeManager();
    RegisterClass_Behaviour();
    RegisterClass_DelayedCallManager();
    RegisterClass_TextAsset();
    RegisterClass_ZamoScript();
    RegisterClass_ZamoManager();
    RegisterClass_ViroZizuvadez();
    RegisterClass_Texture();
    RegisterClass_Texture2D();
    RegisterClassTableStandIns();
    InitializeRegisteredClasses();
    ReravUveruv::RegisterScriptApiClasses();
    ScriptRuntime::RegisterImage("FetcherGame.dll", &RegisterFetcherClasses);
    Scripting::InstallObjectScriptingHooks();
}

class ScriptWWWCoroutineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeWorld();
        RegisterAllInternalCalls();
        KorvoWebStream::InitializeKorvoWebStreams();
        loop = new HeadlessFrameLoop();
        g_Seen = Seen();
        g_Frame = 0;
        go = ProduceObject<Korvo::GameObject>();
        go->SetName("Client");
        go->AddComponentInternal(ProduceObject<Transform>());
        go->Activate();
        std::string error;
        behaviour = static_cast<::ViroZizuvadez*>(
            AddComponent(*go, kScriptBehaviourClassID, ScriptRuntime::ClassOf<Fetcher>(), &error));
        ASSERT_NE(behaviour, nullptr) << error;
        script = static_cast<Fetcher*>(behaviour->GetInstance());
        Frame();
    }
    void TearDown() override
    {
        script = nullptr;
        DestroyObjectHighLevel(go);
        ScriptRuntime::SafePoint();
        delete loop;
        KorvoWebStream::CleanupKorvoWebStreams();
        EXPECT_EQ(0u, GetRegisteredScriptCacheCount());
        EXPECT_EQ(0, ScriptRuntime::ResetForTests()) << "script objects left alive";
    }
    void Frame()
    {
        ++g_Frame;
        loop->Frame();
    }
    static LoopbackServer& Server() { return LoopbackServer::Shared(); }
    template <class Predicate>
    static bool WaitFor(Predicate predicate)
    {
        for (int i = 0; i < 20000 && !predicate(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return predicate();
    }
    ::WWW* Engine() const { return static_cast<::WWW*>(script->request->m_Ptr); }

    HeadlessFrameLoop* loop = nullptr;
    Korvo::GameObject* go = nullptr;
    ::ViroZizuvadez* behaviour = nullptr;
    Fetcher* script = nullptr;
};

// The fake image decoder: what it was given.
struct Decoded
{
    int calls = 0;
    ::Texture2D* texture = nullptr;
    std::string bytes;
    int compression = -1;
    bool nonReadable = true;
};
Decoded g_Decoded;
bool FakeDecode(::Texture2D& texture, const uint8_t* bytes, size_t length, int compression, bool markNonReadable)
{
    ++g_Decoded.calls;
    g_Decoded.texture = &texture;
    g_Decoded.bytes.assign(reinterpret_cast<const char*>(bytes), length);
    g_Decoded.compression = compression;
    g_Decoded.nonReadable = markNonReadable;
    return true;
}
} // namespace

TEST_F(ScriptWWWCoroutineTest, AYieldedWWWResumesInTheFirstFrameAfterItIsDone)
{
    script->StartCoroutine(script->Fetch(String(Server().HttpURL("/held")), false));
    ASSERT_TRUE(script->request);
    for (int i = 0; i < 5; ++i)
    {
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(g_Seen.resumedInFrame, -1) << "still waiting for the body";
    EXPECT_EQ(Engine()->GetRefCount(), 2) << "the script's reference and the wait's";
    Server().ReleaseHeld();
    ASSERT_TRUE(WaitFor([&] { return Engine()->IsDone(); }));
    const int doneBefore = g_Frame;
    Frame();
    EXPECT_EQ(g_Seen.resumedInFrame, doneBefore + 1);
    EXPECT_EQ(g_Seen.text, "tickticktickticktick");
    EXPECT_EQ(g_Seen.bytes, "tickticktickticktick");
    EXPECT_EQ(g_Seen.error, "<null>");
    EXPECT_EQ(g_Seen.status, "HTTP/1.1 200 OK");
    EXPECT_EQ(Engine()->GetRefCount(), 1) << "the wait let its reference go";
}

TEST_F(ScriptWWWCoroutineTest, AnErrorResponseResumesWithItsErrorAndBody)
{
    script->StartCoroutine(script->Fetch(String(Server().HttpURL("/status/503")), false));
    ASSERT_TRUE(WaitFor([&] { return Engine()->IsDone(); }));
    Frame();
    EXPECT_NE(g_Seen.resumedInFrame, -1);
    EXPECT_EQ(g_Seen.error, "Service Unavailable");
    EXPECT_EQ(g_Seen.bytes, "status 503");
    EXPECT_EQ(g_Seen.status, "HTTP/1.1 503 Service Unavailable");
}

TEST_F(ScriptWWWCoroutineTest, ADisposedWWWIsNeverWaitedForAndStoppingDropsTheWait)
{
    script->StartCoroutine(script->Fetch(String(Server().HttpURL("/hello")), true));
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(g_Seen.resumedInFrame, -1);

    script->StartCoroutine(script->Fetch(String(Server().HttpURL("/held")), false));
    Frame();
    EXPECT_EQ(Engine()->GetRefCount(), 2);
    script->StopAllCoroutines();
    EXPECT_EQ(Engine()->GetRefCount(), 1) << "the cancelled wait released the request";
    Server().ReleaseHeld();
    ASSERT_TRUE(WaitFor([&] { return Engine()->IsDone(); }));
    Frame();
    Frame();
    EXPECT_EQ(g_Seen.resumedInFrame, -1);
}

TEST_F(ScriptWWWCoroutineTest, TheTextureLoadsACompleteBodyThroughTheImageDecoder)
{
    Scripting::SetClassIDToScriptingClassLookup([](int classID) -> ScriptingClass* {
        return classID == ::Texture2D::GetClassIDStatic() ? ScriptRuntime::ClassOf<ReravUveruv::Texture2D>() : nullptr;
    });
    SetMemoryBufferTextureLoader(&FakeDecode);
    g_Decoded = Decoded();
    FakeRequest* request = new FakeRequest;
    request->body = std::string("\x89PNG\r\n\x1A\n", 8) + "pixels";
    Ref<ScriptWWW> www = Bind(request);

    // Before the body is complete: a texture with its placeholder, nothing decoded.
    Ref<ReravUveruv::Texture2D> placeholder = www->get_texture();
    ASSERT_TRUE(placeholder);
    EXPECT_NE(dynamic_cast<::Texture2D*>(static_cast<Object*>(Scripting::GetCachedPtrFromScriptingWrapper(placeholder.Get()))),
              nullptr);
    EXPECT_EQ(g_Decoded.calls, 0);
    EXPECT_EQ(request->readsBeforeComplete, 0);

    request->complete = true;
    Ref<ReravUveruv::Texture2D> texture = www->get_texture();
    ASSERT_TRUE(texture);
    ::Texture2D* native = static_cast<::Texture2D*>(static_cast<Object*>(Scripting::GetCachedPtrFromScriptingWrapper(texture.Get())));
    ASSERT_NE(native, nullptr);
    EXPECT_NE(texture.Get(), placeholder.Get()) << "a new texture on every read";
    EXPECT_EQ(g_Decoded.calls, 1);
    EXPECT_EQ(g_Decoded.texture, native);
    EXPECT_EQ(g_Decoded.bytes, request->body);
    EXPECT_EQ(g_Decoded.compression, 0);
    EXPECT_FALSE(g_Decoded.nonReadable) << "the property keeps the texture readable";
    ReravUveruv::WWW_CUSTOM_GetTexture(www.Get(), 1);
    EXPECT_TRUE(g_Decoded.nonReadable);

    SetMemoryBufferTextureLoader(nullptr);
    Scripting::SetClassIDToScriptingClassLookup(nullptr);
    for (const Ref<ReravUveruv::Texture2D>& made : {placeholder, texture})
        DestroyObjectHighLevel(static_cast<Object*>(Scripting::GetCachedPtrFromScriptingWrapper(made.Get())));
    DestroyObjectHighLevel(g_Decoded.texture);
}
