#pragma once
// The frame recorder present for a test: its files in a fresh temporary folder, its messages
// through the engine's queue (KorvoSendMessage), the screen-recording facade made again so it
// reads the recorder as supported. Settle lets the completions finish and delivers their messages
// (one frame), then runs what they left for the main thread.

#include "game/platform/ReplayKit.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Object.h"

#include "Platform/ReplayKit/ScreenRecorder.h"
#include "PlatformDependent/CommonWebPlugin/WebScripting.h"

#include <filesystem>
#include <string>
#include <unistd.h>

namespace GameTests
{
class TestScreenRecorder
{
public:
    TestScreenRecorder()
    {
        static int s_Count = 0;
        m_Folder = std::filesystem::temp_directory_path() /
                   ("korvo-recorder-" + std::to_string(::getpid()) + "-" + std::to_string(++s_Count));
        std::filesystem::create_directories(m_Folder);
        ScreenRecorder::SetSender([](const std::string& object, const std::string& method, const std::string& text) {
            KorvoSendMessage(object.c_str(), method.c_str(), text.c_str());
        });
        ScreenRecorder::EnableRecorder(m_Folder.string());
        if (const ScriptRuntime::Ref<ReravUveruv::GameObject> facade =
                ReravUveruv::GameObject::Find(ScriptRuntime::String(Game::ReplayKit::kObjectName)))
            ReravUveruv::Object::DestroyImmediate(ScriptRuntime::Ref<ReravUveruv::Object>(facade.Get()));
    }
    ~TestScreenRecorder()
    {
        ScreenRecorder::Reset();
        ScreenRecorder::SetSender(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }
    TestScreenRecorder(const TestScreenRecorder&) = delete;
    TestScreenRecorder& operator=(const TestScreenRecorder&) = delete;

    // frame() runs one frame of the test's loop.
    template <class Frame>
    void Settle(Frame frame)
    {
        ScreenRecorder::WaitForCompletions();
        frame();
        ScreenRecorder::RunMainQueue();
    }
    const std::filesystem::path& Folder() const { return m_Folder; }

private:
    std::filesystem::path m_Folder;
};
}
