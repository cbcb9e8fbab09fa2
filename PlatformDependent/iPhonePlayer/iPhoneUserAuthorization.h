#pragma once
// Camera and microphone permission. Permission states: 0 not decided yet, 1 granted, 2 denied (the
// platform's denied and restricted). Kinds: 1 video (camera), 2 audio (microphone). A mask (the
// script enum UserAuthorization) has bit 0 for the camera and bit 1 for the microphone.
//
// RequestUserAuthorization hands scripts an operation for the request. The platform answers on a
// thread of its own (KorvoReportAVCapturePermission); the last awaited answer raises the capture
// authorisation event, and the next frame's delivery of platform events completes the operation on
// the main thread (FireAVCaptureAuth). At most one request is pending at a time.

class AsyncOperation;

enum UserAuthorizationMode
{
    kUserAuthorizationWebCam = 1,
    kUserAuthorizationMicrophone = 2,
};

// The shell's entries: the state of a kind (another kind: 2), and the request for it, answered
// later through KorvoReportAVCapturePermission (a system without the request call never answers).
int KorvoGetAVCapturePermission(int kind);
void KorvoRequestAVCapturePermission(int kind);
void KorvoRequestAVCapturePermissionMultiple(int mask);
// One platform answer; any thread.
void KorvoReportAVCapturePermission();

// The combined state of the kinds in the mask: a denial anywhere wins, then an undecided kind; an
// empty mask gives 1.
int GetAVCapturePermissionMultiple(int mask);
// A new operation (one reference, the caller's): done at once when the mask needs no question,
// else pending until its answers arrive; null, with an error, while another request is pending.
AsyncOperation* RequestUserAuthorization(int mask);
// Completes the pending request (main thread): done, its waiting coroutine resumed.
void FireAVCaptureAuth();

// Tests: forgets a pending request (its reference is released).
void ResetUserAuthorizationForTests();
