#include "Platform/AVFoundation/CaptureAuthorization.h"

#include <mutex>

namespace
{
struct HeadlessCaptureAuthorization
{
    std::mutex mutex;
    AVAuthorizationStatus status[2] = {kAVAuthorizationStatusNotDetermined, kAVAuthorizationStatusNotDetermined};
    bool grant = true;
    int requests = 0;
};

HeadlessCaptureAuthorization& CaptureAuthorizationState()
{
    static HeadlessCaptureAuthorization s_CaptureAuthorization;
    return s_CaptureAuthorization;
}

int CaptureMediaIndex(AVMediaKind media) { return media == kAVMediaAudio ? 1 : 0; }
}

AVAuthorizationStatus AVCaptureAuthorizationStatusForMediaType(AVMediaKind media)
{
    HeadlessCaptureAuthorization& state = CaptureAuthorizationState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.status[CaptureMediaIndex(media)];
}

void AVCaptureRequestAccessForMediaType(AVMediaKind media, const std::function<void(bool granted)>& completion)
{
    HeadlessCaptureAuthorization& state = CaptureAuthorizationState();
    bool granted;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        AVAuthorizationStatus& status = state.status[CaptureMediaIndex(media)];
        if (status == kAVAuthorizationStatusNotDetermined)
        {
            ++state.requests;
            status = state.grant ? kAVAuthorizationStatusAuthorized : kAVAuthorizationStatusDenied;
        }
        granted = status == kAVAuthorizationStatusAuthorized;
    }
    if (completion)
        completion(granted);
}

void SetAVCaptureAuthorizationStatusForTests(AVMediaKind media, AVAuthorizationStatus status)
{
    HeadlessCaptureAuthorization& state = CaptureAuthorizationState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.status[CaptureMediaIndex(media)] = status;
}

void SetAVCaptureUserAnswerForTests(bool grant)
{
    HeadlessCaptureAuthorization& state = CaptureAuthorizationState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.grant = grant;
}

void ResetAVCaptureAuthorizationForTests()
{
    HeadlessCaptureAuthorization& state = CaptureAuthorizationState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.status[0] = state.status[1] = kAVAuthorizationStatusNotDetermined;
    state.grant = true;
    state.requests = 0;
}

int GetAVCaptureRequestCountForTests()
{
    HeadlessCaptureAuthorization& state = CaptureAuthorizationState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.requests;
}
