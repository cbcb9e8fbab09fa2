#include "Platform/ReplayKit/ScreenRecorder.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace ScreenRecorder
{
namespace
{
constexpr const char* kAlreadyRecording = "A recording is already in progress.";
constexpr const char* kNotRecording = "There is no recording to stop.";
constexpr const char* kCannotWrite = "The recording could not be written: ";

struct Recorder
{
    std::mutex lock;
    bool enabled = false;
    std::string folder;
    bool recording = false;
    FILE* file = nullptr;
    std::string recordingPath, previewPath;
    bool previewShown = false;
    int frames = 0;
    unsigned sequence = 0;
    std::string failure; // a write or read-back failure, reported by the stop
    Sender sender;
    AlertPresenter alert;
    PreviewPresenter present;
    PreviewDismisser dismiss;
    std::vector<std::function<void()>> mainQueue;
    std::vector<std::thread> completions;
};
Recorder& R()
{
    static Recorder s_Recorder;
    return s_Recorder;
}

void Send(const char* method)
{
    Sender sender;
    {
        std::lock_guard<std::mutex> hold(R().lock);
        sender = R().sender;
    }
    if (sender)
        sender(kObjectName, method, "");
}

// Main thread, later: the alert with no title, the message and one button.
void QueueAlert(const std::string& message)
{
    std::lock_guard<std::mutex> hold(R().lock);
    R().mainQueue.push_back([message] {
        AlertPresenter alert;
        {
            std::lock_guard<std::mutex> inner(R().lock);
            alert = R().alert;
        }
        if (alert)
            alert("", message, kAlertButton);
    });
}

// The platform runs completions on its own queues.
void Complete(std::function<void()> work)
{
    std::lock_guard<std::mutex> hold(R().lock);
    R().completions.emplace_back(std::move(work));
}

void CloseRecording(bool keepFile)
{
    if (R().file)
    {
        std::fclose(R().file);
        R().file = nullptr;
    }
    if (!keepFile && !R().recordingPath.empty())
        ::unlink(R().recordingPath.c_str());
    R().recording = false;
}

bool WriteWord(FILE* file, uint32_t value)
{
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    return std::fwrite(bytes, 1, 4, file) == 4;
}
}

void SetSender(Sender sender)
{
    std::lock_guard<std::mutex> hold(R().lock);
    R().sender = std::move(sender);
}

void SetAlertPresenter(AlertPresenter presenter)
{
    std::lock_guard<std::mutex> hold(R().lock);
    R().alert = std::move(presenter);
}

void SetPreviewPresenter(PreviewPresenter present, PreviewDismisser dismiss)
{
    std::lock_guard<std::mutex> hold(R().lock);
    R().present = std::move(present);
    R().dismiss = std::move(dismiss);
}

void EnableRecorder(const std::string& folder)
{
    std::lock_guard<std::mutex> hold(R().lock);
    R().enabled = true;
    R().folder = folder.empty() ? std::string(".") : folder;
}

void DisableRecorder()
{
    std::lock_guard<std::mutex> hold(R().lock);
    CloseRecording(false);
    R().enabled = false;
}

bool IsSupported()
{
    std::lock_guard<std::mutex> hold(R().lock);
    return R().enabled;
}

void StartRecording(bool /*microphone: no audio is captured*/)
{
    if (!IsSupported())
        return;
    Complete([] {
        std::string error;
        {
            std::lock_guard<std::mutex> hold(R().lock);
            if (R().recording)
                error = kAlreadyRecording;
            else
            {
                char name[64];
                std::snprintf(name, sizeof name, "/recording-%ld-%u.krf", (long)getpid(), R().sequence++);
                const std::string path = R().folder + name;
                FILE* file = std::fopen(path.c_str(), "wb");
                if (!file || std::fwrite(kFileMagic, 1, sizeof kFileMagic, file) != sizeof kFileMagic)
                {
                    error = std::string(kCannotWrite) + std::strerror(errno);
                    if (file)
                    {
                        std::fclose(file);
                        ::unlink(path.c_str());
                    }
                }
                else
                {
                    R().file = file;
                    R().recordingPath = path;
                    R().recording = true;
                    R().frames = 0;
                    R().failure.clear();
                }
            }
        }
        if (!error.empty())
            QueueAlert(error);
        else
            Send(kStartedMessage);
    });
}

void StopRecording()
{
    if (!IsSupported())
        return;
    Complete([] {
        std::string error;
        {
            std::lock_guard<std::mutex> hold(R().lock);
            if (!R().recording)
                error = kNotRecording;
            else if (!R().failure.empty())
            {
                error = R().failure;
                CloseRecording(false);
                R().recordingPath.clear();
            }
            else
            {
                CloseRecording(true);
                if (!R().previewPath.empty() && R().previewPath != R().recordingPath)
                    ::unlink(R().previewPath.c_str()); // a new preview replaces the old one
                R().previewPath = R().recordingPath;
                R().recordingPath.clear();
            }
        }
        Send(kStoppedMessage);
        if (!error.empty())
            QueueAlert(error);
        else
            Send(kPreviewReadyMessage);
    });
}

void DisplayRecordedContent()
{
    PreviewPresenter present;
    std::string file;
    {
        std::lock_guard<std::mutex> hold(R().lock);
        if (R().previewPath.empty() || R().previewShown)
            return;
        R().previewShown = true;
        present = R().present;
        file = R().previewPath;
    }
    if (present)
        present(file);
}

void DiscardRecording()
{
    if (!IsSupported())
        return;
    std::lock_guard<std::mutex> hold(R().lock);
    if (!R().previewPath.empty())
        ::unlink(R().previewPath.c_str());
    R().previewPath.clear();
    R().previewShown = false;
}

void PreviewFinished()
{
    PreviewDismisser dismiss;
    {
        std::lock_guard<std::mutex> hold(R().lock);
        dismiss = R().dismiss;
    }
    if (dismiss)
        dismiss();
    DiscardRecording();
}

bool IsPreviewAvailable()
{
    std::lock_guard<std::mutex> hold(R().lock);
    return !R().previewPath.empty();
}

bool IsAvailable() { return IsSupported(); }
bool IsMicrophoneEnabled() { return false; }

bool IsRecording()
{
    std::lock_guard<std::mutex> hold(R().lock);
    return R().recording;
}

bool WantsFrames()
{
    std::lock_guard<std::mutex> hold(R().lock);
    return R().recording && R().failure.empty();
}

void AddFrame(const uint8_t* rgba, int width, int height)
{
    std::lock_guard<std::mutex> hold(R().lock);
    if (!R().recording || !R().failure.empty() || !R().file || !rgba || width <= 0 || height <= 0)
        return;
    const size_t bytes = (size_t)width * (size_t)height * 4;
    if (!WriteWord(R().file, (uint32_t)width) || !WriteWord(R().file, (uint32_t)height) ||
        std::fwrite(rgba, 1, bytes, R().file) != bytes)
    {
        R().failure = std::string(kCannotWrite) + std::strerror(errno);
        return;
    }
    ++R().frames;
}

void FrameFailed(const std::string& error)
{
    {
        std::lock_guard<std::mutex> hold(R().lock);
        if (!R().recording || !R().failure.empty())
            return;
        R().failure = error;
    }
    // The recorder stops on its own: the platform reports it with the error.
    Complete([error] {
        {
            std::lock_guard<std::mutex> hold(R().lock);
            if (!R().recording)
                return;
            CloseRecording(false);
            R().recordingPath.clear();
        }
        Send(kStoppedMessage);
        QueueAlert(error);
    });
}

void RunMainQueue()
{
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> hold(R().lock);
        work.swap(R().mainQueue);
        // Completions are short; run them now so their effects are visible in order.
    }
    for (const auto& each : work)
        each();
}

void WaitForCompletions()
{
    for (;;)
    {
        std::vector<std::thread> threads;
        {
            std::lock_guard<std::mutex> hold(R().lock);
            threads.swap(R().completions);
        }
        if (threads.empty())
            return;
        for (std::thread& thread : threads)
            thread.join();
    }
}

std::string RecordingFile()
{
    std::lock_guard<std::mutex> hold(R().lock);
    return R().recordingPath;
}

std::string PreviewFile()
{
    std::lock_guard<std::mutex> hold(R().lock);
    return R().previewPath;
}

int FramesRecorded()
{
    std::lock_guard<std::mutex> hold(R().lock);
    return R().frames;
}

void Reset()
{
    WaitForCompletions();
    std::lock_guard<std::mutex> hold(R().lock);
    CloseRecording(false);
    if (!R().previewPath.empty())
        ::unlink(R().previewPath.c_str());
    R().recordingPath.clear();
    R().previewPath.clear();
    R().previewShown = false;
    R().enabled = false;
    R().frames = 0;
    R().failure.clear();
    R().mainQueue.clear();
}
}

extern "C" {
void StartRecording(bool microphone) { ScreenRecorder::StartRecording(microphone); }
void StopRecording() { ScreenRecorder::StopRecording(); }
void DisplayRecording() { ScreenRecorder::DisplayRecordedContent(); }
void DiscardRecording() { ScreenRecorder::DiscardRecording(); }
bool GetIsPreviewAvailable() { return ScreenRecorder::IsPreviewAvailable(); }
bool GetIsAvailable() { return ScreenRecorder::IsAvailable(); }
bool GetIsMicrophoneEnabled() { return ScreenRecorder::IsMicrophoneEnabled(); }
bool GetIsRecording() { return ScreenRecorder::IsRecording(); }
bool GetIsReplayKitSupported() { return ScreenRecorder::IsSupported(); }
}
