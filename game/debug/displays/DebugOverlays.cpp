#include "game/debug/displays/DebugOverlays.h"

#include "game/core/assets/AssetBundleManager.h"
#include "game/core/config/Config.h"
#include "game/core/json/JsonReader.h"
#include "game/core/protocol/DebugDisplayProtocol.h"
#include "game/debug/displays/HierarchyDebugger.h"
#include "game/features/tutorial/TutorialManager.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/util/Liveness.h"
#include "game/util/LogListener.h"
#include "game/util/TextFormat.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingClass.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace OverlayTexts = Protocol::DebugDisplays::Overlays;
namespace TestTexts = Protocol::DebugDisplays::SerializerTest;

// [SECTION] DebugDisplay

void DebugDisplay::Update()
{
    if (!IsLive(canvasGroup) || canvasGroup->get_alpha() != 1.0f || !IsLive(text))
        return;
    const String queue(TutorialManager::get_instance()->QueueInfo());
    if (IsLive(text) && text->get_text() != queue)
        text->set_text(queue);
}

void DebugDisplay::ToggleTutorialQueueInfo()
{
    const Ref<DebugDisplay> display = ReravUveruv::Object::FindObjectOfType<DebugDisplay>();
    if (!IsLive(display))
    {
        AssetBundleManager::get_instance()->StartCoroutine(InitDisplay());
        return;
    }
    if (IsLive(display->canvasGroup))
        display->canvasGroup->set_alpha(display->canvasGroup->get_alpha() == 0.0f ? 1.0f : 0.0f);
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef DebugDisplay::InitDisplay()
{
    const Ref<AssetBundleLoadAssetOperation> operation =
        AssetBundleManager::get_instance()->LoadAssetAsync(String(OverlayTexts::kOverlayBundle), String(OverlayTexts::kOverlayAsset));
    while (operation && !operation->IsDone())
        co_yield nullptr;
    const Ref<ReravUveruv::GameObject> prefab =
        operation ? AssetBundleManager::ConvertObject<ReravUveruv::GameObject>(operation->GetAsset()) : nullptr;
    // A failed load has no prefab to put into the scene.
    if (!IsLive(prefab))
    {
        ReravUveruv::Debug::LogError(Ref<::ScriptingObject>(String(OverlayTexts::kOverlayMissing).Get()));
        co_return;
    }
    ReravUveruv::Object::Instantiate<ReravUveruv::GameObject>(prefab);
}

// [SECTION] ErrorDotTrigger

void ErrorDotTrigger::Start()
{
    if (Config::GetString(String(OverlayTexts::kErrorDotSwitchKey)) == String(OverlayTexts::kErrorDotOff))
        ReravUveruv::Object::Destroy(get_gameObject());
    else
        ReravUveruv::Object::DontDestroyOnLoad(get_gameObject());
}

void ErrorDotTrigger::OnEnable()
{
    if (!IsLive(dot))
        SubscribeLog<ErrorDotTrigger, &ErrorDotTrigger::OnHandleLogCallback>(this, m_Listener);
}

void ErrorDotTrigger::OnDisable() { UnsubscribeLog(m_Listener); }

void ErrorDotTrigger::OnHandleLogCallback(String, String, ReravUveruv::LogType type)
{
    if (type != ReravUveruv::LogType::Exception || IsLive(dot))
        return;
    const Ref<ReravUveruv::GameObject> prefab = ReravUveruv::Resources::Load<ReravUveruv::GameObject>(String(OverlayTexts::kErrorDotPath));
    if (!IsLive(prefab))
        return; // no dot to show; a later exception tries again
    const Ref<ErrorDotTrigger> self(this);
    dot = ReravUveruv::Object::Instantiate<ReravUveruv::GameObject>(prefab);
    if (!IsLive(self))
        return;
    if (IsLive(dot))
        dot->get_transform()->SetParent(get_transform(), true);
    OnDisable();
}

// [SECTION] TestJsonSerializer

namespace
{
void LogTest(const std::string& text) { ReravUveruv::Debug::Log(Ref<::ScriptingObject>(String(text).Get())); }

std::string VectorText(const float* values, int count)
{
    std::string text = "(";
    for (int i = 0; i < count; ++i)
        text += (i > 0 ? ", " : "") + NumberText(values[i]);
    return text + ")";
}
}

std::string TestJsonSerializer::Base::ToString()
{
    ScriptingClass* klass = GetScriptingClass();
    std::string text = ScriptRuntime::FullName(klass) + TestTexts::kLineEnd;
    for (const ScriptingField* field : ScriptRuntime::PublicFields(klass))
    {
        if ((field->flags & kFieldAttributeStatic) != 0)
            continue;
        std::string value;
        const std::string typeName = field->type != nullptr && field->type->klass != nullptr ? field->type->klass->name : std::string();
        const auto* at = static_cast<const float*>(DebugFields::FieldAddress(this, *field));
        if (typeName == "Rect" || typeName == "Vector4")
            value = VectorText(at, 4);
        else if (typeName == "Vector3")
            value = VectorText(at, 3);
        else if (typeName == "Vector2")
            value = VectorText(at, 2);
        else
            value = DebugFields::ValueText(this, *field);
        text += field->name + TestTexts::kFieldSeparator + value + TestTexts::kLineEnd;
    }
    return text;
}

TestJsonSerializer::Data::Data()
    : gradient(ScriptRuntime::New<ReravUveruv::Gradient>()), curve(ReravUveruv::AnimationCurve::Linear(0, 0, 0, 0)),
      numbers(ScriptRuntime::NewArray<int32_t>(0)), words(ScriptRuntime::New<ScriptRuntime::List<String>>())
{
}

void TestJsonSerializer::Data::InitValues()
{
    text = String(TestTexts::kFirstText);
    integer = 1;
    real = 2;
    label = String(TestTexts::kSecondText);
    rect = ReravUveruv::Rect(0, 0, 100, 100);
    v2 = ReravUveruv::Vector2(2, 1);
    v3 = ReravUveruv::Vector3(3, 2, 1);
    v4 = ReravUveruv::Vector4(4, 2, 1, 0);
    auto colours = ScriptRuntime::NewArray<ReravUveruv::GradientColorKey>(2);
    (*colours)[0] = ReravUveruv::GradientColorKey{ReravUveruv::Color::blue(), 0};
    (*colours)[1] = ReravUveruv::GradientColorKey{ReravUveruv::Color::red(), 1};
    auto alphas = ScriptRuntime::NewArray<ReravUveruv::GradientAlphaKey>(2);
    (*alphas)[0] = ReravUveruv::GradientAlphaKey{0, 0};
    (*alphas)[1] = ReravUveruv::GradientAlphaKey{1, 1};
    gradient->SetKeys(colours, alphas);
    curve = ReravUveruv::AnimationCurve::Linear(0, 0, 1, 1);
    numbers = ScriptRuntime::NewArray<int32_t>(2);
    (*numbers)[0] = 5;
    (*numbers)[1] = 10;
    words = ScriptRuntime::New<ScriptRuntime::List<String>>();
    for (const char* word : TestTexts::kListTexts)
        words->Add(String(word));
}

void TestJsonSerializer::Data::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(TestTexts::kTextKey, text);
    stream.Serialize(TestTexts::kIntKey, integer);
    stream.Serialize(TestTexts::kFloatKey, real);
    stream.Serialize(TestTexts::kSecondTextKey, label);
    stream.Serialize(TestTexts::kRectKey, rect);
    stream.Serialize(TestTexts::kVector2Key, v2);
    stream.Serialize(TestTexts::kVector3Key, v3);
    stream.Serialize(TestTexts::kVector4Key, v4);
    stream.Serialize(TestTexts::kGradientKey, gradient);
    stream.Serialize(TestTexts::kCurveKey, curve);
    stream.Serialize(TestTexts::kIntArrayKey, numbers);
    stream.Serialize(TestTexts::kTextListKey, words);
}

TestJsonSerializer::Root::Root() : data(ScriptRuntime::New<ScriptRuntime::List<Ref<Data>>>()) {}

void TestJsonSerializer::Root::InitValues()
{
    data = ScriptRuntime::New<ScriptRuntime::List<Ref<Data>>>();
    const Ref<Data> filled = ScriptRuntime::New<Data>();
    filled->InitValues();
    data->Add(filled);
    data->Add(ScriptRuntime::New<Data>());
}

void TestJsonSerializer::Root::Serialize(IStreamSerializer& stream) { stream.Serialize(TestTexts::kListKey, data); }

std::string TestJsonSerializer::Root::ToString()
{
    std::string text = Base::ToString();
    if (data)
        for (int32_t i = 0; i < data->Count(); ++i)
            text += (*data)[i] ? (*data)[i]->ToString() : std::string("null") + TestTexts::kLineEnd;
    return text;
}

void TestJsonSerializer::Start() { Test(); }

bool TestJsonSerializer::Test()
{
    const Ref<Root> first = ScriptRuntime::New<Root>();
    first->InitValues();
    const Json::Value written = JsonSerializable::Serialize(first.Get());
    LogTest(Json::Write(written));

    const Ref<Root> second = ScriptRuntime::New<Root>();
    JsonSerializable::Deserialize(second.Get(), written, 1);
    const std::string firstText = first->ToString(), secondText = second->ToString();
    bool passed = firstText == secondText && first->data->Count() == second->data->Count();
    if (passed)
        LogTest(TestTexts::kRoundTripPassed);
    else
        LogTest(std::string(TestTexts::kFirstMismatch) + firstText + TestTexts::kSecondMismatch + secondText);

    JsonSerializable::Deserialize(second.Get(), Json::Read(TestTexts::kFirstUpdate), 0);
    if (!second->data || second->data->Count() != 3)
    {
        LogTest(TestTexts::kCountMismatch + std::to_string(second->data ? second->data->Count() : 0));
        return false;
    }
    if (!(*second->data)[2] || (*second->data)[2]->integer != 99)
    {
        LogTest(TestTexts::kValueMismatch);
        return false;
    }
    LogTest(TestTexts::kFirstUpdatePassed);
    (*second->data)[2]->real = 22;

    JsonSerializable::Deserialize(second.Get(), Json::Read(TestTexts::kSecondUpdate), 0);
    const Ref<Data> third = second->data && second->data->Count() > 2 ? (*second->data)[2] : nullptr;
    if (third && third->real == 22 && third->integer == 22)
    {
        LogTest(TestTexts::kSecondUpdatePassed);
        return passed;
    }
    LogTest(NumberText(third ? third->real : 0) + TestTexts::kValueSeparator + std::to_string(third ? third->integer : 0) +
            TestTexts::kSecondUpdateFailed);
    return false;
}

// [SECTION] Registration

void RegisterDebugOverlayClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<DebugDisplay>("", "DebugDisplay")
        .Field("canvasGroup", &DebugDisplay::canvasGroup)
        .Field("text", &DebugDisplay::text)
        .Method<&DebugDisplay::Update>("Update");
    image.Class<ErrorDotTrigger>("", "ErrorDotTrigger")
        .Field("dot", &ErrorDotTrigger::dot)
        .Method<&ErrorDotTrigger::Start>("Start")
        .Method<&ErrorDotTrigger::OnEnable>("OnEnable")
        .Method<&ErrorDotTrigger::OnDisable>("OnDisable");
    image.Class<TestJsonSerializer>("", "TestJsonSerializer").Method<&TestJsonSerializer::Start>("Start");
    image.Class<TestJsonSerializer::Base>("", "TestJsonSerializer/Base");
    image.Class<TestJsonSerializer::Data>("", "TestJsonSerializer/Data")
        .Serializable()
        .Field("text", &TestJsonSerializer::Data::text)
        .Field("integer", &TestJsonSerializer::Data::integer)
        .Field("real", &TestJsonSerializer::Data::real)
        .Field("label", &TestJsonSerializer::Data::label)
        .Field("rect", &TestJsonSerializer::Data::rect)
        .Field("v2", &TestJsonSerializer::Data::v2)
        .Field("v3", &TestJsonSerializer::Data::v3)
        .Field("v4", &TestJsonSerializer::Data::v4)
        .Field("gradient", &TestJsonSerializer::Data::gradient)
        .Field("curve", &TestJsonSerializer::Data::curve)
        .Field("numbers", &TestJsonSerializer::Data::numbers)
        .Field("words", &TestJsonSerializer::Data::words);
    image.Class<TestJsonSerializer::Root>("", "TestJsonSerializer/Root").Serializable().Field("data", &TestJsonSerializer::Root::data);
}
}
