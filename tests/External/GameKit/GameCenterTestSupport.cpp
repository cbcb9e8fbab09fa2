#include "tests/External/GameKit/GameCenterTestSupport.h"

#include "External/GameKit/GcAchievement.h"
#include "External/GameKit/GcLeaderboard.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "tests/Shared/ImageFiles.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace GameCenterTests
{
namespace
{
// User images are engine textures: the world registers their classes.
void RegisterTextureClasses()
{
    RegisterClass_Texture();
    RegisterClass_Texture2D();
}
const bool s_TextureClassesAdded = (ScriptComponentTests::ScriptComponentExtraClasses() = &RegisterTextureClasses, true);

std::mutex s_CallsMutex;
std::vector<std::string> s_Calls;
std::vector<bool> s_Focus;
std::shared_ptr<UIViewController> s_Root;
std::unique_ptr<RecordingGfxDevice> s_Device;

std::atomic<int> s_MainThreadCalls{0};

void RecordCall(const std::string& call)
{
    if (!GKHeadless::IsDeliveryThread() && call.rfind("queued", 0) != 0)
        ++s_MainThreadCalls;
    std::lock_guard<std::mutex> lock(s_CallsMutex);
    s_Calls.push_back(call);
}
void RecordFocus(bool focused)
{
    std::lock_guard<std::mutex> lock(s_CallsMutex);
    s_Focus.push_back(focused);
}
UIViewController* Root() { return s_Root.get(); }

void DestroyTextures()
{
    dynamic_array<Object*> found;
    Object::FindObjectsOfType(Texture2D::GetClassIDStatic(), found, false);
    std::vector<int> ids;
    for (Object* object : found)
        ids.push_back(object->GetInstanceID());
    for (int id : ids)
        if (Object* object = Object::IDToPointer(id))
            DestroySingleObject(object);
}
}

std::vector<std::string> Calls()
{
    std::lock_guard<std::mutex> lock(s_CallsMutex);
    return s_Calls;
}
void ClearCalls()
{
    std::lock_guard<std::mutex> lock(s_CallsMutex);
    s_Calls.clear();
}
std::vector<std::string> CallsStartingWith(const std::string& prefix)
{
    std::vector<std::string> matching;
    for (const std::string& call : Calls())
        if (call.rfind(prefix, 0) == 0)
            matching.push_back(call);
    return matching;
}
int MainThreadCallCount() { return s_MainThreadCalls; }

std::vector<bool> FocusChanges()
{
    std::lock_guard<std::mutex> lock(s_CallsMutex);
    return s_Focus;
}

std::vector<uint8_t> PhotoPNG(int width, int height)
{
    korvotest::PNGFileDesc desc;
    desc.width = width;
    desc.height = height;
    desc.colorType = 6;
    desc.rows.assign(size_t(width * height * 4), 0x80);
    return korvotest::WritePNGFile(desc);
}

void GameCenterTest::SetUp()
{
    (void)s_TextureClassesAdded;
    ObjectApiTest::SetUp();
    s_Device = std::make_unique<RecordingGfxDevice>();
    s_Device->SetLogging(false);
    SetGfxDevice(s_Device.get());
    GKHeadless::ResetForTests();
    ::GameCenter::ResetForTests();
    ::GameCenter::GcAchievement::ResetForTests();
    ::GameCenter::ResetLeaderboardsForTests();
    {
        std::lock_guard<std::mutex> lock(s_CallsMutex);
        s_Calls.clear();
        s_Focus.clear();
    }
    ::GameCenter::SetCallObserverForTests(&RecordCall);
    ::GameCenter::SetPlayerFocusHandlerForTests(&RecordFocus);
    root = std::make_shared<UIViewController>();
    s_Root = root;
    ::GameCenter::SetRootViewControllerSource(&Root);
    GKHeadless::SetLocalPlayer("G:1", "Ada", false, GKHeadless::kSignedIn);
    GKHeadless::AddPlayer("G:1", "Ada", PhotoPNG(4, 4), 4, 4);
}

void GameCenterTest::TearDown()
{
    GKHeadless::ReleaseAll();
    Settle();
    GKHeadless::ResetForTests();
    ::GameCenter::SetCallObserverForTests(nullptr);
    ::GameCenter::SetPlayerFocusHandlerForTests(nullptr);
    ::GameCenter::SetRootViewControllerSource(nullptr);
    s_Root.reset();
    root.reset();
    DestroyTextures();
    ObjectApiTest::TearDown();
    SetGfxDevice(nullptr);
    s_Device.reset();
}

void GameCenterTest::Settle() { ASSERT_TRUE(GKHeadless::WaitIdle()); }
void GameCenterTest::Frame() { ::GameCenter::ExecuteGameCenterCallbacks(); }
int GameCenterTest::DrainFrames()
{
    int frames = 0;
    while (::GameCenter::QueuedCallbackCount() > 0 && frames < 1000)
    {
        Frame();
        ++frames;
    }
    return frames;
}

void GameCenterTest::SignIn()
{
    bool signedIn = false;
    Social::get_localUser()->Authenticate(KorvoAction<bool>::From([&signedIn](bool ok) { signedIn = ok; }));
    Settle();
    DrainFrames();
    ASSERT_TRUE(signedIn);
    ClearCalls();
}
}
