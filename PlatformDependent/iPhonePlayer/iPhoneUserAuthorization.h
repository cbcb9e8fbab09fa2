#pragma once
// Camera and microphone permission for the scripts: the mode bits are those of the script enum
// UserAuthorization (1 web cam, 2 microphone).

class AsyncOperation;

enum UserAuthorizationMode
{
    kUserAuthorizationWebCam = 1,
    kUserAuthorizationMicrophone = 2,
};

// Starts the platform's permission request for every media type in the mode and returns a new
// operation (one reference, the caller's) that is done once every answer has arrived.
AsyncOperation* RequestUserAuthorization(int mode);
// 1 when every media type of the mode is granted (a mode without bits: 1), else 0.
int GetAVCapturePermissionMultiple(int mode);
