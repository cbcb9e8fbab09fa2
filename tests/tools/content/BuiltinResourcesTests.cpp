// The bundled "korvo default resources" as the player's start-up reads it on Mesa: every row of
// the built-in table that this build uses loads through the built-in resource manager as its
// class (shaders usable on the device), the others are reported once each, and every built-in
// shader is found by its shader name.

#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Shared/GLTestSupport.h"
#include "tests/Shared/GfxDeviceGLESFixture.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer.h"
#include "Runtime/Graphics/SpriteFrame.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Classes/Korvo/PNGImage.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/ScriptApi/GUI.h"
#include "Runtime/ScriptApi/GUIStyle.h"
#include "Runtime/GI/GIAlbedoRendering.h"
#include "Runtime/GI/GIHelpers.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Zamo/ViroZizuvadez.h"
#include "Runtime/Zamo/ZamoScript.h"
#include "Runtime/Interfaces/IPersistentManager.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/SceneManager/EngineCore.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/VirtualFileSystem/File.h"
#include "tools/content/BuiltinResources.h"
#include "tools/content/ContentAssets.h"
#include "tools/serialized-file-writer/FontAssetWriter.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/GIAtlasQuad.h"
#include "tests/Shared/TestPaths.h"

#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Shaders/Material.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <unistd.h>

namespace
{
std::string BinFolder()
{
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    std::string self(buf, n > 0 ? size_t(n) : 0);
    return self.substr(0, self.rfind('/'));
}

// The engine on the bundled data with an OpenGL ES 3 device, started once as the player starts it.
class BundledResources : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!EAGLIsAvailable())
            return;
        InstallScriptRuntime();
        Scripting::InitializeScriptRuntimeFromMain(BinFolder().c_str(), BinFolder().c_str(), 0, nullptr);
        RuntimeInitialize();
        s_Core = &InstallEngineCore();
        InitPathNamePersistentManager();
        File::SetCurrentDirectory(BinFolder() + "/Data");
        AddPathRemapsForBuiltinResources(BinFolder());
        s_Started = s_Core->InitializeEngineNoGraphics() && PlayerLoadSettingsAndInput(kGlobalGameManagersPath).empty();
        s_Session = new glestest::GLESDeviceSession();
        s_Started = s_Started && s_Session->Valid() && s_Core->InitializeEngineGraphics(false) &&
                    PlayerLoadGlobalManagers(kGlobalGameManagersPath, kGlobalGameManagersAssetPath, ~0u).empty();
    }
    static void TearDownTestSuite()
    {
        if (s_Core == nullptr)
            return;
        s_Core->CleanupEngine();
        delete s_Session;
        s_Session = nullptr;
        CleanupPersistentManager();
        SetEngineCore(nullptr);
        SetPersistentManagerFactory(nullptr);
        RuntimeCleanup();
        Scripting::CleanupScriptRuntime();
        SetScriptRuntime(nullptr);
        s_Core = nullptr;
    }
    void SetUp() override
    {
        KORVO_REQUIRE_GLES();
        ASSERT_TRUE(s_Started);
    }

    static inline EngineCore* s_Core = nullptr;
    static inline glestest::GLESDeviceSession* s_Session = nullptr;
    static inline bool s_Started = false;
};

// The rows this build has no use for (docs/serialization-and-files.md lists them with the reason).
bool IsUnusedRow(const std::string& name)
{
    static const std::set<std::string> kUnused = {
        "EscToExit_back.png", "EscToExit_text.png", "WarningSign.psd",
        "DeveloperConsole", "UserAuthorizationDialog",
    };
    return kUnused.count(name) != 0 || name.ends_with(".fbx");
}
} // namespace

TEST_F(BundledResources, EveryUsedRowOfTheTableLoadsAsItsClassAndTheOthersAreReportedOnce)
{
    BuiltinResourceManager& builtins = GetBuiltinResourceManager();
    ASSERT_TRUE(builtins.IsInitialized());
    LogCapture log;
    int used = 0, unused = 0;
    for (const BuiltinResourceManager::Resource& row : builtins.GetResources())
    {
        SCOPED_TRACE(std::string(row.name) + " class " + std::to_string(row.classID));
        Object* object = builtins.GetResource(row.classID, row.name);
        if (IsUnusedRow(row.name))
        {
            EXPECT_EQ(object, nullptr);
            ++unused;
            continue;
        }
        ++used;
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(int(object->GetClassID()), row.classID);
        EXPECT_EQ(object->GetInstanceID(), row.instanceID);
        // Every shader but the error shader, which is what unsupported ones draw with, runs here.
        if (Shader* shader = dynamic_cast<Shader*>(object); shader != nullptr && shader != Shader::GetDefault())
            EXPECT_TRUE(shader->IsSupported()) << shader->GetName();
    }
    // 18 shaders, the cookie, the font with its atlas and material, the sprites' material, the skin
    // with its script and its 26 textures.
    EXPECT_EQ(used, 51);
    EXPECT_EQ(unused, 18);
    ASSERT_EQ(int(log.Entries().size()), unused);
    for (const LogCapture::Entry& entry : log.Entries())
        EXPECT_NE(entry.message.find(" could not be loaded from the resource file!"), std::string::npos) << entry.message;

    // Asked again: nothing new is reported.
    for (const BuiltinResourceManager::Resource& row : builtins.GetResources())
        builtins.GetResource(row.classID, row.name);
    EXPECT_EQ(int(log.Entries().size()), unused);

    // The font's material draws its atlas.
    auto* font = dynamic_cast<TextRenderingPrivate::Font*>(builtins.GetResource(128, "Arial.ttf"));
    ASSERT_NE(font, nullptr);
    Korvo::Material* material = font->GetMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material, builtins.GetResource(21, "Arial.ttf"));
    EXPECT_EQ(material->GetTexture(Vistrel::FastPropertyName("_MainTex")), builtins.GetResource(28, "Arial.ttf"));
    EXPECT_STREQ(material->GetShader()->GetName(), "GUI/Text Shader");
}

TEST_F(BundledResources, EveryBuiltinShaderIsFoundByItsShaderName)
{
    BuiltinResourceManager& builtins = GetBuiltinResourceManager();
    for (const BuiltinShaderFile& file : BuiltinShaderFiles())
    {
        const std::string name = ShaderNameOfText(BuiltinShaderText(file));
        SCOPED_TRACE(name);
        Shader* shader = ScriptMapper::FindShader(name);
        ASSERT_NE(shader, nullptr);
        EXPECT_TRUE(shader->IsSupported() || shader == Shader::GetDefault());
        if (file.resourceName != nullptr)
            EXPECT_EQ(shader, builtins.GetResource(48, file.resourceName));
    }
    // The hidden shaders the render paths look up.
    for (const char* name : {"Hidden/Camera-DepthNormalTexture", "Hidden/BlitCopy", "Hidden/Internal-Halo", "Hidden/Internal-Flare", "Hidden/CubeCopy",
                             "Hidden/CubeBlur", "Hidden/CubeBlend", "Hidden/Internal-PrePassCollectShadows", "Hidden/Internal-PrePassLighting",
                             "Hidden/Internal-DeferredShading", "Hidden/Internal-DeferredReflections",
                             "Hidden/Internal-CombineDepthNormals", "UI/Default", "Legacy Shaders/Diffuse"})
        EXPECT_NE(ScriptMapper::FindShader(name), nullptr) << name;
    // The deferred paths light and reflect with the built-in shaders of the graphics settings.
    ASSERT_NE(GetGraphicsSettingsPtr(), nullptr);
    const std::pair<BuiltinShaderType, const char*> settings[] = {
        {kBuiltinShaderDeferred, "Hidden/Internal-DeferredShading"},
        {kBuiltinShaderDeferredReflections, "Hidden/Internal-DeferredReflections"},
        {kBuiltinShaderLegacyDeferred, "Hidden/Internal-PrePassLighting"}};
    for (const auto& [type, name] : settings)
    {
        const BuiltinShaderSettings& setting = GetGraphicsSettings().GetBuiltinShaderSettings(type);
        EXPECT_EQ(setting.m_Shader.Resolve(), ScriptMapper::FindShader(name)) << name;
        // Each has the two passes the loops ask for (the reflections add theirs with the second).
        Korvo::Material* material = nullptr;
        setting.CreateMaterialIfNeeded(&material, 2);
        ASSERT_NE(material, nullptr) << name;
        DestroySingleObject(material);
    }
    // GUI textures draw with a material of the built-in GUI shader.
    Korvo::Material* gui = InitializeGUIShaders();
    ASSERT_NE(gui, nullptr);
    EXPECT_EQ(gui->GetShader(), builtins.GetResource(48, "Internal-GUITexture.shader"));
    EXPECT_EQ(gui->GetHideFlags(), 61);
    EXPECT_EQ(InitializeGUIShaders(), gui) << "made once";
    // An old name of the diffuse shader finds it too.
    EXPECT_EQ(ScriptMapper::FindShader("Diffuse"), ScriptMapper::FindShader("Legacy Shaders/Diffuse"));

    // The default material draws with the built-in diffuse found as "Standard", not the error shader,
    // and has the META pass that GI renders renderers without one of their own with.
    Shader* standard = ScriptMapper::FindShader("Standard");
    ASSERT_NE(standard, nullptr);
    EXPECT_NE(standard, Shader::GetDefault());
    EXPECT_TRUE(standard->IsSupported());
    Korvo::Material* diffuse = Korvo::Material::GetDefaultDiffuseMaterial();
    ASSERT_NE(diffuse, nullptr);
    EXPECT_EQ(diffuse->GetShader(), standard);
    EXPECT_FALSE(diffuse->ShaderHasErrors());
    EXPECT_GE(GetMetaShaderPassIndex(diffuse), 0);
}

// GI draws every mesh renderer of a system: one whose material has no META pass, and one without
// a material, take the default material's, the bundled diffuse, so none is left out of the atlas.
TEST_F(BundledResources, GIDrawsRenderersWithoutAMetaPassWithTheDefaultDiffuseMaterial)
{
    constexpr int kAtlas = 32;
    Shader* unlit = ScriptMapper::FindShader("Unlit/Color");
    ASSERT_NE(unlit, nullptr);
    Korvo::Material* plain = Korvo::Material::CreateMaterial(*unlit, 0);
    ASSERT_LT(GetMetaShaderPassIndex(plain), 0);
    Mesh* quad = gitest::MakeAtlasQuad(0.25f, 0.25f, 0.5f, 10.0f, 3.0f);
    std::vector<Korvo::GameObject*> objects;
    AlbedoRendererObjects renderers;
    for (Korvo::Material* material : {plain, static_cast<Korvo::Material*>(nullptr)})
    {
        Korvo::GameObject* go = CreateGameObject("GI quad", "Transform", "MeshRenderer", nullptr);
        auto* renderer = go->QueryComponent<MeshRenderer>();
        renderer->SetSharedMesh(PPtr<Mesh>(quad));
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Korvo::Material>(material), 0);
        objects.push_back(go);
        AlbedoRendererObject object;
        object.instanceID = renderer->GetInstanceID();
        renderers.push_back(object);
    }
    for (size_t i = 0; i < renderers.size(); ++i)
    {
        SCOPED_TRACE(i == 0 ? "no META pass" : "no material");
        const AlbedoRendererObjects system = {renderers[i]};
        std::vector<uint8_t> atlas(kAtlas * kAtlas * 4, 0);
        ConsoleCapture console;
        ASSERT_TRUE(RenderAlbedo(kAtlas, kAtlas, system, atlas.data(), 0, 0, kGIRenderAlbedo, false, nullptr));
        EXPECT_FALSE(console.Contains("does not have Meta pass")) << console.Text();
        const auto texel = [&atlas](int x, int y) {
            const uint8_t* p = &atlas[(size_t(y) * kAtlas + size_t(x)) * 4];
            return std::vector<int>{p[0], p[1], p[2], p[3]};
        };
        // The diffuse is white: its albedo clamps at 0.97.
        EXPECT_EQ(texel(16, 16), (std::vector<int>{247, 247, 247, 255})) << "the chart is drawn";
        EXPECT_EQ(texel(2, 2), (std::vector<int>{0, 0, 0, 0})) << "outside the chart";
    }
    for (Korvo::GameObject* go : objects)
        DestroyObjectHighLevel(go);
    DestroySingleObject(quad);
    DestroySingleObject(plain);
}

// The GUI's default skin, asked for as a script asks: the built-in skin asset with its twenty
// styles under their names, drawing over the skin's own textures, and nothing logged.
TEST_F(BundledResources, TheDefaultSkinIsTheBuiltinSkinWithItsTwentyStylesOverItsTextures)
{
    BuiltinResourceManager& builtins = GetBuiltinResourceManager();
    LogCapture log;
    auto* asset = dynamic_cast<ViroZizuvadez*>(builtins.GetResource(114, "GameSkin/GameSkin.guiskin"));
    ASSERT_NE(asset, nullptr);
    // The skin's script is the built-in "GUISkin", found by that name.
    auto* script = dynamic_cast<ZamoScript*>(builtins.GetResource(115, "GUISkin"));
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script, asset->GetScript().Resolve());
    EXPECT_EQ(script->GetClass(), ScriptRuntime::ClassOf<ReravUveruv::GUISkin>());
    ScriptRuntime::Ref<ScriptingObject> wrapper = ReravUveruv::GUIUtility::GetDefaultSkin();
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(wrapper.Get(), asset->GetInstance());
    auto* skin = dynamic_cast<ReravUveruv::GUISkin*>(wrapper.Get());
    ASSERT_NE(skin, nullptr);

    // The cache's order is the skin tests' business; here the names, each once.
    skin->Apply();
    std::set<std::string> names;
    for (const auto& entry : *skin->GetStyleCache())
        names.insert(entry.key.ToUTF8());
    const std::set<std::string> expected = {
        "box", "button", "toggle", "label", "window", "textfield", "textarea", "horizontalslider",
        "horizontalsliderthumb", "verticalslider", "verticalsliderthumb", "horizontalscrollbar",
        "horizontalscrollbarthumb", "horizontalscrollbarleftbutton", "horizontalscrollbarrightbutton",
        "verticalscrollbar", "verticalscrollbarthumb", "verticalscrollbarupbutton", "verticalscrollbardownbutton",
        "scrollview"};
    EXPECT_EQ(names, expected);

    // Every skin texture is some state's background, and every background is a skin texture.
    std::set<int> skinTextures, backgrounds;
    for (const BuiltinResourceManager::Resource& row : builtins.GetResources())
        if (std::string(row.name).rfind("GameSkin/", 0) == 0 && row.classID == 28)
        {
            auto* texture = dynamic_cast<Texture2D*>(builtins.GetResource(row.classID, row.name));
            ASSERT_NE(texture, nullptr) << row.name;
            EXPECT_GT(texture->GetDataWidth(), 0);
            skinTextures.insert(texture->GetInstanceID());
        }
    EXPECT_EQ(skinTextures.size(), 26u);
    for (int i = 0; i < ReravUveruv::GUISkin::kBuiltinStyleCount; ++i)
    {
        ScriptRuntime::Ref<ReravUveruv::GUIStyle>* slot = skin->BuiltinSlot(i);
        ASSERT_TRUE(slot != nullptr && *slot) << i;
        const auto& native = *static_cast<const ::GUIStyle*>((*slot)->m_Ptr);
        for (const GUIStyleState& state : native.m_States)
            if (state.background.GetInstanceID() != 0)
                backgrounds.insert(state.background.GetInstanceID());
    }
    EXPECT_EQ(backgrounds, skinTextures);
    const auto& button = *static_cast<const ::GUIStyle*>(skin->get_button()->m_Ptr);
    EXPECT_EQ(button.m_States[::GUIStyle::kNormal].background.GetInstanceID(),
              builtins.GetResourceInstanceID(28, "GameSkin/button.png"));
    EXPECT_EQ(button.m_States[::GUIStyle::kHover].background.GetInstanceID(),
              builtins.GetResourceInstanceID(28, "GameSkin/button hover.png"));
    EXPECT_GT(button.m_Offsets[::GUIStyle::kBorder].left, 0);
    EXPECT_EQ(skin->get_textField()->get_name().ToUTF8(), "textfield");
    EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().message;
}

TEST_F(BundledResources, TheSpotCookieIsASoftDiscClampedAtItsEdge)
{
    auto* cookie = dynamic_cast<Texture2D*>(GetBuiltinResourceManager().GetResource(28, "Soft.psd"));
    ASSERT_NE(cookie, nullptr);
    ASSERT_EQ(cookie->GetDataWidth(), 128);
    ASSERT_EQ(cookie->GetDataHeight(), 128);
    EXPECT_EQ(cookie->GetSettings().m_WrapMode, kTexWrapClamp);
    EXPECT_GT(cookie->CountDataMipmaps(), 1);
    // Opaque in its middle, half way out at about 0.65 of its radius, clear at its rim and corners.
    const auto alpha = [&](float u, float v) { return cookie->GetPixelBilinear(0, u, v).a; };
    EXPECT_NEAR(alpha(0.5f, 0.5f), 1.0f, 0.01f);
    EXPECT_NEAR(alpha(0.5f + 0.65f * 0.5f, 0.5f), 0.5f, 0.08f);
    EXPECT_LT(alpha(0.5f + 0.8f * 0.5f, 0.5f), alpha(0.5f + 0.6f * 0.5f, 0.5f));
    EXPECT_NEAR(alpha(0.998f, 0.5f), 0.0f, 0.01f);
    EXPECT_NEAR(alpha(0.002f, 0.002f), 0.0f, 0.01f);
}

TEST_F(BundledResources, AnOlderResourcesFileWithoutTheCookieIsReportedOnceAndThePlayerRunsOn)
{
    // The resources file as it was before the spot cookie (and the sprites' material): the shaders
    // and the font, beside a copy of the bundled data.
    const std::string bundle = korvotest::MakeTempDir("older-resources");
    ASSERT_EQ(system(("cp -r '" + BinFolder() + "/Data' '" + bundle + "/'").c_str()), 0);
    SerializedFileWriter writer;
    for (const BuiltinShaderFile& file : BuiltinShaderFiles())
        ASSERT_TRUE(AddBakedShader(writer, BuiltinShaderFileID(file), file.file, BuiltinShaderText(file)));
    ASSERT_TRUE(AddBuiltinFontAsset(writer, KORVO_BUILTIN_FONT_FILE));
    ASSERT_TRUE(writer.WriteToFile(bundle + "/Data/korvo default resources"));
    DestroyBuiltinFontObjects();

    const std::string command = "'" + BinFolder() + "/KorvoPlayer' --bundle '" + bundle + "' --home '" + bundle +
                                "/home' --frames 12 --virtual-clock --screen 90x160@1 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char chunk[512];
    size_t n;
    while ((n = fread(chunk, 1, sizeof(chunk), pipe)) > 0)
        out.append(chunk, n);
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    EXPECT_NE(out.find("Player summary: "), std::string::npos) << out;
    const std::string line = "The resource Soft.psd could not be loaded from the resource file!";
    const size_t first = out.find(line);
    EXPECT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.find(line, first + 1), std::string::npos) << "reported once\n" << out;
}

// The player on a first scene of a camera and a sprite renderer: the sprite classes are the
// engine's own there, the renderer draws with the built-in sprites' material, and nothing is
// reported.
TEST_F(BundledResources, APlayerRunLoadsASceneWithASpriteRendererAndDrawsItsSprite)
{
    const std::string bundle = korvotest::MakeTempDir("sprite-scene");
    ASSERT_EQ(system(("cp -r '" + BinFolder() + "/Data' '" + bundle + "/'").c_str()), 0);
    auto* spritesMaterial = dynamic_cast<Korvo::Material*>(GetBuiltinResourceManager().GetResource(21, "Sprites-Default.mat"));
    ASSERT_NE(spritesMaterial, nullptr);

    std::vector<Object*> objects;
    Texture2D* texture = MakeComputedTexture("Red", 16, 16, kTexFormatRGBA32, kTexWrapClamp,
                                             [](float, float) { return ColorRGBAf(1, 0, 0, 1); });
    ASSERT_NE(texture, nullptr);
    Sprite* sprite = ProduceObject<Sprite>();
    sprite->SetName("Red");
    sprite->Initialize(texture, Rectf(0, 0, 16, 16), Vector2f(0.5f, 0.5f), 16, 0, kSpriteMeshTypeFullRect,
                       Vector4f(0, 0, 0, 0), false, nullptr);
    sprite->AwakeFromLoad(AwakeFromLoadMode(4));
    Korvo::GameObject* cameraObject = CreateGameObject("Main Camera", "Transform", "Camera", nullptr);
    Camera* camera = cameraObject->QueryComponent<Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1);
    camera->SetClearFlags(2);
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
    cameraObject->QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, -5));
    // A sprite of one unit in a view two units high: the middle third of the screen's height.
    Korvo::GameObject* spriteObject = CreateGameObject("Sprite", "Transform", "SpriteRenderer", nullptr);
    auto* renderer = spriteObject->QueryComponent<SpriteRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(renderer->GetClassID(), 212) << "the engine's class, not a stand-in";
    renderer->SetSprite(PPtr<Sprite>(sprite));
    renderer->SetMaterial(PPtr<Korvo::Material>(spritesMaterial), 0);
    RenderSettings* settings = ProduceObject<RenderSettings>();

    SerializedFileWriter writer;
    const int resources = writer.AddExternal(FileIdentifier{kDefaultResourcesPathName, {}, 0});
    writer.MapExternalObject(spritesMaterial->GetInstanceID(), resources, GetBuiltinResourceFileID(21, "Sprites-Default.mat"));
    int64_t pathID = 1;
    writer.AddObject(*settings, pathID++);
    writer.AddObject(*texture, pathID++);
    writer.AddObject(*sprite, pathID++);
    for (Korvo::GameObject* go : {cameraObject, spriteObject})
    {
        std::vector<Object*> hierarchy;
        CollectHierarchy(*go, hierarchy);
        for (Object* object : hierarchy)
            writer.AddObject(*object, pathID++);
    }
    ASSERT_TRUE(writer.WriteToFile(bundle + "/Data/level0"));
    DestroyObjectHighLevel(cameraObject);
    DestroyObjectHighLevel(spriteObject);
    for (Object* object : std::initializer_list<Object*>{settings, sprite, texture})
        DestroySingleObject(object);

    const std::string frames = bundle + "/frames";
    const std::string command = "'" + BinFolder() + "/KorvoPlayer' --bundle '" + bundle + "' --home '" + bundle +
                                "/home' --frames 6 --virtual-clock --screen 90x90@1 --dump-frames '" + frames +
                                "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char chunk[512];
    size_t n;
    while ((n = fread(chunk, 1, sizeof(chunk), pipe)) > 0)
        out.append(chunk, n);
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    EXPECT_NE(out.find("Player summary: "), std::string::npos) << out;
    EXPECT_EQ(out.find("(Filename:"), std::string::npos) << "nothing logged\n" << out;

    RGBA8Image frame;
    ASSERT_TRUE(ReadPNG(frames + "/frame-00005.png", frame));
    ASSERT_EQ(frame.width, 90);
    const auto pixel = [&frame](int x, int y) {
        const uint8_t* p = &frame.pixels[(size_t(y) * size_t(frame.width) + size_t(x)) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(45, 45), (std::vector<int>{255, 0, 0})) << "the sprite in the middle";
    EXPECT_EQ(pixel(45, 10), (std::vector<int>{0, 0, 255})) << "the background above it";
    EXPECT_EQ(pixel(10, 45), (std::vector<int>{0, 0, 255})) << "and beside it";
}
