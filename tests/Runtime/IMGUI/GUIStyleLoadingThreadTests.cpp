// The script style's after-load hook on a loading thread: it reads the font and every state's
// background in their loading-thread-safe forms while the main thread repaints styles that use the
// same textures and font (clean under ThreadSanitizer).
#include "tests/Runtime/IMGUI/GUIStyleTestSupport.h"

#include "Runtime/ScriptApi/GUIStyle.h"
#include "Runtime/ScriptApi/ScriptApi.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

void RegisterAllInternalCalls();

using namespace guistyletest;

namespace
{
class GUIStyleLoadingThreadTest : public GUIStyleDrawTest
{
protected:
    GUIStyleLoadingThreadTest()
    {
        ReravUveruv::RegisterScriptApiClasses();
        RegisterAllInternalCalls();
    }
    ~GUIStyleLoadingThreadTest() override
    {
        ScriptRuntime::SafePoint();
        ScriptRuntime::ResetForTests();
    }
};
} // namespace

TEST_F(GUIStyleLoadingThreadTest, TheAfterLoadHookRunsOnTheLoadingThreadBesideARepaint)
{
    std::vector<Texture2D*> textures;
    for (int i = 0; i < ::GUIStyle::kStateCount; ++i)
        textures.push_back(MakeTexture(8, 8));
    // Styles as the reader leaves them: the engine records hold the references.
    std::vector<ScriptRuntime::Ref<ReravUveruv::GUIStyle>> loaded;
    for (int n = 0; n < 16; ++n)
    {
        ScriptRuntime::Ref<ReravUveruv::GUIStyle> style = ScriptRuntime::New<ReravUveruv::GUIStyle>();
        ::GUIStyle& native = *static_cast<::GUIStyle*>(style->m_Ptr);
        for (int i = 0; i < ::GUIStyle::kStateCount; ++i)
            native.m_States[i].background = PPtr<Object>(textures[size_t(i)]);
        native.m_Font = PPtr<Object>(font);
        loaded.push_back(style);
    }
    ::GUIStyle drawn;
    drawn.m_States[::GUIStyle::kNormal].background = PPtr<Object>(textures[0]);
    drawn.m_States[::GUIStyle::kHover].background = PPtr<Object>(textures[1]);
    drawn.m_Font = PPtr<Object>(font);

    std::atomic<bool> done{false};
    std::thread loading([&] {
        for (int round = 0; round < 20; ++round)
            for (const auto& style : loaded)
                style->InternalOnAfterDeserialize();
        done = true;
    });
    int repaints = 0;
    while (!done || repaints == 0)
    {
        s_TextureDraws.clear();
        drawn.Draw(*state, Rectf(0, 0, 60, 20), Text("Label"), repaints % 2 == 1, false, false, false);
        ++repaints;
    }
    loading.join();
    EXPECT_GT(repaints, 0);
    for (const auto& style : loaded)
        for (int i = 0; i < ::GUIStyle::kStateCount; ++i)
            EXPECT_EQ(style->GetState(i)->m_Ptr, &static_cast<::GUIStyle*>(style->m_Ptr)->m_States[i])
                << "all eight wrappers made by the hook";
}
