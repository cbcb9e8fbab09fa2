// Shaders and subshaders: queues, levels of detail and render-path slots, fallbacks, linking and
// the removal of what the device cannot run.

#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserData.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "tests/Runtime/Shaders/ShaderModelTestFixture.h"
#include "tests/Shared/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <map>

using namespace Vistrel;

namespace
{
class IntShaderTest : public ShaderModelFixture
{
protected:
    // Shaders found by name through the hook.
    static inline std::map<std::string, IntShader*> s_Shaders;
    static bool FindShader(const std::string& name, std::vector<PPtr<Shader>>&, bool, IntShader** parsed)
    {
        std::map<std::string, IntShader*>::const_iterator it = s_Shaders.find(name);
        if (it == s_Shaders.end())
            return false;
        *parsed = it->second;
        return true;
    }
    IntShaderTest()
    {
        s_Shaders.clear();
        GetShaderHooks().findShader = &FindShader;
    }
    ~IntShaderTest() override { s_Shaders.clear(); }

    void Link(IntShader& shader)
    {
        std::vector<PPtr<Shader>> deps;
        ShaderErrors errors;
        ParserShader parsed;
        shader.ResolveFallback(parsed, nullptr, deps, false, errors);
        shader.LinkShader(deps, false, errors);
        shader.PostLoad();
    }
    static std::vector<int> Slots(const IntShader& shader)
    {
        return std::vector<int>(shader.subShaderIndexForRenderPath, shader.subShaderIndexForRenderPath + 5);
    }
};
} // namespace

TEST_F(IntShaderTest, QueueTextsParseWithOffsets)
{
    struct Case
    {
        const char* text;
        bool ok;
        int queue;
    } cases[] = {
        {"Transparent+1", true, 3001}, {"geometry-10", true, 1990}, {"Overlay", true, 4000},
        {"AlphaTest 5", true, 2455},   {"Background", true, 1000},  {"Opaque", false, 1234},
        {"Geometry+", false, 1234},    {"", false, 1234},           {"Geometry+99999999999999", true, 2147483647},
        {"Background-99999999999999", true, -2147483647 - 1},
    };
    for (const Case& c : cases)
    {
        int queue = 1234;
        EXPECT_EQ(ParseQueueAndOffset(c.text, queue), c.ok) << c.text;
        EXPECT_EQ(queue, c.queue) << c.text;
    }

    // A bad queue tag logs and keeps the default; a subshader's own queue wins when it parses.
    IntShader shader;
    SubShader* opaque = MakeSubShader({MakePass("p")});
    opaque->tags[shadertag::kQueue] = Tag("Opaque");
    shader.AddSubShader(opaque);
    SubShader* transparent = MakeSubShader({MakePass("q")});
    transparent->tags[shadertag::kQueue] = Tag("Transparent+1");
    shader.AddSubShader(transparent);
    Link(shader);
    EXPECT_EQ(shader.renderQueue, 2000);
    EXPECT_EQ(std::count(Messages().begin(), Messages().end(), "Undefined Queue: 'Opaque'"), 2)
        << "once for the subshader, once for the shader";
    EXPECT_EQ(shader.GetRenderQueue(0), 2000);
    EXPECT_EQ(shader.GetRenderQueue(1), 3001);
    EXPECT_EQ(shader.GetRenderQueue(7), 2000);
}

TEST_F(IntShaderTest, LevelOfDetailAndRenderPathSlots)
{
    EXPECT_EQ(g_GlobalMaximumShaderLOD, 2147483647);
    {
        IntShader shader;
        shader.AddSubShader(MakeSubShader({MakePass("p", "ForwardBase")}, 300));
        g_GlobalMaximumShaderLOD = 200;
        Link(shader);
        EXPECT_EQ(shader.activeSubShaderIndex, 0);
        EXPECT_EQ(Slots(shader), (std::vector<int>{-1, -1, -1, -1, -1}));
        g_GlobalMaximumShaderLOD = 300;
        shader.PostLoad();
        EXPECT_EQ(Slots(shader), (std::vector<int>{-1, -1, 0, -1, -1}));
    }
    g_GlobalMaximumShaderLOD = 2147483647;
    {
        IntShader shader;
        shader.AddSubShader(MakeSubShader({MakePass("a", "ForwardBase"), MakePass("b", "ForwardAdd")}, 400));
        shader.AddSubShader(MakeSubShader({MakePass("c", "Vertex"), MakePass("d", "Deferred")}));
        Link(shader);
        EXPECT_EQ(Slots(shader), (std::vector<int>{1, -1, 0, -1, -1})) << "slot 4's 1 loses to slot 2's 0";
        EXPECT_EQ(shader.subShaders[0]->renderPathMask, 4);
        EXPECT_TRUE(shader.subShaders[0]->hasForwardAddPass);
        EXPECT_EQ(shader.activeSubShaderIndex, 0);
        g_GlobalMaximumShaderLOD = 399;
        shader.PostLoad();
        EXPECT_EQ(shader.activeSubShaderIndex, 1);
        EXPECT_EQ(Slots(shader), (std::vector<int>{1, -1, -1, -1, 1}));
    }
    {
        // Slot 1 keeps its subshader whatever the lower slots hold.
        IntShader shader;
        shader.AddSubShader(MakeSubShader({MakePass("a", "ForwardBase")}));
        shader.AddSubShader(MakeSubShader({MakePass("b", "VertexLM"), MakePass("c", "PrepassBase")}));
        Link(shader);
        EXPECT_EQ(Slots(shader), (std::vector<int>{-1, 1, 0, -1, -1}));
        EXPECT_TRUE(shader.hasLitPasses);
    }
    {
        IntShader shader;
        shader.AddSubShader(MakeSubShader({MakePass("a", "Always"), MakePass("b")}));
        Link(shader);
        EXPECT_EQ(shader.subShaders[0]->renderPathMask, 5);
        EXPECT_EQ(Slots(shader), (std::vector<int>{0, -1, 0, -1, -1}));
    }
}

TEST_F(IntShaderTest, ShaderWideTagsComeFromTheActiveSubShader)
{
    IntShader shader;
    SubShader* first = MakeSubShader({MakePass("a", "ForwardAdd"), MakePass("s", "shadowcaster")});
    first->tags[shadertag::kIgnoreProjector] = Tag("true");
    first->tags[Tag("DisableBatching")] = Tag("lodfading");
    first->tags[shadertag::kForceNoShadowCasting] = Tag("TRUE");
    first->passes[0]->tags[shadertag::kShadowSupport] = Tag("true");
    SubShader* second = MakeSubShader({MakePass("b")});
    second->tags[Tag("Special")] = Tag("yes");
    shader.AddSubShader(first);
    shader.AddSubShader(second);
    Link(shader);
    EXPECT_TRUE(shader.ignoreProjector);
    EXPECT_EQ(shader.disableBatching, 2);
    EXPECT_FALSE(first->castsShadows);
    EXPECT_TRUE(first->supportsFullForwardShadows);
    EXPECT_EQ(first->shadowCasterPassIndex, 1);
    EXPECT_EQ(FindLightModePass(second, kPassShadowCaster), -1);
    EXPECT_EQ(shader.GetTag(Tag("Special"), true), -1);
    EXPECT_EQ(shader.GetTag(Tag("Special"), false), Tag("yes"));

    first->tags[Tag("DisableBatching")] = Tag("True");
    shader.PostLoad();
    EXPECT_EQ(shader.disableBatching, 1);
}

TEST_F(IntShaderTest, AFallbackAppendsCopiesThatShareItsPasses)
{
    IntShader* fallback = new IntShader();
    SubShader* fb = MakeSubShader({MakePass("x", "ForwardBase"), MakePass("y", "ShadowCaster")}, 100);
    fb->tags[shadertag::kQueue] = Tag("Overlay");
    fallback->AddSubShader(fb);
    fallback->AddSubShader(MakeSubShader({MakePass("z")}));
    Link(*fallback);
    s_Shaders["Fallback/Base"] = fallback;

    IntShader shader;
    shader.fallbackName = "Fallback/Base";
    shader.AddSubShader(MakeSubShader({MakePass("own")}));
    Link(shader);
    ASSERT_EQ(shader.subShaders.size(), 3u);
    EXPECT_EQ(shader.subShaders[1]->passes[0], fb->passes[0]);
    EXPECT_EQ(fb->passes[0]->GetRefCount(), 2);
    EXPECT_EQ(fb->passes[1]->GetRefCount(), 2);
    EXPECT_EQ(shader.subShaders[1]->lod, 100);
    EXPECT_EQ(shader.subShaders[1]->tags, fb->tags);
    EXPECT_EQ(shader.GetRenderQueue(1), 4000) << "post-load recomputes the copy's queue";
    EXPECT_EQ(shader.subShaders[1]->renderPathMask, 4);

    Pass* shared = fb->passes[0];
    s_Shaders.clear();
    delete fallback;
    EXPECT_EQ(shared->GetRefCount(), 1) << "the copy keeps the pass alive";
    ShaderPassContext context;
    shared->ApplyPass(0, nullptr, context, nullptr, 1);
    EXPECT_EQ(Device().Log().Count("SetShadersThreadable"), 1u);
}

TEST_F(IntShaderTest, MissingFallbacksAndDependenciesAreReportedAndSkipped)
{
    ConsoleCapture console;
    IntShader shader;
    shader.fallbackName = "Nowhere/Shader";
    shader.dependencies.push_back({"BaseMapShader", "Nowhere/Base"});
    shader.AddSubShader(MakeSubShader({MakePass("own")}));
    Link(shader);
    EXPECT_EQ(console.Lines(), (std::vector<std::string>{
                                   "Shader 'Test/Model': fallback shader 'Nowhere/Shader' not found\n",
                                   "Shader 'Test/Model': dependency 'BaseMapShader' shader 'Nowhere/Base' not found\n",
                               }));
    EXPECT_EQ(shader.subShaders.size(), 1u);

    console.Clear();
    s_Shaders["Unparsed"] = nullptr;
    IntShader other;
    other.fallbackName = "Unparsed";
    other.AddSubShader(MakeSubShader({MakePass("own")}));
    Link(other);
    EXPECT_EQ(console.Text(), "Shader 'Test/Model': failed to set fallback shader 'Unparsed'\n");
    EXPECT_EQ(other.subShaders.size(), 1u);
}

TEST_F(IntShaderTest, UnsupportedPassesAreRemovedByRenderPath)
{
    ConsoleCapture console;
    {
        // A subshader whose only pass is an unsupported shadow caster is removed.
        IntShader shader;
        shader.AddSubShader(MakeSubShader({MakePass("caster", "ShadowCaster", false)}));
        shader.AddSubShader(MakeSubShader({MakePass("plain")}));
        Link(shader);
        ASSERT_EQ(shader.subShaders.size(), 1u);
        EXPECT_EQ(shader.subShaders[0]->passes[0]->name, "plain");
        EXPECT_EQ(console.Text(), "WARNING: Shader Unsupported: 'Test/Model' - Pass 'caster' has no vertex shader\n"
                                  "WARNING: Shader Unsupported: 'Test/Model' - All passes removed\n");
    }
    console.Clear();
    {
        // Without a light mode (or with a vertex-lit one) the whole subshader goes, silently
        // apart from the pass's own warning.
        for (const char* mode : {static_cast<const char*>(nullptr), "Vertex", "vertexlm"})
        {
            IntShader shader;
            shader.AddSubShader(MakeSubShader({MakePass("good", "ForwardBase"), MakePass("bad", mode, false)}));
            Link(shader);
            EXPECT_TRUE(shader.subShaders.empty()) << (mode ? mode : "none");
            EXPECT_EQ(shader.activeSubShaderIndex, 0);
        }
        EXPECT_EQ(console.Text().find("All passes removed"), std::string::npos);
    }
    console.Clear();
    {
        // A lost forward-add pass takes the forward-base pass with it; other paths stay.
        IntShader shader;
        SubShader* sub = MakeSubShader({MakePass("base", "ForwardBase"), MakePass("caster", "ShadowCaster"),
                                        MakePass("add", "ForwardAdd", true, false), MakePass("def", "Deferred")});
        sub->shadowCasterPassIndex = 1;
        shader.AddSubShader(sub);
        Link(shader);
        ASSERT_EQ(shader.subShaders.size(), 1u);
        ASSERT_EQ(sub->passCount, 2);
        EXPECT_EQ(sub->passes[0]->name, "caster");
        EXPECT_EQ(sub->passes[1]->name, "def");
        EXPECT_EQ(sub->shadowCasterPassIndex, 0);
        EXPECT_EQ(Slots(shader), (std::vector<int>{-1, -1, -1, -1, 0}));
    }
    {
        // A lost shadow caster takes the always, collector and meta passes too.
        IntShader shader;
        SubShader* sub = MakeSubShader({MakePass("always", "Always"), MakePass("caster", "ShadowCaster", false),
                                        MakePass("meta", "Meta"), MakePass("base", "ForwardBase")});
        shader.AddSubShader(sub);
        Link(shader);
        ASSERT_EQ(sub->passCount, 1);
        EXPECT_EQ(sub->passes[0]->name, "base");
    }
    {
        IntShader shader;
        shader.AddSubShader(new SubShader());
        Link(shader);
        EXPECT_TRUE(shader.subShaders.empty());
    }
}

TEST_F(IntShaderTest, LinkingCollectsTheStateAffectingPropertiesOfEveryPass)
{
    IntShader shader;
    ShaderPropertySheet* defaults = new ShaderPropertySheet();
    defaults->SetFloat(Name("_Cull"), 2.0f, false);
    shader.SetDefaultProperties(defaults);
    Pass* a = MakePass("a");
    a->state.raster.cullMode = FloatVal(0.0f, Name("_Cull").index);
    Pass* b = MakePass("b");
    b->state.raster.cullMode = FloatVal(0.0f, Name("_Cull").index);
    b->state.depth.depthFunc = FloatVal(0.0f, Name("_ZTest").index);
    shader.AddSubShader(MakeSubShader({a, b}));
    Link(shader);
    ASSERT_EQ(shader.propsAffectingStateBlocks.size(), 2u);
    EXPECT_EQ(shader.propsAffectingStateBlocks[0], Name("_Cull").index);
    EXPECT_EQ(shader.propsAffectingStateBlocks[1], Name("_ZTest").index);
    EXPECT_FALSE(a->state.UsesUndeclaredProps());
    EXPECT_TRUE(b->state.UsesUndeclaredProps());

    dynamic_array<Pass*> named;
    shader.subShaders[0]->FindNamedPasses("b", named);
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0], b);
    EXPECT_EQ(b->GetRefCount(), 2);
    named[0]->Release();
}
