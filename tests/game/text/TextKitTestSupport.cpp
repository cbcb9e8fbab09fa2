#include "tests/game/text/TextKitTestSupport.h"

#include "game/core/protocol/TextProtocol.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransform.h"
#include "tests/Runtime/Shaders/ShaderAssetStartup.h"
#include "tests/Shared/RecordingGfxDevice.h"
#include "tests/Shared/TestPaths.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>

namespace TextKitTests
{
namespace
{
const bool s_CanvasClasses = (ScriptComponentTests::ScriptComponentExtraClasses() =
                                  [] {
                                      UI::RegisterClass_Canvas();
                                      UI::RegisterClass_CanvasGroup();
                                      UI::RegisterClass_CanvasRenderer();
                                      RegisterClass_Mesh();
                                      RegisterClass_Renderer();
                                      RegisterClass_MeshFilter();
                                      RegisterClass_MeshRenderer();
                                      RegisterClass_Shader();
                                      Korvo::RegisterClass_Material();
                                      RegisterClass_Texture();
                                      RegisterClass_Texture2D();
                                  },
                              true);

std::string KitShaderSource()
{
    std::ifstream in(korvotest::TextShaderFile());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}

void TextKitTest::SetUp()
{
    ASSERT_TRUE(s_CanvasClasses);
    GameWorld::SetUp();
    m_Device = shadertest::StartShaderGlobalsWithRecordingDevice();
    shadertest::SelectGLES3ShaderTarget();
}

void TextKitTest::TearDown()
{
    for (int id : m_Kept)
        if (::Object* object = ::Object::IDToPointer(id))
            DestroySingleObject(object);
    m_Kept.clear();
    GameWorld::TearDown();
    SetGfxDevice(nullptr);
    delete m_Device;
    m_Device = nullptr;
}

namespace
{
template <class T>
Ref<T> WrapperOf(::Object* object)
{
    return ReravUveruv::CastTo<T>(Scripting::ScriptingWrapperFor(object));
}
}

Ref<ReravUveruv::Material> TextKitTest::MakeMaterial(const char* name)
{
    static const std::string s_Source = KitShaderSource();
    Shader* shader = ProduceObject<Shader>();
    m_Kept.push_back(shader->GetInstanceID());
    EXPECT_TRUE(shader->SetScript(s_Source)) << "the kit's shader does not parse";
    Korvo::Material* material = Korvo::Material::CreateMaterial(*shader, 0, false);
    material->SetName(name);
    m_Kept.insert(m_Kept.begin(), material->GetInstanceID());
    return WrapperOf<ReravUveruv::Material>(material);
}

Ref<ReravUveruv::Material> TextKitTest::MakePlainMaterial(const std::vector<std::string>& floatProperties)
{
    std::string source = "Shader \"Test/Plain\" { Properties { ";
    for (const std::string& property : floatProperties)
        source += property + " (\"P\", Float) = 0 ";
    source += "} SubShader { Pass { Program \"vp\" { SubProgram \"gles3 \" { \"v\" } } "
              "Program \"fp\" { SubProgram \"gles3 \" { \"f\" } } } } }";
    Shader* shader = ProduceObject<Shader>();
    m_Kept.push_back(shader->GetInstanceID());
    EXPECT_TRUE(shader->SetScript(source));
    Korvo::Material* material = Korvo::Material::CreateMaterial(*shader, 0, false);
    material->SetName("Plain");
    m_Kept.insert(m_Kept.begin(), material->GetInstanceID());
    return WrapperOf<ReravUveruv::Material>(material);
}

GameObjectRef TextKitTest::MakeRect(const char* name, const GameObjectRef& parent)
{
    Korvo::GameObject* native = ProduceObject<Korvo::GameObject>();
    native->SetName(name);
    UI::RectTransform* rect = ProduceObject<UI::RectTransform>();
    native->AddComponentInternal(rect);
    if (parent)
        rect->SetParent(static_cast<::Transform*>(static_cast<Korvo::GameObject*>(parent->GetCachedPtr())->QueryComponentTransform()));
    native->Activate();
    objectIDs.push_back(native->GetInstanceID());
    return WrapperOf<ReravUveruv::GameObject>(native);
}

Ref<ReravUveruv::Canvas> TextKitTest::MakeCanvas(const char* name)
{
    GameObjectRef go = MakeRect(name);
    UI::Canvas* canvas = ProduceObject<UI::Canvas>();
    static_cast<Korvo::GameObject*>(go->GetCachedPtr())->AddComponentInternal(canvas);
    return WrapperOf<ReravUveruv::Canvas>(canvas);
}

Ref<ReravUveruv::RectTransform> TextKitTest::RectOf(const GameObjectRef& go)
{
    return ReravUveruv::As<ReravUveruv::RectTransform>(go->get_transform().Get());
}

Ref<Game::Text::LumitextFont> TextKitTest::MakeFont(const std::vector<GlyphSpec>& glyphs, const char* name)
{
    using namespace Game::Text;
    Ref<LumitextFont> font = ReravUveruv::ScriptableObject::CreateInstance<LumitextFont>();
    font->set_name(String(name));
    Ref<FaceInfo> face = ScriptRuntime::New<FaceInfo>();
    face->pointSize = 40;
    face->ascender = 30;
    face->descender = -10;
    face->lineHeight = 48;
    face->padding = 5;
    face->atlasWidth = 256;
    face->atlasHeight = 128;
    face->scriptSizeRatio = 0.5f;
    face->scriptOffsetA = 12;
    face->scriptOffsetB = -6;
    font->AddFaceInfo(face);
    Ref<ScriptRuntime::Array<Ref<GlyphInfo>>> list = ScriptRuntime::NewArray<Ref<GlyphInfo>>(glyphs.size());
    for (size_t i = 0; i < glyphs.size(); ++i)
    {
        Ref<GlyphInfo> glyph = ScriptRuntime::New<GlyphInfo>();
        glyph->id = glyphs[i].id;
        glyph->width = glyphs[i].width;
        glyph->height = glyphs[i].height;
        glyph->xAdvance = glyphs[i].xAdvance;
        (*list)[i] = glyph;
    }
    font->AddGlyphInfo(list);
    return font;
}

void TextKitTest::AddResource(const std::string& path, const Ref<ReravUveruv::Object>& asset)
{
    auto* resources = static_cast<ResourceManager*>(GetManagerPtrFromContext(kResourceManager));
    ASSERT_NE(nullptr, resources);
    std::string key = path;
    for (char& c : key)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    resources->GetContainer().erase(key);
    resources->GetContainer().emplace(key, PPtr<::Object>(static_cast<::Object*>(asset->GetCachedPtr())));
}
}
