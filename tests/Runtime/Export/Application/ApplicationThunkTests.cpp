// The thunks of SystemInfo, Profiler, Application, PlayerPrefs, Time, Cursor, TouchScreenKeyboard and
// the script log calls, called as scripts call them: through the script classes and their cells.

#include "tests/Shared/ScriptObjectApiTestSupport.h"

#include "Platform/AVFoundation/CaptureAuthorization.h"
#include "PlatformDependent/iPhonePlayer/iPhoneUserAuthorization.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "PlatformDependent/CommonApple/CrashReporter.h"
#include "PlatformDependent/CommonApple/KeyboardOnScreen.h"
#include "PlatformDependent/CommonApple/PlatformUtility.h"
#include "PlatformDependent/CommonApple/PlayerPrefs.h"
#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "Runtime/BaseClasses/Cursor.h"
#include "Runtime/Export/Application/ApplicationInternalCalls.h"
#include "Runtime/Export/Logging/LogInternalCalls.h"
#include "Runtime/File/ApplicationDataLocations.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/PreloadManager/AsyncOperation.h"
#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/StackTraceUtility.h"
#include "Runtime/ScriptApi/Time.h"
#include "Runtime/ScriptApi/TouchScreenKeyboard.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Threads/Thread.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Shared/TestPaths.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace ApplicationThunkTests
{
using namespace ReravUveruv;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptPrefs = ReravUveruv::PlayerPrefs;

struct RaisedException
{
    std::string type;
    std::string message;
};

// The script exception the call raises; empty when it raises none.
RaisedException RaisedBy(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        return {thrown.GetTypeName(), thrown.GetException()->message.ToUTF8()};
    }
    return {};
}

class ApplicationThunkTest : public ObjectApiTests::ObjectApiTest
{
protected:
    void SetUp() override
    {
        ObjectApiTest::SetUp();
        Thread::RecordMainThread();
        m_SavedCaps = GetGraphicsCaps();
    }
    void TearDown() override
    {
        GetGraphicsCaps() = m_SavedCaps;
        ::PlayerPrefs::SetUserDefaultsForTests(nullptr);
        ResetAVCaptureAuthorizationForTests();
        ResetUserAuthorizationForTests();
        ClearOpenURLRequestsForTests();
        SetBundleInfoQuery(nullptr);
        ObjectApiTest::TearDown();
    }
    GraphicsCaps m_SavedCaps;
};

TEST_F(ApplicationThunkTest, SystemInfoReadsTheDeviceProfileAndTheCapabilityRecord)
{
    HeadlessDeviceProfile profile;
    profile.model = "iPad5,3";
    profile.deviceName = "Test Pad";
    SetHeadlessDeviceProfile(profile);
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.videoMemoryMB = 511.9f;
    caps.rendererString = "Headless Renderer";
    caps.vendorString = "Headless Vendor";
    caps.fullVersionString = "OpenGL ES 2.0 Mesa";
    caps.vendorID = 0x1234;
    caps.rendererID = 77;
    caps.shaderLevel = 30;
    caps.hasComputeShader = true;
    caps.npotTextures = 2;

    EXPECT_EQ(SystemInfo::get_graphicsMemorySize(), 511) << "truncated, not rounded";
    EXPECT_EQ(SystemInfo::get_graphicsDeviceName().ToUTF8(), "Headless Renderer");
    EXPECT_EQ(SystemInfo::get_graphicsDeviceVendor().ToUTF8(), "Headless Vendor");
    EXPECT_EQ(SystemInfo::get_graphicsDeviceVersion().ToUTF8(), "OpenGL ES 2.0 Mesa");
    EXPECT_EQ(SystemInfo::get_graphicsDeviceVendorID(), 0x1234);
    EXPECT_EQ(SystemInfo::get_graphicsDeviceID(), 77);
    EXPECT_EQ(SystemInfo::get_graphicsShaderLevel(), 30);
    EXPECT_TRUE(SystemInfo::get_supportsComputeShaders());
    EXPECT_EQ(SystemInfo::get_npotSupport(), 2);
    EXPECT_FALSE(SystemInfo::get_graphicsMultiThreaded());
    EXPECT_EQ(SystemInfo::get_deviceType(), 1);
    EXPECT_EQ(Profiler::get_usedHeapSize(), 0u);
    EXPECT_EQ(SystemInfo::get_deviceName().ToUTF8(), "Test Pad");
    EXPECT_EQ(SystemInfo::get_deviceModel().ToUTF8(), "iPad5,3");
    EXPECT_EQ(SystemInfo::get_operatingSystem().ToUTF8(), systeminfo::GetOperatingSystem());
    EXPECT_EQ(SystemInfo::get_processorType().ToUTF8(), systeminfo::GetProcessorType());
    EXPECT_EQ(SystemInfo::get_processorCount(), systeminfo::GetProcessorCount());
    EXPECT_EQ(SystemInfo::get_systemMemorySize(), systeminfo::GetPhysicalMemoryMB());
}

TEST_F(ApplicationThunkTest, RenderTargetSupportFollowsTheRenderTextureFlag)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    struct Case
    {
        bool renderTextures, cubemaps;
        int npotRenderTextures;
        bool format0;
        bool expectCubemap, expectImageEffects, expectFormat0;
    } cases[] = {
        {false, true, 2, true, false, false, false},
        {true, false, 0, true, false, false, true},
        {true, true, 1, false, true, true, false},
        {true, true, 2, true, true, true, true},
    };
    for (const Case& c : cases)
    {
        caps.hasRenderToTexture = c.renderTextures;
        caps.hasRenderToCubemap = c.cubemaps;
        caps.npotRenderTextures = c.npotRenderTextures;
        caps.supportsRenderTextureFormat[0] = c.format0;
        SCOPED_TRACE(testing::Message() << "render textures " << c.renderTextures << ", npot " << c.npotRenderTextures);
        EXPECT_EQ(SystemInfo::get_supportsRenderTextures(), c.renderTextures);
        EXPECT_EQ(SystemInfo::get_supportsRenderToCubemap(), c.expectCubemap);
        EXPECT_EQ(SystemInfo::get_supportsImageEffects(), c.expectImageEffects);
        EXPECT_EQ(SystemInfo::SupportsRenderTextureFormat(0), c.expectFormat0);
    }
    caps.hasRenderToTexture = true;
    caps.supportsRenderTextureFormat[21] = true;
    EXPECT_TRUE(SystemInfo::SupportsRenderTextureFormat(21));
    for (int bad : {22, -1, 1000})
    {
        const RaisedException raised = RaisedBy([bad] { SystemInfo::SupportsRenderTextureFormat(bad); });
        EXPECT_EQ(raised.type, "System.ArgumentException") << bad;
        EXPECT_EQ(raised.message, "Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat") << bad;
    }
}

TEST_F(ApplicationThunkTest, ApplicationIdentityPathsAndServices)
{
    EXPECT_EQ(Application::get_korvoVersion().ToUTF8(), "5.3.6p1");
    EXPECT_FALSE(Application::get_isEditor());
    EXPECT_TRUE(Application::get_isPlaying());
    SetIsWorldPlaying(false);
    EXPECT_FALSE(Application::get_isPlaying());
    SetIsWorldPlaying(true);
    EXPECT_EQ(Application::get_platform(), 8);
    EXPECT_EQ(Application::get_systemLanguage(), systeminfo::GetSystemLanguage());
    EXPECT_EQ(int(Application::get_internetReachability()), int(GetInternetReachability()));
    EXPECT_EQ(Application::get_dataPath().ToUTF8(), GetAppDataPath());
    EXPECT_EQ(Application::get_persistentDataPath().ToUTF8(), GetPersistentDataPathApplicationSpecific());
    EXPECT_EQ(Application::get_productName().ToUTF8(), "") << "no player settings in this world";

    GetApplicationInfo().SetVersion("");
    SetBundleInfoQuery([](const char* key, std::string& value) {
        if (std::string(key) != "CFBundleShortVersionString")
            return false;
        value = "2.4.1";
        return true;
    });
    EXPECT_EQ(Application::get_version().ToUTF8(), "2.4.1");
    GetApplicationInfo().SetVersion("");

    ClearOpenURLRequestsForTests();
    Application::OpenURL(String("https://example.test/help?a=1&b=%s"));
    ASSERT_EQ(GetOpenURLRequests().size(), 1u);
    EXPECT_EQ(GetOpenURLRequests()[0], "https://example.test/help?a=1&b=%s");

    // The text is an argument of the fixed line, never a format: "%s" stays as it is.
    LogCapture log;
    Application::Internal_ExternalCall(String("alert(\"%s %n\");"));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "External Call: alert(\"%s %n\");");
    EXPECT_EQ(log.Entries()[0].type, LogType_Log);
}

TEST_F(ApplicationThunkTest, UserAuthorizationIsAnOperationOverThePlatformsAnswers)
{
    EXPECT_FALSE(Application::HasUserAuthorization(UserAuthorization::WebCam));
    Ref<ReravUveruv::AsyncOperation> request = Application::RequestUserAuthorization(UserAuthorization::WebCam);
    ASSERT_TRUE(request);
    auto* native = static_cast<::AsyncOperation*>(request->m_Ptr);
    ASSERT_NE(native, nullptr);
    EXPECT_FALSE(native->IsDone()) << "pending until the platform answers and a frame delivers it";
    // The platform's answer, then the frame's delivery of the capture authorisation event.
    WaitForAVCaptureAnswersForTests();
    ::FireAVCaptureAuth();
    EXPECT_TRUE(native->IsDone());
    EXPECT_EQ(native->GetRetainCount(), 1) << "the handle's reference only";
    EXPECT_TRUE(Application::HasUserAuthorization(UserAuthorization::WebCam));
    EXPECT_FALSE(Application::HasUserAuthorization(UserAuthorization(3))) << "the microphone was not asked for";
    EXPECT_EQ(GetAVCaptureRequestCountForTests(), 1);
    // The script handle owns the reference (its finaliser lands with the script AsyncOperation API).
    native->Release();
    request->m_Ptr = nullptr;

    SetAVCaptureUserAnswerForTests(false);
    request = Application::RequestUserAuthorization(UserAuthorization(3));
    native = static_cast<::AsyncOperation*>(request->m_Ptr);
    WaitForAVCaptureAnswersForTests();
    ::FireAVCaptureAuth();
    EXPECT_TRUE(native->IsDone());
    EXPECT_FALSE(Application::HasUserAuthorization(UserAuthorization::Microphone));
    EXPECT_TRUE(Application::HasUserAuthorization(UserAuthorization::WebCam)) << "decided before, not asked again";
    EXPECT_EQ(GetAVCaptureRequestCountForTests(), 2);
    native->Release();
    request->m_Ptr = nullptr;
}

TEST_F(ApplicationThunkTest, PlayerPrefsThroughTheUserDefaultsStore)
{
    const std::string path = korvotest::MakeTempDir("prefs") + "/test.defaults";
    auto store = std::make_unique<UserDefaults>(path);
    ::PlayerPrefs::SetUserDefaultsForTests(store.get());

    EXPECT_EQ(ScriptPrefs::GetString(String("missing"), String("fallback")).ToUTF8(), "fallback");
    EXPECT_EQ(ScriptPrefs::GetString(String("missing")).ToUTF8(), "");
    EXPECT_EQ(ScriptPrefs::GetInt(String("missing")), 0);
    EXPECT_EQ(ScriptPrefs::GetInt(String("missing"), 42), 42);
    EXPECT_FALSE(ScriptPrefs::HasKey(String("level")));

    ScriptPrefs::SetInt(String("level"), 12);
    ScriptPrefs::SetString(String("name"), String("Captain \xC3\xA9"));
    EXPECT_TRUE(ScriptPrefs::HasKey(String("level")));
    EXPECT_EQ(ScriptPrefs::GetInt(String("level"), 0), 12);
    EXPECT_EQ(ScriptPrefs::GetString(String("name"), String("")).ToUTF8(), "Captain \xC3\xA9");
    EXPECT_EQ(ScriptPrefs::GetString(String("level"), String("d")).ToUTF8(), "d") << "an integer is not a string here";

    EXPECT_TRUE(korvotest::ReadFileBytes(path).empty()) << "nothing written before Save";
    ScriptPrefs::Save();
    const std::string saved = korvotest::ReadFileBytes(path);
    EXPECT_NE(saved.find("Captain"), std::string::npos) << "Save writes the store";

    ScriptPrefs::DeleteKey(String("level"));
    EXPECT_FALSE(ScriptPrefs::HasKey(String("level")));
    ::PlayerPrefs::SetUserDefaultsForTests(nullptr);
}

// A store that refuses: the script side raises its preferences exception.
bool RefusingTrySetInt(ScriptingString*, int) { return false; }
bool RefusingTrySetString(ScriptingString*, ScriptingString*) { return false; }

TEST_F(ApplicationThunkTest, ARefusedTrySetRaisesThePreferencesException)
{
    // The cells resolve on first use in this test (the fixture's tear-down empties them): the
    // refusing calls replace the registered ones.
    scripting_add_internal_call("ReravUveruv.PlayerPrefs::TrySetInt", (const void*)&RefusingTrySetInt);
    scripting_add_internal_call("ReravUveruv.PlayerPrefs::TrySetSetString", (const void*)&RefusingTrySetString);
    for (const auto& call : std::vector<std::function<void()>>{
             [] { ScriptPrefs::SetInt(String("k"), 1); }, [] { ScriptPrefs::SetString(String("k"), String("v")); }})
    {
        const RaisedException raised = RaisedBy(call);
        EXPECT_EQ(raised.type, "ReravUveruv.PlayerPrefsException");
        EXPECT_EQ(raised.message, kPlayerPrefsExceptionMessage);
    }
}

TEST_F(ApplicationThunkTest, TimeGettersRoundTheDoubleClocksAndTheScaleIsBounded)
{
    loop->Frames(3);
    TimeManager& time = *loop->time;
    EXPECT_EQ(Time::get_time(), float(time.GetCurTime()));
    EXPECT_EQ(Time::get_timeSinceLevelLoad(), float(time.GetTimeSinceSceneLoad()));
    EXPECT_EQ(Time::get_deltaTime(), time.GetDeltaTime());
    EXPECT_EQ(Time::get_fixedTime(), float(time.GetFixedTime()));
    EXPECT_EQ(Time::get_unscaledTime(), float(time.GetUnscaledTime()));
    EXPECT_EQ(Time::get_unscaledDeltaTime(), float(time.GetUnscaledDeltaTime()));
    EXPECT_EQ(Time::get_fixedDeltaTime(), time.GetFixedDeltaTime());
    EXPECT_EQ(Time::get_smoothDeltaTime(), time.GetSmoothDeltaTime());
    EXPECT_EQ(Time::get_frameCount(), time.GetFrameCount());
    EXPECT_GT(Time::get_frameCount(), 0);
    EXPECT_EQ(Time::get_realtimeSinceStartup(), float(time.GetRealtime()));
    EXPECT_GT(Time::get_time(), 0.0f);

    // A clock far past the float's precision: the engine keeps it, the script sees it rounded.
    loop->clock.Advance(1.0e7 + 0.123456789);
    loop->Frame();
    EXPECT_NE(double(Time::get_time()), time.GetCurTime());
    EXPECT_EQ(Time::get_time(), float(time.GetCurTime()));

    LogCapture log;
    for (float accepted : {0.0f, 100.0f, 0.5f})
    {
        Time::set_timeScale(accepted);
        EXPECT_EQ(Time::get_timeScale(), accepted);
    }
    EXPECT_TRUE(log.Entries().empty());
    for (float refused : {101.0f, -0.5f})
    {
        Time::set_timeScale(refused);
        EXPECT_EQ(Time::get_timeScale(), 0.5f) << refused;
    }
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].message, "Time.timeScale is out of range. Needs to be between 0 and 100.");
    EXPECT_EQ(log.Entries()[0].type, LogType_Error);

    Time::set_captureFramerate(-7);
    EXPECT_EQ(time.GetCaptureFramerate(), -7) << "stored without a check";
    Time::set_captureFramerate(30);
    EXPECT_EQ(time.GetCaptureFramerate(), 30);
    Time::set_timeScale(1.0f);
}

TEST_F(ApplicationThunkTest, TheKeyboardNeverRaisesAndOwnsItsEngineKeyboard)
{
    RecordingKeyboardShell& shell = GetHeadlessKeyboardShell();
    Ref<TouchScreenKeyboard> keyboard =
        TouchScreenKeyboard::Open(String(""), TouchScreenKeyboardType::Default, true, false);
    ASSERT_NE(keyboard->m_Ptr, nullptr);
    auto* native = static_cast<KeyboardOnScreen*>(keyboard->m_Ptr);
    EXPECT_EQ(native->keyboardType(), 0);
    EXPECT_TRUE(native->autocorrection());
    EXPECT_FALSE(native->multiline());
    EXPECT_FALSE(native->secure());
    EXPECT_FALSE(native->alert());
    EXPECT_EQ(native->placeholder(), "");
    EXPECT_FALSE(keyboard->get_active()) << "shown at the next delivery of interface events";
    iphone::DeliverKorvoUIEvents();
    EXPECT_TRUE(keyboard->get_active());

    keyboard->set_text(String("hello"));
    EXPECT_EQ(keyboard->get_text().ToUTF8(), "hello");
    shell.done = true;
    EXPECT_TRUE(keyboard->get_done());
    EXPECT_FALSE(keyboard->get_wasCanceled());
    TouchScreenKeyboard::set_hideInput(true);
    EXPECT_TRUE(shell.inputHidden);
    TouchScreenKeyboard::set_hideInput(false);
    EXPECT_TRUE(TouchScreenKeyboard::get_isSupported());

    Ref<TouchScreenKeyboard> secure = TouchScreenKeyboard::Open(String("pin"), TouchScreenKeyboardType::NumberPad,
                                                                false, true, true, true, String("PIN"));
    auto* secureNative = static_cast<KeyboardOnScreen*>(secure->m_Ptr);
    EXPECT_EQ(secureNative->keyboardType(), 4);
    EXPECT_TRUE(secureNative->multiline() && secureNative->secure() && secureNative->alert());
    EXPECT_EQ(secureNative->placeholder(), "PIN");

    keyboard->Destroy();
    EXPECT_EQ(keyboard->m_Ptr, nullptr);
    keyboard->Destroy(); // a second destroy does nothing
    std::string text = "unset";
    bool active = true, done = true, canceled = true;
    EXPECT_EQ(RaisedBy([&] {
                  text = keyboard->get_text().ToUTF8();
                  active = keyboard->get_active();
                  done = keyboard->get_done();
                  canceled = keyboard->get_wasCanceled();
                  keyboard->set_text(String("ignored"));
                  keyboard->set_active(true);
              }).type,
              "");
    EXPECT_EQ(text, "");
    EXPECT_FALSE(active || done || canceled);
    EXPECT_EQ(shell.text, "pin") << "the destroyed keyboard set nothing";
    shell.done = false;
    KeyboardOnScreen::Hide();
    // `secure` still owns its engine keyboard: its finaliser frees it (the leak check sees it).
    secure = nullptr;
    keyboard = nullptr;
    ScriptRuntime::SafePoint();
}

TEST_F(ApplicationThunkTest, KeyboardCallsResolveSupportFollowsThePlatformAndStateIsShared)
{
    for (const char* name : {KORVO_ICALL_SIGNATURE(ReravUveruv_TouchScreenKeyboard_TouchScreenKeyboard_InternalConstructorHelper),
                             KORVO_ICALL_SIGNATURE(ReravUveruv_TouchScreenKeyboard_Destroy),
                             KORVO_ICALL_SIGNATURE(ReravUveruv_TouchScreenKeyboard_get_text),
                             KORVO_ICALL_SIGNATURE(ReravUveruv_TouchScreenKeyboard_set_text),
                             KORVO_ICALL_SIGNATURE(ReravUveruv_TouchScreenKeyboard_set_hideInput),
                             KORVO_ICALL_SIGNATURE(ReravUveruv_TouchScreenKeyboard_get_active),
                             KORVO_ICALL_SIGNATURE(ReravUveruv_TouchScreenKeyboard_set_active),
                             KORVO_ICALL_SIGNATURE(ReravUveruv_TouchScreenKeyboard_get_done),
                             KORVO_ICALL_SIGNATURE(ReravUveruv_TouchScreenKeyboard_get_wasCanceled)})
        EXPECT_NE(nullptr, scripting_resolve_internal_call(name)) << name;

    struct Case
    {
        int platform;
        bool supported;
    } cases[] = {{8, true}, {11, true}, {21, true}, {22, true}, {23, true}, {26, true}, {30, true}, {31, true},
                 {0, false}, {2, false}, {24, false}};
    for (const Case& c : cases)
    {
        HeadlessDeviceProfile profile;
        profile.runtimePlatform = c.platform;
        SetHeadlessDeviceProfile(profile);
        EXPECT_EQ(c.supported, TouchScreenKeyboard::get_isSupported()) << c.platform;
    }
    SetHeadlessDeviceProfile(HeadlessDeviceProfile());

    // One engine keyboard behind both: each reports the latest request's state.
    RecordingKeyboardShell& shell = GetHeadlessKeyboardShell();
    Ref<TouchScreenKeyboard> first = TouchScreenKeyboard::Open(String("one"), TouchScreenKeyboardType::Default, true, false);
    Ref<TouchScreenKeyboard> second = TouchScreenKeyboard::Open(String("two"), TouchScreenKeyboardType::URL, true, false);
    iphone::DeliverKorvoUIEvents();
    EXPECT_EQ("two", first->get_text().ToUTF8());
    EXPECT_EQ("two", second->get_text().ToUTF8());
    shell.done = true;
    EXPECT_TRUE(first->get_done() && second->get_done());
    shell.done = false;
    KeyboardOnScreen::Hide();
    first->Destroy();
    second->Destroy();
}

TEST_F(ApplicationThunkTest, CursorCallsReachTheCursorAndScreenManagers)
{
    Ref<Texture2D> none;
    Cursor::SetCursor(none, Vector2(1, 2), CursorMode::Auto);
    ASSERT_NE(Cursors::GetCursorManagerIfExists(), nullptr);
    EXPECT_EQ(Cursors::GetCursorManagerIfExists()->currentCursor.textureInstanceID, 0);
    Cursors::CleanupCursors();

    Cursor::set_visible(false);
    Cursor::set_lockState(ReravUveruv::CursorLockMode::Locked);
    EXPECT_EQ(int(Cursor::get_lockState()), GetScreenManager().GetLockCursor());
    Cursor::set_visible(true);
    Cursor::set_lockState(ReravUveruv::CursorLockMode::None);
}

// [SECTION] Script log calls
struct SeenLogEntry
{
    std::string message;
    std::string file;
    int line;
    int mode;
    int instanceID;
};
std::vector<SeenLogEntry> s_SeenLogEntries;
void RecordLogEntry(const std::string& message, std::string&, std::string&, int, std::string& file, int* line,
                    int mode, int instanceID)
{
    s_SeenLogEntries.push_back({message, file, *line, mode, instanceID});
}

TEST_F(ApplicationThunkTest, ScriptMessagesCarryTheBindingsLocationAndTheirContext)
{
    LogCapture log;
    s_SeenLogEntries.clear();
    RegisterLogPreprocessor(&RecordLogEntry);
    Ref<GameObject> gameObject = Make("Context");
    const int id = gameObject->GetInstanceID();
    struct Case
    {
        int32_t logType;
        int mode;
    } cases[] = {{0, 16640}, {1, 2113536}, {2, 16896}, {3, 17408}, {4, 147456}, {5, 2113536}, {-1, 2113536}};
    for (const Case& c : cases)
        DebugLogHandler::Internal_Log(ReravUveruv::LogType(c.logType), String("text"), Ref<ReravUveruv::Object>(gameObject.Get()));
    DebugLogHandler::Internal_Log(ReravUveruv::LogType::Log, String(), Ref<ReravUveruv::Object>());
    // A wrapper whose engine object is gone (no cached pointer) is null to the script side; the
    // thunk still reads the instance ID it holds, without a check.
    Ref<ReravUveruv::Object> orphan = ScriptRuntime::New<ReravUveruv::Object>();
    Scripting::SetInstanceIDOnScriptingWrapper(orphan.Get(), id);
    EXPECT_EQ(Scripting::GetCachedPtrFromScriptingWrapper(orphan.Get()), nullptr);
    DebugLogHandler_CUSTOM_Internal_Log(2, String("after").Get(), orphan.Get());
    RegisterLogPreprocessor(nullptr);

    ASSERT_EQ(s_SeenLogEntries.size(), std::size(cases) + 2);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_EQ(s_SeenLogEntries[i].mode, cases[i].mode) << "log type " << cases[i].logType;
        EXPECT_EQ(s_SeenLogEntries[i].instanceID, id);
    }
    for (const SeenLogEntry& entry : s_SeenLogEntries)
    {
        EXPECT_EQ(entry.file, kScriptLogSourceFile);
        EXPECT_EQ(entry.line, 37);
    }
    EXPECT_EQ(s_SeenLogEntries[std::size(cases)].message, "") << "a null message logs the empty text";
    EXPECT_EQ(s_SeenLogEntries[std::size(cases)].instanceID, 0);
    EXPECT_EQ(s_SeenLogEntries.back().instanceID, id) << "a destroyed context still gives its instance ID";

    log.Clear();
    Ref<ScriptingException> exception(ScriptRuntime::NewCorlibException("InvalidOperationException", "bad state"));
    DebugLogHandler::Internal_LogException(exception, Ref<ReravUveruv::Object>());
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].type, LogType_Exception);
    EXPECT_NE(log.Entries()[0].message.find("InvalidOperationException: bad state"), std::string::npos)
        << log.Entries()[0].message;
}

TEST_F(ApplicationThunkTest, AnUnhandledExceptionEndsTheProcessThroughTheCrashPathOnTheMainThreadOnly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const NativeUnhandledExceptionExit previous = SetNativeUnhandledExceptionExit(&CrashedCheckBellowForHintsWhy);
    std::thread worker([] { UnhandledExceptionHandler::NativeUnhandledExceptionHandler(); });
    worker.join(); // returns without effect
    EXPECT_DEATH(
        {
            Thread::RecordMainThread();
            UnhandledExceptionHandler::NativeUnhandledExceptionHandler();
        },
        "");
    SetNativeUnhandledExceptionExit(previous);
}

// [SECTION] Script-side members: calls to a hosting page, Java classes, null and awkward texts
template <class T>
Ref<ScriptingObject> Boxed(T value)
{
    return Ref<ScriptingObject>(ScriptRuntime::BoxValue(ScriptRuntime::ClassOf<T>(), &value));
}
Ref<Array<Ref<ScriptingObject>>> Arguments(std::initializer_list<Ref<ScriptingObject>> values)
{
    Ref<Array<Ref<ScriptingObject>>> args = ScriptRuntime::NewArray<Ref<ScriptingObject>>(values.size());
    size_t i = 0;
    for (const Ref<ScriptingObject>& value : values)
        (*args)[i++] = value;
    return args;
}
Ref<ScriptingObject> Text(const char* utf8) { return Ref<ScriptingObject>(String(utf8).Get()); }

TEST_F(ApplicationThunkTest, ScriptValuesBecomeHostPageLiterals)
{
    Ref<Array<int32_t>> numbers = ScriptRuntime::NewArray<int32_t>(2);
    (*numbers)[0] = 1;
    (*numbers)[1] = -2;
    Ref<Array<Ref<ScriptingObject>>> nested = Arguments({Text("a"), Ref<ScriptingObject>(), Ref<ScriptingObject>(numbers.Get())});
    struct Case
    {
        const char* name;
        Ref<ScriptingObject> value;
        const char* literal;
    } cases[] = {
        {"null", Ref<ScriptingObject>(), "null"},
        {"plain string", Text("hello"), "\"hello\""},
        {"escapes", Text("say \"hi\"\\\n\r\t"), "\"say \\\"hi\\\"\\\\\\n\\r\\t\""},
        {"int", Boxed<int32_t>(-42), "-42"},
        {"uint", Boxed<uint32_t>(4000000000u), "4000000000"},
        {"short", Boxed<int16_t>(-7), "-7"},
        {"ushort", Boxed<uint16_t>(65535), "65535"},
        {"byte", Boxed<uint8_t>(255), "255"},
        {"float", Boxed<float>(1.5f), "1.5"},
        {"double", Boxed<double>(-0.25), "-0.25"},
        {"char", Boxed<char16_t>(u'x'), "\"x\""},
        {"the quote character", Boxed<char16_t>(u'"'), "'\\\"'"},
        {"bool, by its text", Boxed<bool>(true), "\"True\""},
        {"int array", Ref<ScriptingObject>(numbers.Get()), "[1,-2]"},
        {"nested list", Ref<ScriptingObject>(nested.Get()), "[\"a\",null,[1,-2]]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Application::ObjectToJSString(c.value).ToUTF8(), c.literal) << c.name;

    // An array that holds itself ends, 32 levels down, in its quoted type name.
    Ref<Array<Ref<ScriptingObject>>> loop = Arguments({Ref<ScriptingObject>()});
    (*loop)[0] = Ref<ScriptingObject>(loop.Get());
    const std::string deep = Application::ObjectToJSString(Ref<ScriptingObject>(loop.Get())).ToUTF8();
    (*loop)[0] = nullptr; // the cycle would outlive the test
    EXPECT_EQ(deep, std::string(32, '[') + "\"System.Object[]\"" + std::string(32, ']'));

    LogCapture log;
    Application::ExternalCall(String("show"), Arguments({Text("%s"), Boxed<int32_t>(3)}));
    Application::ExternalCall(String("ping"), Arguments({}));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"External Call: show(\"%s\",3);", "External Call: ping();"}));
}

TEST_F(ApplicationThunkTest, ExternalEvalEndsTheTextWithOneSemicolon)
{
    struct Case
    {
        const char* script;
        const char* passed;
    } cases[] = {{"a()", "a();"}, {"a();", "a();"}, {"", ""}, {";", ";"}, {"a(); ", "a(); ;"}};
    LogCapture log;
    for (const Case& c : cases)
        Application::ExternalEval(String(c.script));
    ASSERT_EQ(log.Entries().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(log.Entries()[i].message, std::string("External Call: ") + cases[i].passed) << cases[i].script;
}

// Null texts raise only where the script side reads them; the engine calls take them as empty.
TEST_F(ApplicationThunkTest, NullTextsRaiseOnlyWhereTheScriptSideReadsThem)
{
    const std::string path = korvotest::MakeTempDir("prefs-null") + "/test.defaults";
    auto store = std::make_unique<UserDefaults>(path);
    ::PlayerPrefs::SetUserDefaultsForTests(store.get());
    ClearOpenURLRequestsForTests();
    LogCapture log;
    struct Case
    {
        const char* name;
        std::function<void()> call;
        const char* raised;
    } cases[] = {
        {"ExternalEval", [] { Application::ExternalEval(String()); }, "System.NullReferenceException"},
        {"ExternalCall args", [] { Application::ExternalCall(String("f"), nullptr); }, "System.NullReferenceException"},
        {"ExternalCall name", [] { Application::ExternalCall(String(), Arguments({})); }, ""},
        {"OpenURL", [] { Application::OpenURL(String()); }, ""},
        {"SetInt", [] { ScriptPrefs::SetInt(String(), 5); }, ""},
        {"SetString", [] { ScriptPrefs::SetString(String("n"), String()); }, ""},
        {"GetInt", [] { EXPECT_EQ(ScriptPrefs::GetInt(String(), 1), 5); }, ""},
        {"GetString", [] { EXPECT_EQ(ScriptPrefs::GetString(String("missing"), String()).ToUTF8(), ""); }, ""},
        {"HasKey", [] { EXPECT_TRUE(ScriptPrefs::HasKey(String())); }, ""},
        {"DeleteKey", [] { ScriptPrefs::DeleteKey(String()); }, ""},
        {"Internal_ExternalCall", [] { Application::Internal_ExternalCall(String()); }, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RaisedBy(c.call).type, c.raised) << c.name;
    EXPECT_FALSE(ScriptPrefs::HasKey(String("")));
    ::PlayerPrefs::SetUserDefaultsForTests(nullptr);
}

TEST_F(ApplicationThunkTest, AwkwardPreferenceTextsRoundTripOrAreRefused)
{
    const std::string path = korvotest::MakeTempDir("prefs-awkward") + "/test.defaults";
    auto store = std::make_unique<UserDefaults>(path);
    ::PlayerPrefs::SetUserDefaultsForTests(store.get());
    const std::u16string nul(u"a\0b", 3);
    const std::u16string big(size_t(1) << 20, u'\u00E9');
    const std::u16string texts[] = {u"a@b", nul, u"tab\there\nline\\", u"\U0001F680 rocket", big, u""};
    for (const std::u16string& text : texts)
    {
        EXPECT_TRUE(ScriptPrefs::TrySetSetString(String(text), String(text)));
        EXPECT_TRUE(ScriptPrefs::TrySetInt(String(text + u"#"), 9));
    }
    ScriptPrefs::Save();
    auto reread = std::make_unique<UserDefaults>(path);
    ::PlayerPrefs::SetUserDefaultsForTests(reread.get());
    for (const std::u16string& text : texts)
    {
        SCOPED_TRACE(text.size());
        EXPECT_TRUE(ScriptPrefs::GetString(String(text), String("missing")).Units() == text);
        EXPECT_EQ(ScriptPrefs::GetInt(String(text + u"#"), 0), 9);
    }
    EXPECT_TRUE(ScriptPrefs::HasKey(String("a_b"))) << "'@' is stored as '_'";

    // A lone surrogate has no UTF-8 form: refused, nothing stored.
    for (const std::u16string& bad : {std::u16string(u"x\xD800"), std::u16string(u"\xDC00y")})
    {
        EXPECT_FALSE(ScriptPrefs::TrySetInt(String(bad), 1));
        EXPECT_FALSE(ScriptPrefs::TrySetSetString(String(u"ok"), String(bad)));
        EXPECT_FALSE(ScriptPrefs::TrySetSetString(String(bad), String(u"ok")));
        EXPECT_EQ(RaisedBy([&] { ScriptPrefs::SetString(String(bad), String(u"ok")); }).type,
                  "ReravUveruv.PlayerPrefsException");
    }
    EXPECT_FALSE(ScriptPrefs::HasKey(String(u"ok")));
    ::PlayerPrefs::SetUserDefaultsForTests(nullptr);
}

// One process writes and saves through the script class; a new one reads the file.
TEST_F(ApplicationThunkTest, SavedPreferencesAreReadByANewProcess)
{
    const std::string path = korvotest::MakeTempDir("prefs-process") + "/test.defaults";
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0)
    {
        UserDefaults store(path);
        ::PlayerPrefs::SetUserDefaultsForTests(&store);
        ScriptPrefs::SetInt(String("level"), 31);
        ScriptPrefs::SetString(String("captain"), String("Ka\xC3\xAF"));
        ScriptPrefs::SetInt(String("before save"), 1);
        ScriptPrefs::Save();
        ScriptPrefs::SetInt(String("after save"), 1);
        _exit(0); // no clean-up: what was saved must be on disk
    }
    int status = -1;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const pid_t reader = fork();
    ASSERT_GE(reader, 0);
    if (reader == 0)
    {
        UserDefaults store(path);
        ::PlayerPrefs::SetUserDefaultsForTests(&store);
        const bool ok = ScriptPrefs::GetInt(String("level")) == 31 &&
                        ScriptPrefs::GetString(String("captain")).ToUTF8() == "Ka\xC3\xAF" &&
                        ScriptPrefs::HasKey(String("before save")) && !ScriptPrefs::HasKey(String("after save"));
        _exit(ok ? 0 : 1);
    }
    ASSERT_EQ(waitpid(reader, &status, 0), reader);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the new process read other values";
}

TEST_F(ApplicationThunkTest, JavaClassCallsDoNothingAndGiveTheDefault)
{
    Ref<AndroidJavaClass> java = AndroidJavaClass::New(String("com.example.Plugin"));
    EXPECT_EQ(java->CallStatic<int32_t>(String("count")), 0);
    EXPECT_FALSE(java->CallStatic<bool>(String("ready"), Arguments({Boxed<int32_t>(1)})));
    EXPECT_TRUE(java->CallStatic<String>(String("name")).IsNull());
    java->CallStatic(String("start"));
}
}
