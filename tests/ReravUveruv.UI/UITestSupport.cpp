#include "tests/ReravUveruv.UI/UITestSupport.h"

#include "ReravUveruv.UI/UILibrary.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/SpriteFrame.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransform.h"
#include "tests/Shared/Physics2DTestColliders.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Input/InputManager.h"
#include "tests/Shared/ScriptPhysicsWorld.h"

#include <fstream>
#include <iterator>

namespace UILibraryTests
{
namespace
{
// The native camera, for raycasters' event cameras; registered before the first test.
const bool s_UICameraRegistered = [] {
    RegisterClass_Camera();
    return true;
}();
// The native canvas classes the UI world needs beside the object API's.
const bool s_UICanvasClasses = (ScriptComponentTests::ScriptComponentExtraClasses() =
                                    [] {
                                        UI::RegisterClass_Canvas();
                                        UI::RegisterClass_CanvasGroup();
                                        UI::RegisterClass_CanvasRenderer();
                                        RegisterClass_Mesh();
                                        RegisterClass_Shader();
                                        Korvo::RegisterClass_Material();
                                        // The built-in textures: Texture2D.whiteTexture is a
                                        // graphic's default main texture.
                                        RegisterClass_Texture();
                                        RegisterClass_Texture2D();
                                        RegisterClass_Cubemap();
                                        RegisterClass_Texture3D();
                                        RegisterClass_Sprite();
                                        RegisterClass_InputManager();
                                        TextRenderingPrivate::RegisterClass_Font();
                                        RegisterScriptPhysicsClasses();
                                        // A 2D world with test colliders for the 2D raycaster.
                                        RegisterClass_Physics2DSettings();
                                        RegisterClass_Collider2D();
                                        RegisterClass_Rigidbody2D();
                                        RegisterClass_TestBoxCollider2D();
                                        UIExtraClasses()();
                                    },
                                true);

void RegisterUITestClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<RecordingLogHandler>("UITests", "RecordingLogHandler");
    image.Class<TestElement>("UITests", "TestElement").Implements<ICanvasElement>();
}

Ref<ReravUveruv::Logger> DefaultLogger() { return ScriptRuntime::StaticRefCast<ReravUveruv::Logger>(ReravUveruv::Debug::get_logger()); }
} // namespace

void (*&UIExtraClasses())()
{
    static void (*s_Extra)() = +[] {};
    return s_Extra;
}

std::vector<LoggedEntry>& RecordingLogHandler::Entries()
{
    static std::vector<LoggedEntry> s_Entries;
    return s_Entries;
}

bool RecordingLogHandler::Take(ReravUveruv::LogType type, const std::string& text)
{
    std::vector<LoggedEntry>& entries = Entries();
    for (auto at = entries.begin(); at != entries.end(); ++at)
        if (at->type == type && at->message.find(text) != std::string::npos)
        {
            entries.erase(at);
            return true;
        }
    return false;
}

bool RecordingLogHandler::Any(ReravUveruv::LogType type)
{
    for (const LoggedEntry& entry : Entries())
        if (entry.type == type)
            return true;
    return false;
}

void RecordingLogHandler::LogFormat(ReravUveruv::LogType logType, Ref<ReravUveruv::Object> context, String format,
                                    Ref<ReravUveruv::ObjectArray> args)
{
    std::string text = format.ToUTF8();
    if (args && args->GetLength() > 0)
        text = ReravUveruv::Logger::GetString((*args)[0]).ToUTF8();
    Entries().push_back({logType, text, context.Get() ? context->GetInstanceID() : 0});
}

void RecordingLogHandler::LogException(Ref<ScriptingException> exception, Ref<ReravUveruv::Object> context)
{
    Entries().push_back({ReravUveruv::LogType::Exception, exception ? exception->message.ToUTF8() : std::string(),
                         context.Get() ? context->GetInstanceID() : 0});
}

std::vector<std::string>& ElementLog()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}

void TestElement::Rebuild(CanvasUpdate executing)
{
    ElementLog().push_back(label + ":" + std::to_string(int(executing)));
    if (onRebuild)
        onRebuild(executing);
    if (int(executing) == throwAtStage)
        ScriptRuntime::ThrowCorlibException("InvalidOperationException", (label + " failed").c_str());
}
void TestElement::LayoutComplete() { ElementLog().push_back(label + ":layout-done"); }
void TestElement::GraphicUpdateComplete() { ElementLog().push_back(label + ":graphic-done"); }

void UILibraryTest::SetUp()
{
    (void)s_UICameraRegistered;
    (void)s_UICanvasClasses;
    ObjectApiTest::SetUp();
    ReravUveruv::UI::RegisterUILibraryClasses();
    if (!ScriptRuntime::FindImage("UILibraryTests.dll"))
        ScriptRuntime::RegisterImage("UILibraryTests.dll", &RegisterUITestClasses);
    ElementLog().clear();
    RecordingLogHandler::Entries().clear();
    m_PreviousHandler = DefaultLogger()->get_logHandler();
    DefaultLogger()->set_logHandler(ScriptRuntime::New<RecordingLogHandler>());
}

void UILibraryTest::TearDown()
{
    DefaultLogger()->set_logHandler(m_PreviousHandler);
    m_PreviousHandler = nullptr;
    // Frees what the test let go of while the internal calls are there: a coroutine handle's
    // finalizer releases its record through one.
    ScriptRuntime::SafePoint();
    ObjectApiTest::TearDown();
}

Ref<TestElement> UILibraryTest::MakeElement(const char* label, const Ref<ObjectApiTests::GameObject>& parent)
{
    Ref<TestElement> element = Add<TestElement>(Make(label, parent));
    element->label = label;
    return element;
}
Ref<ObjectApiTests::GameObject> UILibraryTest::MakeRect(const char* name, const Ref<ObjectApiTests::GameObject>& parent)
{
    Korvo::GameObject* native = ProduceObject<Korvo::GameObject>();
    native->SetName(name);
    UI::RectTransform* rect = ProduceObject<UI::RectTransform>();
    native->AddComponentInternal(rect);
    if (parent)
        rect->SetParent(static_cast<::Transform*>(static_cast<Korvo::GameObject*>(parent->GetCachedPtr())->QueryComponentTransform()));
    native->Activate();
    objectIDs.push_back(native->GetInstanceID()); // destroyed by the teardown
    return Ref<ObjectApiTests::GameObject>(
        static_cast<ObjectApiTests::GameObject*>(Scripting::ScriptingWrapperFor(native)));
}

Ref<ReravUveruv::Canvas> UILibraryTest::MakeCanvas(const char* name, const Ref<ObjectApiTests::GameObject>& parent)
{
    Ref<ObjectApiTests::GameObject> go = MakeRect(name, parent);
    UI::Canvas* canvas = ProduceObject<UI::Canvas>();
    static_cast<Korvo::GameObject*>(go->GetCachedPtr())->AddComponentInternal(canvas);
    return Ref<ReravUveruv::Canvas>(static_cast<ReravUveruv::Canvas*>(Scripting::ScriptingWrapperFor(canvas)));
}

std::string FormerFieldName(ScriptingClass* klass, const char* fieldName)
{
    for (const ScriptingField* field : klass->fields)
        if (field->name == fieldName)
            for (const auto& attribute : field->attributes)
                if (attribute.klass == ScriptRuntime::ClassOf<ReravUveruv::Serialization::FormerlySerializedAsAttribute>())
                    return static_cast<ReravUveruv::Serialization::FormerlySerializedAsAttribute*>(attribute.make())
                        ->oldName()
                        .ToUTF8();
    return std::string();
}

InputManager* UILibraryTest::InstallInputManager()
{
    InputManager* input = ProduceObject<InputManager>();
    input->Reset();
    input->AwakeFromLoad(kDefaultAwakeFromLoad);
    SetManagerPtrInContext(kInputManager, input);
    return input;
}

void UILibraryTest::RemoveInputManager(InputManager*& input)
{
    SetManagerPtrInContext(kInputManager, nullptr);
    DestroySingleObject(input);
    input = nullptr;
}

Ref<ReravUveruv::RectTransform> UILibraryTest::RectOf(const Ref<ObjectApiTests::GameObject>& go)
{
    return ReravUveruv::As<ReravUveruv::RectTransform>(go->get_transform().Get());
}
Ref<ReravUveruv::Font> UILibraryTest::MakeDejaVuFont(int fontSize)
{
    TextRenderingPrivate::Font* native = ProduceObject<TextRenderingPrivate::Font>();
    native->Reset();
    native->SetConvertCase(TextRenderingPrivate::Font::kDynamicFont);
    native->SetFontSize(fontSize);
    native->GetFontNames() = {"DejaVu Sans"};
    std::ifstream in(KORVO_BUILTIN_FONT_FILE, std::ios::binary);
    native->GetFontData().assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ::Texture2D* atlas = ProduceObject<::Texture2D>();
    objectIDs.push_back(atlas->GetInstanceID());
    native->SetTexture(PPtr<Texture>(atlas));
    native->AwakeFromLoad(kDefaultAwakeFromLoad);
    objectIDs.push_back(native->GetInstanceID());
    return Ref<ReravUveruv::Font>(static_cast<ReravUveruv::Font*>(Scripting::ScriptingWrapperFor(native)));
}

bool RunLoadHookAsTheSerializerDoes(ScriptingObject* object)
{
    ScriptingClass* receiver = ScriptRuntime::ClassOf<ReravUveruv::ISerializationCallbackReceiver>();
    if (!scripting_class_is_subclass_of(scripting_object_get_class(object), receiver))
        return false;
    const ScriptingMethod hook =
        scripting_object_get_virtual_method(object, scripting_class_get_method_from_name(receiver, "OnAfterDeserialize", 0));
    if (hook.IsNull())
        return false;
    ScriptingException* raised = nullptr;
    scripting_method_invoke(hook, object, nullptr, 0, &raised);
    return raised == nullptr;
}
} // namespace UILibraryTests
