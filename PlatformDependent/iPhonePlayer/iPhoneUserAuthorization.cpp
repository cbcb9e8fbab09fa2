#include "PlatformDependent/iPhonePlayer/iPhoneUserAuthorization.h"

#include "Platform/AVFoundation/CaptureAuthorization.h"
#include "PlatformDependent/CommonApple/PlatformEvents.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/PreloadManager/AsyncOperation.h"

#include <atomic>
#include <mutex>

namespace
{
// Each request keeps its own done flag: one completed before stays done while a later one is
// pending.
class AVCaptureAuthOperation : public AsyncOperation
{
public:
    explicit AVCaptureAuthOperation(int answers) : m_Awaited(answers) {}
    bool IsDone() override { return m_Done.load(); }
    float GetProgress() override { return 0.0f; }
    void SetDone() { m_Done = true; }
    // Answers still awaited, before this one.
    int TakeAnswer() { return m_Awaited--; }

private:
    std::atomic<bool> m_Done{false};
    int m_Awaited; // guarded by s_OperationMutex
};

class AVCaptureAuthDoneOperation : public AsyncOperation
{
public:
    bool IsDone() override { return true; }
    float GetProgress() override { return 0.0f; }
};

// The pending request, holding one reference. The answers change its count on the platform's
// thread, the main thread starts and completes it.
std::mutex s_OperationMutex;
AVCaptureAuthOperation* s_CurOperation = nullptr;

bool MediaForKind(int kind, AVMediaKind& media)
{
    if (kind != 1 && kind != 2)
        return false;
    media = kind == 1 ? kAVMediaVideo : kAVMediaAudio;
    return true;
}
}

int KorvoGetAVCapturePermission(int kind)
{
    AVMediaKind media;
    if (!MediaForKind(kind, media))
        return 2;
    // Systems without the query always allow capture.
    const AVAuthorizationStatus status = AVCaptureDeviceAnswersAuthorizationStatus() ? AVCaptureAuthorizationStatusForMediaType(media)
                                                                                   : kAVAuthorizationStatusAuthorized;
    if (status == kAVAuthorizationStatusNotDetermined)
        return 0;
    return status == kAVAuthorizationStatusAuthorized ? 1 : 2;
}

void KorvoRequestAVCapturePermission(int kind)
{
    AVMediaKind media;
    if (!MediaForKind(kind, media) || !AVCaptureDeviceAnswersRequestAccess())
        return;
    AVCaptureRequestAccessForMediaType(media, [](bool) { KorvoReportAVCapturePermission(); });
}

void KorvoRequestAVCapturePermissionMultiple(int mask)
{
    if (mask & kUserAuthorizationWebCam)
        KorvoRequestAVCapturePermission(1);
    if (mask & kUserAuthorizationMicrophone)
        KorvoRequestAVCapturePermission(2);
}

void KorvoReportAVCapturePermission()
{
    bool last = false;
    {
        std::lock_guard<std::mutex> lock(s_OperationMutex);
        if (s_CurOperation)
            last = s_CurOperation->TakeAnswer() == 1;
    }
    if (last)
        iphone::ShouldFireAVCaptureAuth();
}

int GetAVCapturePermissionMultiple(int mask)
{
    int result = 1;
    if (mask & kUserAuthorizationWebCam)
    {
        const int video = KorvoGetAVCapturePermission(1);
        result = video == 2 ? 2 : video == 1 ? 1 : 0;
    }
    if (mask & kUserAuthorizationMicrophone)
    {
        const int audio = KorvoGetAVCapturePermission(2);
        result = result == 2 || audio == 2 ? 2 : result == 1 && audio == 1 ? 1 : 0;
    }
    return result;
}

AsyncOperation* RequestUserAuthorization(int mask)
{
    {
        std::lock_guard<std::mutex> lock(s_OperationMutex);
        if (s_CurOperation)
        {
            ErrorString("A RequestUserAuthorization is already pending.");
            return nullptr;
        }
    }
    if (GetAVCapturePermissionMultiple(mask) != 0)
        return new AVCaptureAuthDoneOperation();

    const int answers = (mask & 1) + ((mask >> 1) & 1);
    AVCaptureAuthOperation* operation = new AVCaptureAuthOperation(answers);
    operation->Retain();
    {
        std::lock_guard<std::mutex> lock(s_OperationMutex);
        s_CurOperation = operation;
    }
    // Every kind of the mask is asked, a decided one too: the platform answers it at once.
    KorvoRequestAVCapturePermissionMultiple(mask);
    return operation;
}

void FireAVCaptureAuth()
{
    AVCaptureAuthOperation* operation;
    {
        std::lock_guard<std::mutex> lock(s_OperationMutex);
        operation = s_CurOperation;
        s_CurOperation = nullptr;
    }
    if (!operation)
        return;
    // Cleared first: the resumed coroutine may start the next request.
    operation->SetDone();
    operation->InvokeCoroutine();
    operation->Release();
}

void ResetUserAuthorizationForTests()
{
    AVCaptureAuthOperation* operation;
    {
        std::lock_guard<std::mutex> lock(s_OperationMutex);
        operation = s_CurOperation;
        s_CurOperation = nullptr;
    }
    if (operation)
        operation->Release();
}
