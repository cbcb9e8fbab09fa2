// Batched sprite drawing with geometry jobs on worker threads: the same vertices as inline, every
// reference given back, and the colour space asked on the main thread only.

#include "tests/Runtime/Graphics/SpriteTestSupport.h"

#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Math/ColorSpace.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
std::thread::id gSpriteMainThread;
std::atomic<int> gColorSpaceQueriesOffMain{0};
std::atomic<int> gColorSpaceQueries{0};
ColorSpace CountingColorSpace()
{
    ++gColorSpaceQueries;
    if (std::this_thread::get_id() != gSpriteMainThread)
        ++gColorSpaceQueriesOffMain;
    return kLinearColorSpace;
}

ChannelAssigns ThreadTestChannels()
{
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelColor, kVertexCompColor);
    channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
    return channels;
}
} // namespace

class SpriteRendererThreadTest : public SpriteRendererFixture
{
protected:
    SpriteRendererThreadTest() : SpriteRendererFixture(4) {}
    ~SpriteRendererThreadTest() override
    {
        SetValidatedColorSpaceQuery(nullptr);
        GetActiveColorSpace();
    }
};

TEST_F(SpriteRendererThreadTest, WorkerJobsWriteEverySpriteAndGiveTheReferencesBack)
{
    gSpriteMainThread = std::this_thread::get_id();
    gColorSpaceQueries = 0;
    gColorSpaceQueriesOffMain = 0;
    SetValidatedColorSpaceQuery(&CountingColorSpace);
    Texture2D* texture = MakeTexture(128, 128);
    Sprite* sprite = MakeSprite(texture, Rectf(0, 0, 64, 32));
    std::vector<SpriteRenderer*> renderers;
    for (int i = 0; i < 1000; ++i)
    {
        SpriteRenderer* r = MakeRenderer(sprite);
        static_cast<Transform*>(r->GetGameObject().QueryComponentTransform())->SetPosition(Vector3f(float(i), 0, 0));
        r->SetColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
        renderers.push_back(r);
    }
    for (int round = 0; round < 3; ++round)
    {
        device->vbo->draws.clear();
        DrawBatched(renderers, ThreadTestChannels());
        ASSERT_EQ(device->vbo->draws.size(), 1u);
        const std::vector<uint8_t> bytes = device->ChunkBytes(device->vbo->draws[0].chunk, false);
        ASSERT_EQ(bytes.size(), 4000u * 24u);
        for (int i = 0; i < 1000; i += 37)
        {
            float x;
            std::memcpy(&x, bytes.data() + size_t(i) * 4 * 24, sizeof(float));
            EXPECT_NEAR(x, float(i) - 0.32f, 1e-4f) << i;
            EXPECT_EQ(bytes[size_t(i) * 4 * 24 + 12], 55) << i; // linear colour
        }
        EXPECT_EQ(sprite->GetRenderDataForPlayMode().GetSharedData()->GetRefCount(), 1);
    }
    EXPECT_GT(gColorSpaceQueries.load(), 0);
    EXPECT_EQ(gColorSpaceQueriesOffMain.load(), 0);
}
