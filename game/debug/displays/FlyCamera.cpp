#include "game/debug/displays/FlyCamera.h"

#include "game/core/protocol/DebugDisplayProtocol.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Input.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"
#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/Time.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingFormat.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Game
{
using namespace ReravUveruv;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace CaptureTexts = Protocol::DebugDisplays::Capture;

// [SECTION] FlyCamera

void FlyCamera::Start() { Cursor::set_lockState(CursorLockMode::Locked); }

void FlyCamera::Update()
{
    const float dt = Time::get_deltaTime();
    rotationX += Input::GetAxis(String(CaptureTexts::kYawAxis)) * cameraSensitivity * dt;
    rotationY += Input::GetAxis(String(CaptureTexts::kPitchAxis)) * cameraSensitivity * dt;
    rotationY = std::clamp(rotationY, -90.0f, 90.0f);
    const Ref<Transform> transform = get_transform();
    transform->set_localRotation(Quaternion::AngleAxis(rotationX, Vector3(0, 1, 0)) *
                                 Quaternion::AngleAxis(rotationY, Vector3(-1, 0, 0)));

    float speed = normalMoveSpeed;
    if (Input::GetKey(CaptureTexts::kLeftShift) || Input::GetKey(CaptureTexts::kRightShift))
        speed *= fastMoveFactor;
    else if (Input::GetKey(CaptureTexts::kLeftControl) || Input::GetKey(CaptureTexts::kRightControl))
        speed *= slowMoveFactor;
    transform->set_position(transform->get_position() +
                            transform->get_forward() * speed * Input::GetAxis(String(CaptureTexts::kForwardAxis)) * dt);
    transform->set_position(transform->get_position() +
                            transform->get_right() * speed * Input::GetAxis(String(CaptureTexts::kSidewaysAxis)) * dt);
    if (Input::GetKey(CaptureTexts::kClimbKey))
        transform->set_position(transform->get_position() + transform->get_up() * climbSpeed * dt);
    if (Input::GetKey(CaptureTexts::kDescendKey))
        transform->set_position(transform->get_position() - transform->get_up() * climbSpeed * dt);
    if (Input::GetKeyDown(CaptureTexts::kCursorKey))
        Cursor::set_lockState(Cursor::get_lockState() == CursorLockMode::Locked ? CursorLockMode::None : CursorLockMode::Locked);
}

// [SECTION] MovieCapture

std::string MovieCapture::FileName(int32_t counter)
{
    const char* filler = counter <= 9 ? CaptureTexts::kFillerOne : counter <= 99 ? CaptureTexts::kFillerTwo : counter <= 999 ? CaptureTexts::kFillerThree : "";
    return std::string(CaptureTexts::kMoviePrefix) + filler + std::to_string(counter);
}

void MovieCapture::Update()
{
    const std::string name = FileName(frameCount);
    ++frameCount;
    Application::CaptureScreenshot(String(name.c_str()), sizeMultiplier);
}

// [SECTION] OutputMovie

OutputMovie::OutputMovie() : folder(CaptureTexts::kOutputFolder), frameRate(CaptureTexts::kOutputFrameRate) {}

void OutputMovie::Start()
{
    Time::set_captureFramerate(frameRate);
    // Screenshot names are relative to the persistent data folder, so the folder is made there.
    std::error_code error; // a folder that cannot be made shows in the engine's capture failures
    std::filesystem::create_directories(
        std::filesystem::path(Application::get_persistentDataPath().ToUTF8()) / std::filesystem::path(folder.ToUTF8()), error);
}

void OutputMovie::Update()
{
    auto arguments = ScriptRuntime::NewArray<Ref<ScriptingObject>>(2);
    (*arguments)[0] = Ref<ScriptingObject>(folder.Get());
    const int32_t frame = Time::get_frameCount();
    (*arguments)[1] = Ref<ScriptingObject>(ScriptRuntime::BoxValue(ScriptRuntime::ClassOf<int32_t>(), &frame));
    Application::CaptureScreenshot(ScriptRuntime::FormatComposite(String(CaptureTexts::kOutputNameFormat), arguments.Get()));
}

// [SECTION] UserInput

namespace
{
// Only a desktop system with user32.dll has the mouse-event call; this one has not, so every click
// fails before it looks for a camera.
void RequireMouseEvent() { ScriptRuntime::ThrowCorlibException("NotSupportedException", CaptureTexts::kMouseUnsupported); }
}

void UserInput::mouse_event(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) { RequireMouseEvent(); }

void UserInput::Click(int32_t x, int32_t y) { mouse_event(CaptureTexts::kLeftDown | CaptureTexts::kLeftUp, uint32_t(x), uint32_t(y), 0, 0); }

void UserInput::Click(const Ref<Component>& component)
{
    RequireMouseEvent();
    Click(component->get_gameObject());
}

void UserInput::Click(const Ref<GameObject>& gameObject)
{
    RequireMouseEvent();
    const Vector3 point = Camera::get_main()->WorldToScreenPoint(gameObject->get_transform()->get_position());
    mouse_event(CaptureTexts::kLeftDown | CaptureTexts::kLeftUp, uint32_t(point.x), uint32_t(point.y), 0, 0);
}

void UserInput::SimulateKeyDown(int32_t key, float duration)
{
    _keyDown = key;
    _keyDownTime = Time::get_time();
    _keyDownDuration = duration;
}

void UserInput::SimulatePress(String button, float duration)
{
    _keyPressed = std::move(button);
    _keyPressedTime = Time::get_time();
    _keyPressedDuration = duration;
}

bool UserInput::GetKeyDown(int32_t key)
{
    if (Time::get_time() - _keyDownTime < _keyDownDuration)
        return key == _keyDown;
    return Input::GetKeyDown(key);
}

bool UserInput::GetButton(String button)
{
    if (Time::get_time() - _keyPressedTime < _keyPressedDuration)
        return !_keyPressed.IsNull() && !button.IsNull() && button.ToUTF8() == _keyPressed.ToUTF8();
    return Input::GetButton(std::move(button));
}

namespace
{
[[maybe_unused]] const bool s_UserInputReset = (ScriptRuntime::RegisterResetHook("UserInput", [] {
                                                    UserInput::_keyDown = 0;
                                                    UserInput::_keyPressed = String();
                                                    UserInput::_keyDownTime = UserInput::_keyPressedTime = 0;
                                                    UserInput::_keyDownDuration = UserInput::_keyPressedDuration = 0;
                                                }),
                                                true);
}

// [SECTION] Registration

void RegisterCaptureToolClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<FlyCamera>("", "FlyCamera")
        .Field("cameraSensitivity", &FlyCamera::cameraSensitivity)
        .Field("climbSpeed", &FlyCamera::climbSpeed)
        .Field("normalMoveSpeed", &FlyCamera::normalMoveSpeed)
        .Field("slowMoveFactor", &FlyCamera::slowMoveFactor)
        .Field("fastMoveFactor", &FlyCamera::fastMoveFactor)
        .Method<&FlyCamera::Start>("Start")
        .Method<&FlyCamera::Update>("Update");
    ScriptRuntime::ClassBuilder<MovieCapture> capture = image.Class<MovieCapture>("", "MovieCapture");
    SingletonMessages(capture);
    capture.Method<&MovieCapture::Update>("Update");
    image.Class<OutputMovie>("", "OutputMovie")
        .Field("folder", &OutputMovie::folder)
        .Field("frameRate", &OutputMovie::frameRate)
        .Method<&OutputMovie::Start>("Start")
        .Method<&OutputMovie::Update>("Update");
    image.Class<UserInput>("", "UserInput");
}
}
