#pragma once
// The local Game Center service for a game test: the player "G:1" ("Ada") in the sign-in state
// given, a recording device while the world has none (the local user's image is a texture), and
// every player, board, failure and held completion forgotten afterwards; the native platform's
// achievement cache and queued results start empty. Answer runs frames, the
// service's thread settled before each, until the cloud-save provider has no request waiting.

#include "tests/Shared/RecordingGfxDevice.h"

#include "External/GameKit/GameCenter.h"
#include "External/GameKit/GcAchievement.h"
#include "External/GameKit/GcLeaderboard.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include "Kits/CloudSave/CloudSave.h"
#include "Platform/GameKit/GameKit.h"

#include <functional>
#include <memory>

namespace GameTests
{
class LocalGameCenter
{
public:
    static constexpr const char* kPlayerID = "G:1";

    explicit LocalGameCenter(GKHeadless::SignIn signIn = GKHeadless::kSignedIn)
    {
        if (!IsGfxDevice())
        {
            m_Device = std::make_unique<RecordingGfxDevice>();
            m_Device->SetLogging(false);
            SetGfxDevice(m_Device.get());
        }
        GKHeadless::ResetForTests();
        ::GameCenter::ResetForTests();
        ::GameCenter::GcAchievement::ResetForTests();
        ::GameCenter::ResetLeaderboardsForTests();
        GKHeadless::SetLocalPlayer(kPlayerID, "Ada", false, signIn);
    }
    ~LocalGameCenter()
    {
        GKHeadless::ReleaseAll();
        GKHeadless::WaitIdle();
        GKHeadless::ResetForTests();
        if (m_Device)
            SetGfxDevice(nullptr);
    }
    LocalGameCenter(const LocalGameCenter&) = delete;
    LocalGameCenter& operator=(const LocalGameCenter&) = delete;

    // False when requests still wait after the frame limit.
    static bool Answer(const std::function<void()>& frame, int maxFrames = 200)
    {
        for (int i = 0; i < maxFrames && CloudSave::Provider::Current().Waiting() > 0; ++i)
        {
            GKHeadless::WaitIdle();
            frame();
        }
        return CloudSave::Provider::Current().Waiting() == 0;
    }

private:
    std::unique_ptr<RecordingGfxDevice> m_Device;
};
}
