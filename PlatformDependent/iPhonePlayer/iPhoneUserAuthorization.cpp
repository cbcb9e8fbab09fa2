#include "PlatformDependent/iPhonePlayer/iPhoneUserAuthorization.h"

#include "Platform/AVFoundation/CaptureAuthorization.h"
#include "Runtime/PreloadManager/AsyncOperation.h"

#include <atomic>

namespace
{
// Done when its outstanding answers reach 0; the platform may answer on any thread.
class UserAuthorizationRequest : public AsyncOperation
{
public:
    explicit UserAuthorizationRequest(int answers) : m_Outstanding(answers) {}
    bool IsDone() override { return m_Outstanding.load() <= 0; }
    float GetProgress() override { return IsDone() ? 1.0f : 0.0f; }
    void Answered() { m_Outstanding.fetch_sub(1); }

private:
    std::atomic<int> m_Outstanding;
};

const AVMediaKind kAuthorizationMedia[2] = {kAVMediaVideo, kAVMediaAudio};
const int kAuthorizationBits[2] = {kUserAuthorizationWebCam, kUserAuthorizationMicrophone};
}

AsyncOperation* RequestUserAuthorization(int mode)
{
    int answers = 0;
    for (int bit : kAuthorizationBits)
        answers += (mode & bit) != 0;
    UserAuthorizationRequest* request = new UserAuthorizationRequest(answers);
    for (int i = 0; i < 2; ++i)
    {
        if (!(mode & kAuthorizationBits[i]))
            continue;
        // Each pending answer holds the request.
        request->Retain();
        AVCaptureRequestAccessForMediaType(kAuthorizationMedia[i], [request](bool) {
            request->Answered();
            request->Release();
        });
    }
    return request;
}

int GetAVCapturePermissionMultiple(int mode)
{
    for (int i = 0; i < 2; ++i)
        if ((mode & kAuthorizationBits[i]) &&
            AVCaptureAuthorizationStatusForMediaType(kAuthorizationMedia[i]) != kAVAuthorizationStatusAuthorized)
            return 0;
    return 1;
}
