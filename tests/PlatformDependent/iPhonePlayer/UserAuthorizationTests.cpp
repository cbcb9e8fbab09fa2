// Camera and microphone permission: the combined states, and the request whose answers arrive on
// the permission queue's thread and whose completion waits for the next frame's platform events.

#include "PlatformDependent/iPhonePlayer/iPhoneUserAuthorization.h"

#include "Platform/AVFoundation/CaptureAuthorization.h"
#include "PlatformDependent/CommonApple/PlatformEvents.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInput.h"
#include "Runtime/PreloadManager/AsyncOperation.h"
#include "tests/Shared/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
class UserAuthorizationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetAVCaptureAuthorizationForTests();
        ResetUserAuthorizationForTests();
        iphone::ResetPlatformEventsForTests();
        SetPlatformServices(&m_Services);
    }
    void TearDown() override
    {
        ResetAVCaptureAuthorizationForTests();
        ResetUserAuthorizationForTests();
        iphone::ResetPlatformEventsForTests();
        SetPlatformServices(nullptr);
    }
    // The platform's answers, then the next frame's delivery.
    static void AnswerAndDeliver()
    {
        WaitForAVCaptureAnswersForTests();
        iphone::DeliverPlatformEvents();
    }

    IPhoneInputServices m_Services; // the player's: delivery completes the request
};

struct Cleanups
{
    static inline int count = 0;
    static void Cleanup(void*) { ++count; }
};

TEST_F(UserAuthorizationTest, StatesCombineDenialFirstThenUndecided)
{
    struct Case
    {
        AVAuthorizationStatus video, audio;
        int videoState, audioState, both;
    };
    const Case cases[] = {
        {kAVAuthorizationStatusNotDetermined, kAVAuthorizationStatusNotDetermined, 0, 0, 0},
        {kAVAuthorizationStatusAuthorized, kAVAuthorizationStatusNotDetermined, 1, 0, 0},
        {kAVAuthorizationStatusAuthorized, kAVAuthorizationStatusAuthorized, 1, 1, 1},
        {kAVAuthorizationStatusDenied, kAVAuthorizationStatusNotDetermined, 2, 0, 2},
        {kAVAuthorizationStatusNotDetermined, kAVAuthorizationStatusRestricted, 0, 2, 2},
        {kAVAuthorizationStatusAuthorized, kAVAuthorizationStatusDenied, 1, 2, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "video " << c.video << ", audio " << c.audio);
        SetAVCaptureAuthorizationStatusForTests(kAVMediaVideo, c.video);
        SetAVCaptureAuthorizationStatusForTests(kAVMediaAudio, c.audio);
        EXPECT_EQ(KorvoGetAVCapturePermission(1), c.videoState);
        EXPECT_EQ(KorvoGetAVCapturePermission(2), c.audioState);
        EXPECT_EQ(GetAVCapturePermissionMultiple(1), c.videoState);
        EXPECT_EQ(GetAVCapturePermissionMultiple(2), c.audioState);
        EXPECT_EQ(GetAVCapturePermissionMultiple(3), c.both);
        EXPECT_EQ(GetAVCapturePermissionMultiple(0), 1) << "no kinds combine to granted";
    }
    EXPECT_EQ(KorvoGetAVCapturePermission(3), 2) << "a kind without a media type";
    SetAVCaptureAPIsForTests(false, true);
    EXPECT_EQ(KorvoGetAVCapturePermission(1), 1) << "without the query capture is always allowed";
}

TEST_F(UserAuthorizationTest, RequestsNeedingNoQuestionAreDoneAtOnce)
{
    AsyncOperation* none = RequestUserAuthorization(0);
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->IsDone());
    EXPECT_EQ(none->GetProgress(), 0.0f);
    EXPECT_EQ(none->GetRetainCount(), 1) << "the caller's reference only";
    none->Release();

    SetAVCaptureAuthorizationStatusForTests(kAVMediaVideo, kAVAuthorizationStatusDenied);
    AsyncOperation* denied = RequestUserAuthorization(3);
    ASSERT_NE(denied, nullptr);
    EXPECT_TRUE(denied->IsDone()) << "a denial decides the mask";
    EXPECT_EQ(GetAVCaptureRequestCountForTests(), 0) << "nobody was asked";
    EXPECT_EQ(GetAVCapturePermissionMultiple(1), 2);
    denied->Release();
    // Another request right away: nothing was left pending.
    AsyncOperation* again = RequestUserAuthorization(1);
    ASSERT_NE(again, nullptr);
    again->Release();
}

TEST_F(UserAuthorizationTest, RequestAsksEveryKindAndCompletesTheFrameAfterItsLastAnswer)
{
    SetAVCaptureAuthorizationStatusForTests(kAVMediaVideo, kAVAuthorizationStatusAuthorized);
    AsyncOperation* request = RequestUserAuthorization(3);
    ASSERT_NE(request, nullptr);
    EXPECT_FALSE(request->IsDone());
    EXPECT_EQ(request->GetRetainCount(), 2) << "the caller's and the pending request's";
    Cleanups::count = 0;
    request->SetCoroutineCallback([](Object*, void*) {}, nullptr, nullptr, &Cleanups::Cleanup);

    WaitForAVCaptureAnswersForTests();
    EXPECT_EQ(GetAVCaptureRequestCountForTests(), 1) << "only the microphone asked the user";
    EXPECT_FALSE(request->IsDone()) << "both answers are in, but the frame has not delivered them";
    iphone::DeliverPlatformEvents();
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(Cleanups::count, 1) << "the waiting coroutine was let go";
    EXPECT_EQ(request->GetRetainCount(), 1);
    EXPECT_EQ(GetAVCapturePermissionMultiple(3), 1);

    // A later request starts undone and completes on its own answers; the first stays done.
    SetAVCaptureAuthorizationStatusForTests(kAVMediaAudio, kAVAuthorizationStatusNotDetermined);
    SetAVCaptureUserAnswerForTests(kAVMediaAudio, kAVAuthorizationStatusDenied);
    AsyncOperation* second = RequestUserAuthorization(2);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->IsDone());
    EXPECT_TRUE(request->IsDone());
    AnswerAndDeliver();
    EXPECT_TRUE(second->IsDone());
    EXPECT_EQ(GetAVCapturePermissionMultiple(2), 2);
    request->Release();
    second->Release();
}

TEST_F(UserAuthorizationTest, OneRequestIsPendingAtATime)
{
    AsyncOperation* first = RequestUserAuthorization(1);
    ASSERT_NE(first, nullptr);
    {
        ConsoleCapture console;
        EXPECT_EQ(RequestUserAuthorization(2), nullptr);
        EXPECT_TRUE(console.Contains("A RequestUserAuthorization is already pending."));
    }
    AnswerAndDeliver();
    EXPECT_TRUE(first->IsDone());
    first->Release();
}

TEST_F(UserAuthorizationTest, AKindThatCannotBeAskedNeverAnswers)
{
    SetAVCaptureAPIsForTests(true, false);
    AsyncOperation* request = RequestUserAuthorization(1);
    ASSERT_NE(request, nullptr);
    for (int frame = 0; frame < 3; ++frame)
        AnswerAndDeliver();
    EXPECT_FALSE(request->IsDone()) << "the request stays pending";
    EXPECT_EQ(GetAVCaptureRequestCountForTests(), 0);
    request->Release();
}

TEST_F(UserAuthorizationTest, AnswersComeOnAnotherThread)
{
    std::thread::id answered;
    const std::thread::id caller = std::this_thread::get_id();
    AVCaptureRequestAccessForMediaType(kAVMediaVideo, [&answered](bool) { answered = std::this_thread::get_id(); });
    WaitForAVCaptureAnswersForTests();
    EXPECT_NE(answered, std::thread::id());
    EXPECT_NE(answered, caller);
}
}
