// The graphics settings: the stored order, reading files without the platform shader settings,
// the built-in shader settings by type, the render loops' materials and the warm-up of the
// preloaded variant collections.

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"
#include "tests/Runtime/Camera/CameraTestWorld.h"
#include "tests/Runtime/Shaders/ShaderAssetTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::string PassText() { return "Pass { Program \"vp\" { SubProgram \"gles3 \" { \"v\" } } Program \"fp\" { SubProgram \"gles3 \" { \"f\" } } }"; }

std::string ShaderWithPasses(const std::string& name, int passes)
{
    std::string sub;
    for (int i = 0; i < passes; ++i)
        sub += PassText() + " ";
    return "Shader \"" + name + "\" {\nSubShader { " + sub + "}\nFallback Off\n}";
}

// An older file: the settings without "m_ShaderSettings".
struct GraphicsSettingsV4
{
    BuiltinShaderSettings deferred, reflections, legacy;
    std::vector<PPtr<Shader>> always;
    static const char* GetTypeString() { return "GraphicsSettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(4);
        transfer.Transfer(deferred, "m_Deferred");
        transfer.Transfer(reflections, "m_DeferredReflections");
        transfer.Transfer(legacy, "m_LegacyDeferred");
        transfer.Transfer(always, "m_AlwaysIncludedShaders");
    }
};

class GraphicsSettingsTest : public ShaderAssetFixture
{
protected:
    ~GraphicsSettingsTest() override
    {
        for (Object* o : m_Objects)
            DestroySingleObject(o);
    }
    template <class T>
    T* Produce()
    {
        T* o = ProduceObject<T>();
        m_Objects.push_back(o);
        return o;
    }
    Shader* MakeShader(const std::string& name, int passes)
    {
        Shader* shader = Produce<Shader>();
        shader->SetScript(ShaderWithPasses(name, passes));
        return shader;
    }
    int CountPassMessages(int passes) const
    {
        const std::string text =
            "This custom render path shader needs to have at least " + std::to_string(passes) + " passes.";
        int count = 0;
        for (const std::string& m : Messages())
            count += m.find(text) != std::string::npos;
        return count;
    }
    std::vector<Object*> m_Objects;
};
} // namespace

TEST_F(GraphicsSettingsTest, TheStoredOrderAndOlderFiles)
{
    GraphicsSettings* settings = Produce<GraphicsSettings>();
    TypeTree tree;
    GenerateTypeTree(*settings, &tree);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 5);
    std::vector<std::string> names;
    uint32_t lastMeta = 0;
    for (TypeTreeIterator it = tree.Root().Children(); it; it = it.Next())
    {
        names.push_back(it.Name());
        lastMeta = it.GetNode().m_MetaFlag;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"m_Deferred", "m_DeferredReflections", "m_LegacyDeferred",
                                               "m_AlwaysIncludedShaders", "m_PreloadedShaders", "m_ShaderSettings"}));
    EXPECT_NE(lastMeta & 0x4000u, 0u) << "aligned after the platform shader settings";
    EXPECT_EQ(&settings->GetBuiltinShaderSettings(kBuiltinShaderDeferred),
              &settings->GetBuiltinShaderSettings(kBuiltinShaderDeferred));

    // Written and read back.
    Shader* shader = MakeShader("Test/Deferred", 2);
    settings->GetBuiltinShaderSettings(kBuiltinShaderDeferredReflections).m_Mode = 0;
    settings->GetBuiltinShaderSettings(kBuiltinShaderLegacyDeferred).m_Shader = shader;
    settings->GetAlwaysIncludedShaders().push_back(shader);
    settings->GetShaderSettings().useScreenSpaceShadows = true;
    GraphicsSettings* read = Produce<GraphicsSettings>();
    ASSERT_TRUE(cameratest::ReadFile(cameratest::WriteFile(*settings), *read));
    EXPECT_EQ(read->GetBuiltinShaderSettings(kBuiltinShaderDeferredReflections).m_Mode, 0);
    EXPECT_EQ(read->GetBuiltinShaderSettings(kBuiltinShaderDeferred).m_Mode, 1);
    EXPECT_TRUE(read->GetShaderSettings().useScreenSpaceShadows);
    ASSERT_EQ(read->GetAlwaysIncludedShaders().size(), 1u);

    // A file without "m_ShaderSettings": no screen-space shadows.
    GraphicsSettingsV4 old;
    old.deferred.m_Mode = 2;
    TypeTree oldTree;
    cameratest::TreeOf(old, oldTree);
    GraphicsSettings* fromOld = Produce<GraphicsSettings>();
    ASSERT_TRUE(cameratest::ReadFile(cameratest::WriteFileWithTree(30, oldTree, cameratest::WriteValue(old)), *fromOld));
    EXPECT_EQ(fromOld->GetBuiltinShaderSettings(kBuiltinShaderDeferred).m_Mode, 2);
    EXPECT_FALSE(fromOld->GetShaderSettings().useScreenSpaceShadows);
    EXPECT_TRUE(fromOld->GetPreloadedShaders().empty());

    // The smart reset: modes and the platform setting, shaders stay.
    read->SmartReset();
    EXPECT_EQ(read->GetBuiltinShaderSettings(kBuiltinShaderDeferredReflections).m_Mode, 1);
    EXPECT_FALSE(read->GetShaderSettings().useScreenSpaceShadows);
    EXPECT_EQ(read->GetAlwaysIncludedShaders().size(), 1u);
}

TEST_F(GraphicsSettingsTest, TypesOtherThanOneOrTwoGiveTheDeferredSettings)
{
    GraphicsSettings* settings = Produce<GraphicsSettings>();
    const BuiltinShaderSettings* deferred = &settings->GetBuiltinShaderSettings(kBuiltinShaderDeferred);
    const struct
    {
        int type;
        const BuiltinShaderSettings* expected;
    } cases[] = {
        {0, deferred},
        {1, &settings->GetBuiltinShaderSettings(kBuiltinShaderDeferredReflections)},
        {2, &settings->GetBuiltinShaderSettings(kBuiltinShaderLegacyDeferred)},
        {3, deferred},
        {-1, deferred},
        {1000, deferred},
    };
    EXPECT_NE(cases[1].expected, deferred);
    EXPECT_NE(cases[2].expected, cases[1].expected);
    for (const auto& c : cases)
        EXPECT_EQ(&static_cast<const GraphicsSettings*>(settings)->GetBuiltinShaderSettings(BuiltinShaderType(c.type)),
                  c.expected)
            << c.type;
}

TEST_F(GraphicsSettingsTest, RenderLoopMaterialsFollowTheSetting)
{
    BuiltinShaderSettings setting;
    Korvo::Material* material = nullptr;
    setting.CreateMaterialIfNeeded(&material, 2);
    EXPECT_EQ(material, nullptr) << "no shader, nothing";

    // Too few passes: reported each time a loop asks, the material left as it was.
    Shader* onePass = MakeShader("Test/OnePass", 1);
    ASSERT_TRUE(onePass->IsSupported());
    setting.m_Shader = onePass;
    setting.CreateMaterialIfNeeded(&material, 2);
    setting.CreateMaterialIfNeeded(&material, 2);
    EXPECT_EQ(material, nullptr);
    EXPECT_EQ(CountPassMessages(2), 2);

    // Enough passes: a hidden material for the shader, then switched to another shader.
    setting.CreateMaterialIfNeeded(&material, 1);
    ASSERT_NE(material, nullptr);
    m_Objects.push_back(material);
    EXPECT_EQ(material->GetShader(), onePass);
    EXPECT_EQ(material->GetHideFlags(), 61);
    Korvo::Material* first = material;
    Shader* twoPass = MakeShader("Test/TwoPass", 2);
    setting.m_Shader = twoPass;
    setting.CreateMaterialIfNeeded(&material, 2);
    EXPECT_EQ(material, first);
    EXPECT_EQ(material->GetShader(), twoPass);
    EXPECT_EQ(CountPassMessages(2), 2);
}

TEST_F(GraphicsSettingsTest, WarmupSkipsNullCollections)
{
    GraphicsSettings* settings = Produce<GraphicsSettings>();
    ShaderVariantCollection* a = Produce<ShaderVariantCollection>();
    ShaderVariantCollection* b = Produce<ShaderVariantCollection>();
    settings->GetPreloadedShaders().push_back(a);
    settings->GetPreloadedShaders().push_back(PPtr<ShaderVariantCollection>());
    settings->GetPreloadedShaders().push_back(b);
    settings->WarmupPreloadedShaders();
    EXPECT_TRUE(a->IsWarmedUp());
    EXPECT_TRUE(b->IsWarmedUp());
}
