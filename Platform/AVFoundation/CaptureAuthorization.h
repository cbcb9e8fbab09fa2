#pragma once
// The platform's capture permissions (camera and microphone). Headless there is no dialog: a request
// for a media type whose status is not determined yet is answered with the device's configured
// answer (granted unless a test says otherwise); a decided status is answered as it stands. Every
// answer runs later on the permission queue's own thread, never on the caller's, as the platform
// runs it on a queue of its choosing. A device can be set to lack the status query (every status
// then reads authorized) or the request call (a request is then never answered). Thread-safe.

#include <functional>

enum AVMediaKind
{
    kAVMediaVideo = 0,
    kAVMediaAudio = 1,
};

enum AVAuthorizationStatus
{
    kAVAuthorizationStatusNotDetermined = 0,
    kAVAuthorizationStatusRestricted = 1,
    kAVAuthorizationStatusDenied = 2,
    kAVAuthorizationStatusAuthorized = 3,
};

// Whether the system has the status query and the request call.
bool AVCaptureDeviceAnswersAuthorizationStatus();
bool AVCaptureDeviceAnswersRequestAccess();

AVAuthorizationStatus AVCaptureAuthorizationStatusForMediaType(AVMediaKind media);
// Asks for access; completion(granted) runs on the permission queue's thread. Without the request
// call nothing happens.
void AVCaptureRequestAccessForMediaType(AVMediaKind media, const std::function<void(bool granted)>& completion);

// Tests: the status of a media type, and how the user answers the next request of every kind
// (true: grant, false: deny) or of one kind (any status but not determined).
void SetAVCaptureAuthorizationStatusForTests(AVMediaKind media, AVAuthorizationStatus status);
void SetAVCaptureUserAnswerForTests(bool grant);
void SetAVCaptureUserAnswerForTests(AVMediaKind media, AVAuthorizationStatus answer);
void SetAVCaptureAPIsForTests(bool statusQuery, bool requestCall);
// Blocks until every answer queued so far has run.
void WaitForAVCaptureAnswersForTests();
// Every status back to not determined; the answers back to grant, both calls present; the request
// count to 0 (after the queued answers have run).
void ResetAVCaptureAuthorizationForTests();
// How many requests asked the user.
int GetAVCaptureRequestCountForTests();
