// The text module: registration through the module table, the interface's forwarding and absence,
// and the frame, after-load and device hooks it installs.

#include "tests/Runtime/TextRendering/TextMeshTestSupport.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Modules/ModuleManager.h"
#include "Runtime/Modules/PlayerLoopCallbacks.h"
#include "Runtime/TextRendering/TextRenderingModule.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
const StaticModule& TextModuleEntry()
{
    for (const StaticModule& module : kStaticModules)
        if (std::strcmp(module.name, "TextRendering") == 0)
            return module;
    return kStaticModules[0];
}

class TextModuleTest : public TextMeshFixture
{
protected:
    Font* font = nullptr;
    TextModuleTest() { font = MakeTextFont(); }
    ~TextModuleTest() override
    {
        TextRenderingPrivate::CleanupTextRenderingModule();
        gPlayerLoopCallbacks.TextRenderingGarbageCollect = nullptr;
    }
};
} // namespace

TEST_F(TextModuleTest, TheModuleTableStartsAndStopsTheInterface)
{
    ASSERT_STREQ(TextModuleEntry().name, "TextRendering");
    EXPECT_EQ(TextRendering::GetITextRendering(), nullptr);
    TextModuleEntry().setup();
    TextRendering::ITextRendering* text = TextRendering::GetITextRendering();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(gPlayerLoopCallbacks.TextRenderingGarbageCollect, &TextRenderingPrivate::TextRenderingGarbageCollect);
    EXPECT_STREQ(GetPlayerLoopCallbackName(19), "TextRenderingGarbageCollect");

    TextModuleEntry().cleanup();
    EXPECT_EQ(TextRendering::GetITextRendering(), nullptr);
}

TEST_F(TextModuleTest, TheInterfaceForwardsToTheCacheAndTheFont)
{
    TextRenderingPrivate::InitializeTextRenderingModule();
    TextRendering::ITextRendering& text = *TextRendering::GetITextRendering();
    TextRendering::TextMeshGenerator* gen = text.TMGenGet(UTF16String("ab\ncd"), font, 0, 0, 0.0f, 4.0f, 1.0f, true,
                                                          false, White(), 1.0f, 0, 0);
    ASSERT_EQ(gen, GetEntry(font, "ab\ncd"));
    const Rectf rect(0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(text.TMGenGetCursorPosition(gen, rect, 1), Vector2f(9.0f, 0.0f));
    EXPECT_EQ(text.TMGenGetCursorIndexAtPosition(gen, rect, Vector2f(-3.0f, 25.0f)), 3);
    text.TMGenFlush();
    EXPECT_EQ(Generator::GetCacheSize(), 0u);

    EXPECT_EQ(text.FontGetNumCharactersThatFitWithinWidth(font, UTF16String(""), 100.0f, 0, 0), 0);
    EXPECT_EQ(text.FontGetNumCharactersThatFitWithinWidth(font, UTF16String("abcd"), 20.0f, 0, 0), 2);
}

TEST_F(TextModuleTest, SceneLoadsAndDeviceResetsEmptyTheCacheAndARecreatedDeviceReappliesTexts)
{
    TextRenderingPrivate::InitializeTextRenderingModule();
    TextRenderingPrivate::InitializeTextRenderingModule(); // hooks are registered once
    GetEntry(font, "a");
    GlobalCallbacks::Get().cleanupAfterLoad.Invoke();
    EXPECT_EQ(Generator::GetCacheSize(), 0u);
    GetEntry(font, "a");
    GfxDevice::CleanupGfxDeviceResourcesCallbacks.Invoke();
    EXPECT_EQ(Generator::GetCacheSize(), 0u);

    // A recreated device rebuilds every atlas and lays every 3D text out again.
    TextMesh* mesh = AddTo<TextMesh>(*MakeGameObject());
    mesh->SetFont(font);
    mesh->SetText("abc");
    Generator::Flush();
    const size_t uploadsBefore = m_Uploads->uploads.size();
    GfxDevice::InitializeGfxDeviceResourcesCallbacks.Invoke();
    EXPECT_GT(m_Uploads->uploads.size(), uploadsBefore) << "the atlas was rebuilt";
    EXPECT_EQ(Generator::GetCacheSize(), 1u) << "the text asked for its layout again";
    EXPECT_EQ(mesh->GetMesh()->GetVertexCount(), 16u);

    // The frame slot collects.
    for (int i = 0; i < 7; ++i)
        NextFrame();
    gPlayerLoopCallbacks.TextRenderingGarbageCollect();
    EXPECT_EQ(Generator::GetCacheSize(), 0u);
}
