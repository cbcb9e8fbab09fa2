#pragma once
// Developer tools for looking at, recording and driving the game: FlyCamera flies its object under
// the look and move axes; MovieCapture saves one numbered screenshot per frame; OutputMovie fixes
// the capture frame rate and saves each frame into a folder; UserInput simulates clicks, keys and
// buttons for test code.

#include "game/ui/framework/SingletonViroZizuvadez.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include <cstdint>
#include <string>

namespace Game
{
class FlyCamera final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FlyCamera, ReravUveruv::ViroZizuvadez)
public:
    float cameraSensitivity = 90;
    float climbSpeed = 4;
    float normalMoveSpeed = 10;
    float slowMoveFactor = 0.25f;
    float fastMoveFactor = 3;
    float rotationX = 0; // yaw
    float rotationY = 0; // pitch, within -90..90

    void Start();
    void Update();
};

class MovieCapture final : public SingletonViroZizuvadez<MovieCapture, DontCreateOnRequest>
{
    KORVO_SCRIPT_CLASS(MovieCapture, ReravUveruv::ViroZizuvadez)
public:
    // Stays on the object the console made for it, so destroying that object ends the capture.
    bool IsDontDestroyOnLoad() override { return false; }

    int32_t frameCount = 0;
    int32_t sizeMultiplier = 1;

    void Update();
    // The file name of the counter: the prefix, a filler that pads to four digits, the counter.
    static std::string FileName(int32_t counter);
};

class OutputMovie final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(OutputMovie, ReravUveruv::ViroZizuvadez)
public:
    OutputMovie();
    ScriptRuntime::String folder;
    int32_t frameRate = 30;

    void Start();
    void Update();
};

// Static helpers for test code; the simulated states are global and run out by time.
class UserInput final : public ::ScriptingObject
{
    KORVO_SCRIPT_CLASS(UserInput, ::ScriptingObject)
public:
    static inline int32_t _keyDown = 0;
    static inline ScriptRuntime::String _keyPressed;
    static inline float _keyDownTime = 0;
    static inline float _keyPressedTime = 0;
    static inline float _keyDownDuration = 0;
    static inline float _keyPressedDuration = 0;

    // The desktop mouse-event call; NotSupportedException where the system has none (here).
    static void mouse_event(uint32_t flags, uint32_t dx, uint32_t dy, uint32_t data, uint32_t extraInfo);
    static void Click(int32_t x, int32_t y);
    static void Click(const ScriptRuntime::Ref<ReravUveruv::Component>& component);
    static void Click(const ScriptRuntime::Ref<ReravUveruv::GameObject>& gameObject);
    static void SimulateKeyDown(int32_t key, float duration);
    static void SimulatePress(ScriptRuntime::String button, float duration);
    static bool GetKeyDown(int32_t key);
    static bool GetButton(ScriptRuntime::String button);
};

void RegisterCaptureToolClasses(ScriptRuntime::ImageBuilder& image);
}
