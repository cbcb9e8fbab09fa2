#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/GameClasses.h"
#include "game/presentation/RenderingStack.h"
#include "game/text/canvas/LumitextUI.h"

#include "ReravUveruv.UI/EventSystem/EventSystem.h"
#include "ReravUveruv.UI/EventSystem/ExecuteEvents.h"
#include "ReravUveruv.UI/Graphic.h"
#include "ReravUveruv.UI/Masking.h"
#include "ReravUveruv.UI/UILibrary.h"
#include "ReravUveruv.UI/Text.h"

#include "tests/Runtime/Shaders/ShaderAssetStartup.h"
#include "tests/Shared/BakedShaderLoad.h"
#include "tests/Shared/GLTestSupport.h"
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/kit/ui/DefaultTextFont.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Platform/UIKit/UITouch.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInput.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Interfaces/IInputManager.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/UI/UIJobs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace GameUITests
{
namespace
{
UIView* s_HarnessView = nullptr;

// An asset that outlives its test (a resource text, a clip, a sprite nothing destroyed) loses its
// script wrapper to the runtime's reset: it is unlinked first, so that a later test's collection
// or destruction of it never reaches a freed wrapper. Behaviours and game objects go with the world.
void UnlinkSurvivingAssetWrappers()
{
    dynamic_array<Object*> all;
    Object::FindObjectsOfType(0, all, false);
    for (Object* object : all)
        if (object->GetCachedScriptingObject() != nullptr && !object->Is<Korvo::GameObject>() && !object->Is<Korvo::Component>())
            object->SetCachedScriptingObject(nullptr);
}

std::string Hex(ColorRGBA32 c)
{
    char text[12];
    std::snprintf(text, sizeof(text), "%02x%02x%02x%02x", c.r, c.g, c.b, c.a);
    return text;
}
} // namespace

// [SECTION] Recording device

CanvasDrawDevice::CanvasDrawDevice() : RecordingGfxDevice([] {
    RecordingGfxDeviceOptions options;
    options.renderer = kGfxRendererGLES3;
    return options;
}())
{
}

void CanvasDrawDevice::DrawBuffers(GfxBuffer* indices, const VertexStreamSource* streams, int streamCount,
                                   const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                                   const ChannelAssigns& channels)
{
    RecordingGfxDevice::DrawBuffers(indices, streams, streamCount, ranges, rangeCount, declaration, channels);
    if (!IsLogging())
        return; // a benchmark's frames: no list growing with every draw
    // Canvas batches: 16-bit indices, six per quad, into vertices of the canvas layout.
    std::string line = "draw";
    const std::vector<uint8_t>* index = indices ? &BufferBytes(indices) : nullptr;
    const std::vector<uint8_t>* vertex = streamCount > 0 && streams[0].buffer ? &BufferBytes(streams[0].buffer) : nullptr;
    for (int r = 0; r < rangeCount && index && vertex; ++r)
        for (uint32_t i = 0; i + 6 <= ranges[r].indexCount; i += 6)
        {
            const size_t at = ranges[r].firstIndexByte + size_t(i) * 2;
            if (at + 2 > index->size())
                break;
            uint16_t first;
            std::memcpy(&first, index->data() + at, 2);
            const size_t v = (size_t(ranges[r].baseVertex) + first) * UI::kUIVertexStride + offsetof(UI::UIVertexLayout, color);
            if (v + 4 > vertex->size())
                break;
            ColorRGBA32 color;
            std::memcpy(&color, vertex->data() + v, 4);
            line += " " + Hex(color);
        }
    draws.push_back(line);
}

// [SECTION] World

void GameUITest::SetUp()
{
    UILibraryTest::SetUp();
    ScriptRuntime::RegisterResetHook("GameUITest.assets", &UnlinkSurvivingAssetWrappers);
    audio = std::make_unique<GameTests::GameAudio>();
    Game::RegisterGameClasses();
    // The rendering modes are class-wide: each test starts on the space world alone.
    Game::RenderingStack::Reset();
    if (!Vistrel::CommonPropertyNames::IsInitialized())
        Vistrel::CommonPropertyNames::StaticInitialize();
    keywords::Initialize();
    shadertag::Initialize();
    Shader::InstallShaderHooks();
    m_Screen.SetResolutionImmediate(int(kWidthPoints * kScale), int(kHeightPoints * kScale), true, 60);
    SetScreenManager(&m_Screen);
    CreateJobQueue("Game UI Jobs", "Game UI Worker", 1);
    m_JobQueue = true;
    ASSERT_NO_FATAL_FAILURE(StartDevice());

    // The shell's touches: an engine view of the screen's points.
    ResetInputStateForTests();
    m_View = std::make_shared<UIView>(UIRect{0, 0, kWidthPoints, kHeightPoints});
    s_HarnessView = m_View.get();
    iphone::InputShellHooks hooks;
    hooks.engineView = [] { return s_HarnessView; };
    iphone::SetInputShellHooks(hooks);
    InputInit();
    input = InstallInputManager();
}

void GameUITest::StartDevice()
{
    if (const glestest::GLESLevel* level = Level())
    {
        std::string reason;
        if (!EAGLIsAvailable(&reason))
        {
            glesMissing = true;
            if (GLTestsRequired())
                FAIL() << "CI needs surfaceless EGL for the OpenGL ES tests: " << reason;
            GTEST_SKIP() << reason;
        }
        session.reset(new glestest::GLESDeviceSession(level->api, level->renderer, kWidthPoints, kHeightPoints));
        ASSERT_TRUE(session->Valid());
    }
    else
    {
        recorder = new CanvasDrawDevice();
        SetGfxDevice(recorder);
        shadertest::SelectGLES3ShaderTarget(); // the baked "gles3 " programs
    }
    // Meshes take their vertex declarations from the format manager, which the player makes at
    // start-up: without it a world-space renderer draws nothing.
    if (GetMeshVertexFormatManager() == nullptr)
        InitializeMeshVertexFormatManager();
    builtintex::GenerateBuiltinTextures();
    const std::string source =
        korvotest::ReadFileBytes(korvotest::SourceDir() + "/Runtime/Shaders/BuiltinShaders/UI-Default.shader");
    Shader* shader = korvotest::MakeBakedShader("UI/Default", source);
    ASSERT_NE(shader, nullptr) << "the UI shader bakes and is supported";
    m_Kept.push_back(shader);
    Korvo::Material* material = Korvo::Material::CreateMaterial(*shader, 0, false);
    m_Kept.insert(m_Kept.begin(), material);
    m_UIMaterial = Ref<ReravUveruv::Material>(static_cast<ReravUveruv::Material*>(Scripting::ScriptingWrapperFor(material)));
    ReravUveruv::UI::Graphic::s_DefaultGraphicMaterial = m_UIMaterial;
}

void GameUITest::TearDown()
{
    // What the test queued (an unload of unused assets above all) runs within it.
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    m_Font = nullptr;
    m_Finger = nullptr;
    m_SecondFinger = nullptr;
    m_Live.clear();
    ReravUveruv::UI::StencilMaterial::ClearAll();
    ReravUveruv::UI::Graphic::s_DefaultGraphicMaterial = nullptr;
    m_UIMaterial = nullptr;
    if (m_JobQueue)
        DestroyJobQueue();
    m_JobQueue = false;
    ResetInputStateForTests();
    iphone::SetInputShellHooks({});
    s_HarnessView = nullptr;
    m_View.reset();
    // The sources go before the audio manager.
    SetIsWorldPlaying(true);
    ObjectApiTests::DestroyAllGameObjects();
    // A screen that asked whether the cache is ready started its index thread; it ends with the test.
    if (GetCachingManagerPtr())
        DestroyCachingManager();
    audio.reset();
    // The assets go while their script wrappers live, the game objects (their renderers hold the
    // device's meshes) with the world, all before the device.
    if (m_TextFont)
        ReravUveruv::Object::DestroyImmediate(m_TextFont);
    m_TextFont = nullptr;
    for (Object* object : m_Kept)
        DestroySingleObject(object);
    const bool hadDevice = recorder != nullptr || session != nullptr;
    if (!m_Kept.empty() || hadDevice)
        builtintex::CleanupBuiltinTextures();
    m_Kept.clear();
    UILibraryTest::TearDown();
    if (input)
        RemoveInputManager(input);
    SetScreenManager(nullptr);
    if (session)
        session.reset();
    if (recorder)
    {
        SetGfxDevice(nullptr);
        delete recorder;
        recorder = nullptr;
    }
    // The formats keep the device's vertex declarations: the next device gets a fresh set.
    if (hadDevice)
    {
        CleanupMeshVertexFormatManager();
        InitializeMeshVertexFormatManager();
    }
}

// [SECTION] Frames and input

void GameUITest::RunFrames(int count, double seconds)
{
    for (int i = 0; i < count; ++i)
    {
        // As the shell's frame: the touches of the frame published, then the player loop.
        InputProcess();
        loop->clock.Advance(seconds);
        PlayerLoop(false, true, nullptr);
    }
}

ReravUveruv::Vector2 GameUITest::ScreenCentre(const Ref<ReravUveruv::GameObject>& target)
{
    Ref<ReravUveruv::RectTransform> rect = ReravUveruv::As<ReravUveruv::RectTransform>(target->get_transform().Get());
    Ref<ScriptRuntime::Array<ReravUveruv::Vector3>> corners = ScriptRuntime::NewArray<ReravUveruv::Vector3>(4);
    rect->GetWorldCorners(corners);
    const ReravUveruv::Vector3 centre((*corners)[0].x * 0.5f + (*corners)[2].x * 0.5f,
                                      (*corners)[0].y * 0.5f + (*corners)[2].y * 0.5f,
                                      (*corners)[0].z * 0.5f + (*corners)[2].z * 0.5f);
    Ref<ReravUveruv::Camera> camera;
    if (Ref<ReravUveruv::Canvas> canvas = target->GetComponentInParent<ReravUveruv::Canvas>())
        if (Ref<ReravUveruv::Canvas> root = canvas->get_rootCanvas();
            root && root->get_renderMode() != ReravUveruv::RenderMode::ScreenSpaceOverlay)
            camera = root->get_worldCamera();
    return ReravUveruv::RectTransformUtility::WorldToScreenPoint(camera, centre);
}

void GameUITest::Touch(int phase, ReravUveruv::Vector2 pixels, int finger)
{
    // Screen pixels (origin bottom-left) to the view's points (origin top-left).
    const CGPoint point{pixels.x / kScale, kHeightPoints - pixels.y / kScale};
    std::shared_ptr<UITouch>& touch = finger == 0 ? m_Finger : m_SecondFinger;
    if (phase == UITouchPhaseBegan)
    {
        touch = std::make_shared<UITouch>();
        touch->view = m_View.get();
        touch->windowLocation = point;
        m_Live.push_back(touch);
    }
    touch->previousWindowLocation = touch->windowLocation;
    touch->windowLocation = point;
    touch->phase = UITouchPhase(phase);
    iphone::OnProcessTouchEvents({touch}, m_Live);
    if (phase == UITouchPhaseEnded)
        m_Live.erase(std::remove(m_Live.begin(), m_Live.end(), touch), m_Live.end());
}

void GameUITest::SetScreenDpi(float dpi) { m_Screen.dpi = dpi; }

void GameUITest::SetScreenSize(int width, int height) { m_Screen.SetResolutionImmediate(width, height, true, 60); }

void GameUITest::Tap(const Ref<ReravUveruv::GameObject>& target)
{
    const ReravUveruv::Vector2 at = ScreenCentre(target);
    Touch(UITouchPhaseBegan, at);
    RunFrames(1);
    Touch(UITouchPhaseEnded, at);
    RunFrames(1);
    m_Finger = nullptr;
}

void GameUITest::Drag(ReravUveruv::Vector2 from, ReravUveruv::Vector2 to, int steps)
{
    Touch(UITouchPhaseBegan, from);
    RunFrames(1);
    for (int i = 1; i <= steps; ++i)
    {
        const float t = float(i) / float(steps);
        Touch(UITouchPhaseMoved, ReravUveruv::Vector2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
        RunFrames(1);
    }
    Touch(UITouchPhaseEnded, to);
    RunFrames(1);
    m_Finger = nullptr;
}

void GameUITest::Click(const Ref<ReravUveruv::GameObject>& target)
{
    using ReravUveruv::EventSystems::ExecuteEvents;
    using ReravUveruv::EventSystems::PointerEventData;
    Ref<PointerEventData> data = PointerEventData::Create(ReravUveruv::EventSystems::EventSystem::get_current());
    ExecuteEvents::Execute(target, data.Get(), ExecuteEvents::get_pointerClickHandler());
}

void GameUITest::Back()
{
    input->SetKeyState(StringToKey("escape"), true);
    RunFrames(1);
    input->SetKeyState(StringToKey("escape"), false);
    RunFrames(1);
}

std::string GameUITest::TextOf(const Ref<ReravUveruv::GameObject>& target)
{
    if (Ref<Game::Text::LumitextUI> text = target->GetComponentInChildren<Game::Text::LumitextUI>())
        return text->get_text().ToUTF8();
    if (Ref<ReravUveruv::UI::Text> text = target->GetComponentInChildren<ReravUveruv::UI::Text>())
        return text->get_text().ToUTF8();
    return std::string();
}

// [SECTION] Reading the screen

std::vector<std::string> GameUITest::CanvasDraws() const { return recorder ? recorder->draws : std::vector<std::string>{}; }

void GameUITest::ClearDraws()
{
    if (recorder)
        recorder->draws.clear();
}

RGBA8Image GameUITest::ReadScreen()
{
    return korvotest::ReadFramebuffer(session->Api(), session->BackBufferFBO(), 0, 0, session->Width(), session->Height());
}

::testing::AssertionResult GameUITest::MatchesScreenGolden(const std::string& folder, const std::string& name)
{
    if (!session)
        return ::testing::AssertionFailure() << "pictures need the OpenGL ES device";
    korvotest::GoldenTolerance tolerance;
    tolerance.channel = 2;
    tolerance.outlierShare = 0.001;
    ::testing::AssertionResult result = korvotest::MatchesGolden(ReadScreen(), folder, name, tolerance);
    if (!result)
        result << " " << korvotest::GLESImplementationDescription();
    return result;
}

Ref<ReravUveruv::Font> GameUITest::LabelFont(int size)
{
    if (m_Font)
        return m_Font;
    m_Font = MakeDejaVuFont(size);
    // As a loaded font has: a material showing its atlas, which the labels draw with.
    auto* native = static_cast<TextRenderingPrivate::Font*>(m_Font->GetCachedPtr());
    Korvo::Material* material =
        Korvo::Material::CreateMaterial(*static_cast<Korvo::Material*>(m_UIMaterial->GetCachedPtr())->GetShader(), 0);
    m_Kept.insert(m_Kept.begin(), material);
    material->SetTexture(Vistrel::FastPropertyName("_MainTex"), native->GetTexture().Resolve());
    native->SetMaterial(PPtr<Korvo::Material>(material));
    return m_Font;
}

Ref<Game::Text::LumitextFont> GameUITest::TextFont()
{
    if (!m_TextFont)
        m_TextFont = MakeDefaultTextFont([this](Object* kept) { Keep(kept); });
    return m_TextFont;
}

GameAssemblyListed::GameAssemblyListed(bool withUILibrary) : m_Names(GetZamoManager().GetAssemblyNames())
{
    std::vector<std::string> names = m_Names;
    if (withUILibrary)
        names.push_back(ReravUveruv::UI::kUILibraryImageName);
    names.push_back(Game::kGameImageName);
    GetZamoManager().SetAssemblyNames(names);
    GetZamoManager().LoadAssemblies();
}

GameAssemblyListed::~GameAssemblyListed()
{
    GetZamoManager().SetAssemblyNames(m_Names);
    GetZamoManager().LoadAssemblies();
}
} // namespace GameUITests
