#pragma once
// Small debug aids: DebugDisplay shows the tutorial manager's queue while fully visible (loaded
// from a bundle on the first toggle); ErrorDotTrigger puts an error dot under itself on the first
// exception logged; TestJsonSerializer writes a test tree through the streaming serializer and the
// JSON text form, reads it back, applies two partial updates and logs every check.

#include "game/core/serialize/StreamSerializer.h"

#include "Runtime/ScriptApi/AnimationCurve.h"
#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Gradient.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Math/Rect.h"
#include "Runtime/ScriptApi/Math/Vector.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingCorlib.h"

#include <string>
#include <vector>

namespace Game
{
namespace Text
{
class LumitextUI;
}

class DebugDisplay final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(DebugDisplay, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> canvasGroup;
    ScriptRuntime::Ref<Text::LumitextUI> text;

    void Update();
    // Shows (from alpha exactly 0) or hides a loaded overlay; without one, starts loading it.
    static void ToggleTutorialQueueInfo();
    static ScriptRuntime::IEnumeratorRef InitDisplay();
};

class ErrorDotTrigger final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ErrorDotTrigger, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::GameObject> dot;

    void Start();
    void OnEnable();
    void OnDisable();
    void OnHandleLogCallback(ScriptRuntime::String message, ScriptRuntime::String stackTrace, ReravUveruv::LogType type);

private:
    ReravUveruv::LogCallback m_Listener;
};

class TestJsonSerializer final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(TestJsonSerializer, ReravUveruv::ViroZizuvadez)
public:
    // A test object's text form: its type's full name, then one line per public instance field.
    class Base : public ::ScriptingObject
    {
        KORVO_SCRIPT_CLASS(Base, ::ScriptingObject)
    public:
        virtual std::string ToString();
    };

    class Data final : public Base, public ISerializable
    {
        KORVO_SCRIPT_CLASS(Data, Base)
    public:
        Data();
        ScriptRuntime::String text;
        int32_t integer = 0;
        float real = 0;
        ScriptRuntime::String label;
        ReravUveruv::Rect rect;
        ReravUveruv::Vector2 v2;
        ReravUveruv::Vector3 v3;
        ReravUveruv::Vector4 v4;
        ScriptRuntime::Ref<ReravUveruv::Gradient> gradient;
        ScriptRuntime::Ref<ReravUveruv::AnimationCurve> curve;
        ScriptRuntime::Ref<ScriptRuntime::Array<int32_t>> numbers;
        ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::String>> words;

        void InitValues();
        void Serialize(IStreamSerializer& stream) override;
    };

    // The entries' text forms follow the root's own.
    class Root final : public Base, public ISerializable
    {
        KORVO_SCRIPT_CLASS(Root, Base)
    public:
        Root();
        ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<Data>>> data;

        void InitValues();
        void Serialize(IStreamSerializer& stream) override;
        std::string ToString() override;
    };

    void Start();
    // The whole self-test; true when every check passed (each result is logged either way).
    static bool Test();
};

void RegisterDebugOverlayClasses(ScriptRuntime::ImageBuilder& image);
}
