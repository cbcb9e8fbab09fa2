#pragma once
// The platform's capture permissions (camera and microphone). Headless there is no dialog: a request
// for a media type whose status is not determined yet is answered with the device's configured
// answer (granted unless a test says otherwise), and the completion runs at once on the caller's
// thread, as the platform would run it later on its own queue. Thread-safe.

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

AVAuthorizationStatus AVCaptureAuthorizationStatusForMediaType(AVMediaKind media);
// Asks for access; completion(granted). A determined status answers without asking.
void AVCaptureRequestAccessForMediaType(AVMediaKind media, const std::function<void(bool granted)>& completion);

// Tests: the status of a media type, and how the user answers the next request (true: grant).
void SetAVCaptureAuthorizationStatusForTests(AVMediaKind media, AVAuthorizationStatus status);
void SetAVCaptureUserAnswerForTests(bool grant);
// Every status back to not determined; the answer back to grant; the request count to 0.
void ResetAVCaptureAuthorizationForTests();
// How many requests asked the user.
int GetAVCaptureRequestCountForTests();
