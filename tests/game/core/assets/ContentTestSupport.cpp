#include "tests/game/core/assets/ContentTestSupport.h"

#include "Runtime/Misc/BuildSettings.h"

#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/kit/ServedContent.h"

#include "game/GameClasses.h"

#include "ReravUveruv.UI/UILibrary.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/SpriteFrame.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/VirtualFileSystem/File.h"
#include "Runtime/ScriptApi/TextAsset.h"
#include "Runtime/Scripting/ScriptingManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace GameTests
{
namespace
{
// The bundle classes beside the object API's.
const bool s_BundleClasses = (ScriptComponentTests::ScriptComponentExtraClasses() =
                                  [] {
                                      RegisterClass_AssetBundle();
                                      RegisterClass_AssetBundleManifest();
                                      RegisterClass_BuildSettings(); // the scenes loaded by name
                                      // The start-up content's canvases, labels and cameras.
                                      RegisterClass_Camera();
                                      UI::RegisterClass_Canvas();
                                      UI::RegisterClass_CanvasGroup();
                                      UI::RegisterClass_CanvasRenderer();
                                      RegisterClass_Mesh();
                                      RegisterClass_Shader();
                                      RegisterClass_ShaderVariantCollection();
                                      RegisterClass_ScriptMapper(); // the bundled shaders by name
                                      Korvo::RegisterClass_Material();
                                      RegisterClass_Texture();
                                      RegisterClass_Texture2D();
                                      RegisterClass_RenderTexture(); // the space camera's frozen frame
                                      RegisterClass_Cubemap();
                                      RegisterClass_Texture3D();
                                      RegisterClass_Sprite();
                                      RegisterClass_InputManager();
                                      TextRenderingPrivate::RegisterClass_Font();
                                      // The battle panel's effects.
                                      RegisterClass_Renderer();
                                      RegisterClass_ParticleSystem();
                                      RegisterClass_ParticleSystemRenderer();
                                      // The crew details gallery's legacy animation and its clips.
                                      RegisterClass_Motion();
                                      RegisterClass_AnimationClip();
                                      RegisterClass_Animation();
                                      // The sector map's stars, routes, labels and ship marker.
                                      RegisterClass_MeshFilter();
                                      RegisterClass_MeshRenderer();
                                      TextRenderingPrivate::RegisterClass_TextMesh();
                                      RegisterClass_Collider();
                                      RegisterClass_BoxCollider();
                                  },
                              true);
}

void ContentWorld::SetUp()
{
    ASSERT_TRUE(s_BundleClasses);
    GameWorld::SetUp();
    // The script manager names the game's images as the content build's does, so the nested data
    // of game classes is written and read.
    manager->SetAssemblyNames({kEngineAssemblyName, ReravUveruv::UI::kUILibraryImageName, Game::kGameImageName});
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    root = korvotest::MakeTempDir("content");
    ASSERT_FALSE(root.empty());
    ASSERT_TRUE(m_Engine.Start(root));
    ASSERT_TRUE(CreateDirectory((root + "/served").c_str()));
    server.reset(new ContentServerDouble(root + "/served"));
    Game::AssetBundleManager::SetStartupComponentExists(true);
}

void ContentWorld::TearDown()
{
    m_Engine.Stop(*loop);
    GameWorld::TearDown();
    server.reset();
    m_Engine.Finish();
}

std::vector<ContentBundle> ContentWorld::StandardBundles()
{
    return {
        {"ui", {{"title", "Korvo"}, {"button", "Press"}}, {"shared", "fonts"}},
        {"shared", {{"palette", "blue"}}, {}},
        {"fonts", {{"body", "serif"}}, {}},
        {"map", {{"sector", "alpha"}}, {"shared"}},
        {"art.low", {{"ship", "low"}}, {}, true},
        {"art.medium", {{"ship", "medium"}}, {}, true},
        {"art.ultra", {{"ship", "ultra"}}, {}, true},
    };
}

void ContentWorld::WriteBundles(const std::vector<ContentBundle>& list)
{
    ASSERT_TRUE(WriteContentBundles(root + "/served", "AssetBundles", list, &bundles));
}

Ref<Game::AssetConfig> ContentWorld::Config() const { return ServedContent::ConfigFor(*server); }

bool ContentWorld::StartManager()
{
    Ref<Game::AssetBundleManager> bundleManager = Game::AssetBundleManager::get_instance();
    bundleManager->Initialize(Config());
    return Pump([&] { return bundleManager->get_isReady(); });
}

bool ContentWorld::Pump(const std::function<bool()>& done, int limit)
{
    for (int i = 0; i < limit; ++i)
    {
        if (done())
            return true;
        loop->Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

void ContentWorld::Frames(int count)
{
    for (int i = 0; i < count; ++i)
    {
        loop->Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::string ContentWorld::TextOf(const Ref<ReravUveruv::Object>& asset)
{
    Ref<ReravUveruv::TextAsset> text = ReravUveruv::As<ReravUveruv::TextAsset>(asset.Get());
    return text ? text->get_text().ToUTF8() : std::string("<none>");
}
}
