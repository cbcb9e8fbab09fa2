#include "Platform/Metal/Metal.h"

#include <gtest/gtest.h>

namespace
{
TEST(MetalTest, NoDeviceUnlessMadeAvailable)
{
    EXPECT_EQ(MTLCreateSystemDefaultDevice(), nullptr);
    EXPECT_FALSE(MTLFrameworkAvailable());
    MTLSetDeviceAvailable(true);
    MTLDevice* device = MTLCreateSystemDefaultDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(MTLFrameworkAvailable());
    device->Release();
    MTLSetDeviceAvailable(false);
    EXPECT_EQ(MTLDevice::LiveCount(), 0);
}

TEST(MetalTest, TexturesNeedSizesAndSampleCountsThatMatchTheirType)
{
    MTLSetDeviceAvailable(true);
    MTLDevice* device = MTLCreateSystemDefaultDevice();
    MTLSetDeviceAvailable(false);
    struct Case
    {
        MTLTextureType type;
        unsigned width, samples;
        bool made;
    } cases[] = {{MTLTextureType2D, 4, 1, true},
                 {MTLTextureType2D, 0, 1, false},
                 {MTLTextureType2D, 4, 4, false},
                 {MTLTextureType2DMultisample, 4, 4, true},
                 {MTLTextureType2DMultisample, 4, 1, false}};
    for (const Case& c : cases)
    {
        MTLTextureDescriptor d = MTLTextureDescriptor::Texture2D(MTLPixelFormatBGRA8Unorm, c.width, 2, false);
        d.textureType = c.type;
        d.sampleCount = c.samples;
        MTLTexture* texture = device->newTexture(d);
        EXPECT_EQ(texture != nullptr, c.made) << c.type << " " << c.width << " " << c.samples;
        ReleaseObject(texture);
    }
    EXPECT_EQ(MTLTextureDescriptor::Texture2D(MTLPixelFormatBGRA8Unorm, 16, 4, true).mipmapLevelCount, 5u);
    device->Release();
    EXPECT_EQ(MTLTexture::LiveCount(), 0);
}

TEST(MetalTest, DrawablesArePresentedWhenTheirCommandBufferCommits)
{
    MTLSetDeviceAvailable(true);
    MTLDevice* device = MTLCreateSystemDefaultDevice();
    MTLSetDeviceAvailable(false);
    CAMetalLayer* layer = CAMetalLayer::Create();
    layer->boundsWidth = 10;
    layer->boundsHeight = 5;
    layer->contentsScale = 2;
    EXPECT_EQ(layer->nextDrawable(), nullptr) << "no device";
    layer->setDevice(device);
    layer->pixelFormat = MTLPixelFormatBGRA8Unorm_sRGB;
    CAMetalDrawable* drawable = layer->nextDrawable();
    ASSERT_NE(drawable, nullptr);
    EXPECT_EQ(drawable->texture()->width(), 20u);
    EXPECT_EQ(drawable->texture()->pixelFormat(), MTLPixelFormatBGRA8Unorm_sRGB);

    MTLCommandQueue* queue = device->newCommandQueue();
    MTLCommandBuffer* buffer = queue->commandBuffer();
    buffer->presentDrawable(drawable);
    drawable->Release(); // the buffer keeps it until it is done
    EXPECT_EQ(layer->PresentCount(), 0);
    buffer->commit();
    buffer->commit();
    EXPECT_EQ(layer->PresentCount(), 1);
    EXPECT_TRUE(buffer->scheduledDrawables()[0]->presented());
    buffer->Release();
    queue->Release();
    layer->Release();
    device->Release();
    EXPECT_EQ(CAMetalDrawable::LiveCount(), 0);
    EXPECT_EQ(CAMetalLayer::LiveCount(), 0);
    EXPECT_EQ(MTLTexture::LiveCount(), 0);
    EXPECT_EQ(MTLDevice::LiveCount(), 0);
}
}
