#pragma once
// Screen recording, a layer of our own. Linux has no screen recorder, so by default it is absent:
// every query answers false and every command does nothing. The opt-in frame recorder (a
// command-line switch of the shell, and tests) records the presented frames into a raw frame
// file; stopping makes that file the preview; displaying presents the preview's view controller;
// finishing the preview or discarding deletes the file. No audio is captured (the microphone
// switch reads false).
//
// As on the platform, start and stop complete on a thread of their own: a completion only sends
// messages to the object "ReplayKit" through the shell's sender, and queues what must happen on
// the main thread (the failure alert, with no title, the error text and one "OK" button), which
// RunMainQueue does once per frame. The shell feeds the presented frames (AddFrame, or
// FrameFailed when a read-back fails, which ends the recording with the alert).
// Links nothing of the engine.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ScreenRecorder
{
inline constexpr const char* kObjectName = "ReplayKit";
inline constexpr const char* kStartedMessage = "ReplayKitRecordingStarted";
inline constexpr const char* kStoppedMessage = "ReplayKitRecordingStopped";
inline constexpr const char* kPreviewReadyMessage = "ReplayKitRecordingPreviewReady";
inline constexpr const char* kAlertButton = "OK";
// The raw frame file: this magic, then per frame its width, height (32-bit little-endian) and
// RGBA rows.
inline constexpr char kFileMagic[4] = {'K', 'R', 'F', '1'};

// (object, method, text): the shell's message queue.
using Sender = std::function<void(const std::string&, const std::string&, const std::string&)>;
// (title, message, button): shows the alert over the root view controller (main thread).
using AlertPresenter = std::function<void(const std::string&, const std::string&, const std::string&)>;
// Presents the preview of the file; the preview calls PreviewFinished when the player closes it.
using PreviewPresenter = std::function<void(const std::string& file)>;
// Dismisses the preview (main thread).
using PreviewDismisser = std::function<void()>;

void SetSender(Sender sender);
void SetAlertPresenter(AlertPresenter presenter);
void SetPreviewPresenter(PreviewPresenter present, PreviewDismisser dismiss);

// The opt-in recorder, its files in the folder. Off: the recorder is absent.
void EnableRecorder(const std::string& folder);
void DisableRecorder();
bool IsSupported();

// The platform's operations (nothing when unsupported).
void StartRecording(bool microphone);
void StopRecording();
void DisplayRecordedContent();
void DiscardRecording();
void PreviewFinished();
bool IsPreviewAvailable();
bool IsAvailable();
bool IsMicrophoneEnabled();
bool IsRecording();

// The shell's frame feed: whether it wants the presented frames, then each one (RGBA rows,
// bottom row first as read back).
bool WantsFrames();
void AddFrame(const uint8_t* rgba, int width, int height);
void FrameFailed(const std::string& error);
// The main-thread work the completions queued (alerts); the shell runs it once per frame.
void RunMainQueue();
// Waits until every completion thread has finished (tests; shutdown).
void WaitForCompletions();

// The recording file ("" while none) and the preview's file ("" without a preview).
std::string RecordingFile();
std::string PreviewFile();
int FramesRecorded();
void Reset();
}

// The native entries the facade calls.
extern "C" {
void StartRecording(bool microphone);
void StopRecording();
void DisplayRecording();
void DiscardRecording();
bool GetIsPreviewAvailable();
bool GetIsAvailable();
bool GetIsMicrophoneEnabled();
bool GetIsRecording();
bool GetIsReplayKitSupported();
}
