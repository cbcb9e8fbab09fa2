#pragma once
// A recording device that also keeps a copy of every texture upload (2D, cube and volume) with
// its arguments, next to the logged line, and a fixture that makes it current with the texture
// classes started and a capability record every test sets up afresh.

#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "tests/Runtime/Graphics/Texture/TextureObjectStartup.h"
#include "tests/Shared/GfxDeviceTestFixture.h"

#include <string>
#include <vector>

namespace texturetest
{
class TextureCaptureDevice : public RecordingGfxDevice
{
public:
    struct Upload
    {
        std::string kind; // "2D", "Cube" or "3D"
        TextureID id = 0;
        const unsigned char* data = nullptr;
        std::vector<uint8_t> bytes;
        int faceDataSize = 0;
        int width = 0, height = 0, depth = 0;
        TextureFormat format = 0;
        int mipCount = 0;
        unsigned flags = 0;
        TextureColorSpace colorSpace = 0;
    };

    void UploadTexture2D(TextureID texture, TextureDimension dim, const unsigned char* data, int dataSize, int width,
                         int height, TextureFormat format, int mipCount, unsigned uploadFlags, TextureUsageMode usage,
                         TextureColorSpace colorSpace) override
    {
        RecordingGfxDevice::UploadTexture2D(texture, dim, data, dataSize, width, height, format, mipCount, uploadFlags,
                                            usage, colorSpace);
        uploads.push_back({"2D", texture, data, Copy(data, dataSize), 0, width, height, 1, format, mipCount,
                           uploadFlags, colorSpace});
    }
    void UploadTextureCube(TextureID texture, const unsigned char* data, int dataSize, int faceDataSize, int size,
                           TextureFormat format, int mipCount, unsigned uploadFlags,
                           TextureColorSpace colorSpace) override
    {
        RecordingGfxDevice::UploadTextureCube(texture, data, dataSize, faceDataSize, size, format, mipCount,
                                              uploadFlags, colorSpace);
        uploads.push_back({"Cube", texture, data, Copy(data, dataSize), faceDataSize, size, size, 1, format, mipCount,
                           uploadFlags, colorSpace});
    }
    void UploadTexture3D(TextureID texture, const unsigned char* data, int dataSize, int width, int height, int depth,
                         TextureFormat format, int mipCount, unsigned uploadFlags) override
    {
        RecordingGfxDevice::UploadTexture3D(texture, data, dataSize, width, height, depth, format, mipCount,
                                            uploadFlags);
        uploads.push_back({"3D", texture, data, Copy(data, dataSize), 0, width, height, depth, format, mipCount,
                           uploadFlags, 0});
    }

    // The last upload to a texture ID, or null.
    const Upload* LastUploadOf(TextureID id) const
    {
        for (auto it = uploads.rbegin(); it != uploads.rend(); ++it)
            if (it->id == id)
                return &*it;
        return nullptr;
    }
    // The operations logged, in order.
    std::vector<std::string> Ops() const
    {
        std::vector<std::string> ops;
        for (const GfxCall& c : Log().Calls())
            ops.push_back(c.op);
        return ops;
    }

    std::vector<Upload> uploads;

private:
    static std::vector<uint8_t> Copy(const unsigned char* data, int size)
    {
        return data != nullptr && size > 0 ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>();
    }
};

inline void RegisterTextureKinds()
{
    RegisterClass_Texture2D();
    RegisterClass_Cubemap();
    RegisterClass_Texture3D();
}

// The capturing device made current over the texture classes; made objects are destroyed at the end.
class TextureDeviceTest : public GfxDeviceTestFixture
{
protected:
    TextureDeviceTest()
    {
        StartTextureObjectsOnce(&RegisterTextureKinds);
        SetGfxDevice(&device);
        GetGraphicsCaps().maxTextureSize = 4096;
        GetGraphicsCaps().npotTextures = 2;
        GetGraphicsCaps().has3DTextures = true;
    }
    ~TextureDeviceTest() override
    {
        for (Object* o : objects)
            DestroySingleObject(o);
        Texture::SetMasterTextureLimit(0, false);
        GetGraphicsCaps() = GraphicsCaps();
        SetGfxDevice(nullptr);
    }
    template <class T>
    T* Make(const char* name = "tx")
    {
        T* t = ProduceObject<T>();
        t->SetName(name);
        objects.push_back(t);
        return t;
    }

    TextureCaptureDevice device;
    std::vector<Object*> objects;
};
} // namespace texturetest
