// The quality and platform switches: the selector's choice of shader by quality on a real
// renderer's material, its notice dropped once it is destroyed, and the platform bits.
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "tests/Shared/BakedShaderLoad.h"

#include "game/platform/QualitySwitches.h"

#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/ScriptApi/MeshFilter.h"
#include "Runtime/ScriptApi/Renderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <gtest/gtest.h>

#include <string>

namespace GameUITests
{
namespace
{
using Game::MaterialShaderQualitySelector;
using Game::PlatformComponentOption;
using Game::QualityManager;
using ScriptRuntime::String;

const bool s_RendererClasses = (UILibraryTests::UIExtraClasses() =
                                    [] {
                                        RegisterClass_Renderer();
                                        RegisterClass_MeshRenderer();
                                    },
                                true);

class QualitySwitchesTest : public GameUITest
{
protected:
    void TearDown() override
    {
        base = nullptr;
        GameUITest::TearDown();
        ResetDeviceSettingsForTests();
    }
    Ref<ReravUveruv::Shader> MakeShader(const std::string& name)
    {
        const std::string source = "Shader \"" + name + "\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles3 \" { \"v\" } } "
                                   "Program \"fp\" { SubProgram \"gles3 \" { \"f\" } } } } }";
        Shader* shader = ProduceObject<Shader>();
        EXPECT_TRUE(shader->SetScript(source));
        Keep(shader);
        return Ref<ReravUveruv::Shader>(static_cast<ReravUveruv::Shader*>(Scripting::ScriptingWrapperFor(shader)));
    }
    // A renderer with one shared material of the first shader; the selector, not yet started.
    Ref<MaterialShaderQualitySelector> Selector(const std::vector<std::pair<int, Ref<ReravUveruv::Shader>>>& entries, bool shared)
    {
        const Ref<ReravUveruv::GameObject> object = ReravUveruv::GameObject::New(String("Planet"));
        const Ref<ReravUveruv::Renderer> renderer = object->AddComponent<ReravUveruv::MeshRenderer>();
        Korvo::Material* material = Korvo::Material::CreateMaterial(*static_cast<Shader*>(base->GetCachedPtr()), 0, false);
        Keep(material);
        renderer->set_sharedMaterial(Ref<ReravUveruv::Material>(static_cast<ReravUveruv::Material*>(Scripting::ScriptingWrapperFor(material))));
        const Ref<MaterialShaderQualitySelector> selector = object->AddComponent<MaterialShaderQualitySelector>();
        selector->useSharedMaterial = shared;
        for (const auto& [minimum, shader] : entries)
            selector->entries.push_back({minimum, shader});
        return selector;
    }
    static Ref<ReravUveruv::Shader> ShaderOf(const Ref<MaterialShaderQualitySelector>& selector, bool shared)
    {
        const Ref<ReravUveruv::Renderer> renderer = selector->GetComponent<ReravUveruv::Renderer>();
        return (shared ? renderer->get_sharedMaterial() : renderer->get_material())->get_shader();
    }

    Ref<ReravUveruv::Shader> base;
};

TEST_F(QualitySwitchesTest, TheSelectorTakesTheGreatestMinimumAllowedAndFollowsTheQuality)
{
    (void)s_RendererClasses;
    base = MakeShader("Test/Base");
    const Ref<ReravUveruv::Shader> s0 = MakeShader("Test/Q0"), s1 = MakeShader("Test/Q1"), s2 = MakeShader("Test/Q2"),
                                   s1b = MakeShader("Test/Q1b");
    const Ref<QualityManager> quality = QualityManager::get_instance();
    quality->set_shaderQuality(1);

    const Ref<MaterialShaderQualitySelector> selector = Selector({{0, s0}, {2, s2}, {1, s1}}, true);
    RunFrames(1);
    EXPECT_EQ(s1.Get(), ShaderOf(selector, true).Get());
    quality->set_shaderQuality(3);
    EXPECT_EQ(s2.Get(), ShaderOf(selector, true).Get()) << "raised to 3: the entry with 2";

    quality->set_shaderQuality(2);
    const Ref<MaterialShaderQualitySelector> tie = Selector({{1, s1}, {1, s1b}, {-1, s0}}, false);
    const Ref<ReravUveruv::Material> original = tie->GetComponent<ReravUveruv::Renderer>()->get_sharedMaterial();
    RunFrames(1);
    EXPECT_EQ(s1.Get(), ShaderOf(tie, false).Get()) << "ties take the first";
    EXPECT_EQ(base.Get(), original->get_shader().Get()) << "its own material copy, not the shared one";

    quality->set_shaderQuality(0);
    const Ref<MaterialShaderQualitySelector> none = Selector({{1, s1}, {2, s2}}, true);
    RunFrames(1);
    EXPECT_EQ(base.Get(), ShaderOf(none, true).Get()) << "nothing from 1 at quality 0";

    // Destroyed selectors leave the notice; a later change touches none of their renderers.
    const size_t listeners = quality->shaderQualityChanged.Count();
    for (const Ref<MaterialShaderQualitySelector>& gone : {selector, tie, none})
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(gone->get_gameObject().Get()));
    EXPECT_EQ(listeners - 3, quality->shaderQualityChanged.Count());
    quality->set_shaderQuality(3);
}

TEST_F(QualitySwitchesTest, PlatformBitsEnableTheirComponents)
{
    struct Case
    {
        int platforms, platform;
        bool enabled;
    };
    for (const Case c : {Case{1, 8, true}, Case{2, 11, true}, Case{6, 8, false}, Case{4, 0, true}, Case{4, 7, true},
                         Case{4, 6, true}, Case{8, 9, true}, Case{8, 10, true}, Case{7, 9, false}, Case{2, 13, true},
                         Case{1, 13, false}, Case{4, 5, true}, Case{1, 3, false}})
        EXPECT_EQ(c.enabled, PlatformComponentOption::EnabledOn(c.platforms, c.platform)) << c.platforms << " on " << c.platform;

    HeadlessDeviceProfile profile = GetHeadlessDeviceProfile();
    profile.runtimePlatform = 8;
    SetHeadlessDeviceProfile(profile);
    const Ref<ReravUveruv::GameObject> object = ReravUveruv::GameObject::New(String("Switched"));
    object->SetActive(false);
    const Ref<ReravUveruv::Behaviour> kept = object->AddComponent<Game::PlatformComponentOption>(); // a behaviour to switch
    const Ref<ReravUveruv::Behaviour> doomed = ReravUveruv::GameObject::New(String("Doomed"))->AddComponent<MaterialShaderQualitySelector>();
    const Ref<PlatformComponentOption> option = object->AddComponent<PlatformComponentOption>();
    option->choices.push_back({kept, 6});
    option->choices.push_back({doomed, 1});
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(doomed.Get()));
    object->SetActive(true);
    EXPECT_FALSE(kept->get_enabled()) << "6 on the iPhone";
}
}
}
