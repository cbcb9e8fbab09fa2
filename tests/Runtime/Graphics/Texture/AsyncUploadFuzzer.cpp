// Streamed texture pixels are outside data: the input chooses a small texture (size, format,
// levels, dimension, usage, a device with or without NPOT support) and the rest of it is the
// resource file, as long or as short as it comes. The upload must complete the texture's fence
// whatever the bytes, decoding and copying only inside its ring reservation.

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "tests/Runtime/Graphics/Texture/StreamedTextureAssets.h"
#include "tests/Runtime/Graphics/Texture/TextureObjectStartup.h"
#include "tests/Shared/FuzzInput.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
const TextureFormat kFormats[] = {kTexFormatRGBA32, kTexFormatRGB24,   kTexFormatAlpha8, kTexFormatRGB565,
                                  kTexFormatETC1RGB, kTexFormatARGB4444, kTexFormatDXT1, kTexFormatPVRTC4RGB};

RecordingGfxDevice& Device()
{
    static RecordingGfxDevice* s_Device = [] {
        texturetest::StartTextureObjectsOnce([] {
            RegisterClass_Texture2D();
            RegisterClass_Cubemap();
        });
        RecordingGfxDevice* device = new RecordingGfxDevice();
        SetGfxDevice(device);
        GetGraphicsCaps().maxTextureSize = 1024;
        CreateAsyncUploadManager();
        SetAsyncReadHandler(&AsyncReadFromFile);
        SetLogEntryHandler([](LogType, const char*, va_list) { return true; }); // failure lines are expected
        return device;
    }();
    return *s_Device;
}

const std::string& FilePath()
{
    static const std::string s_Path = "/tmp/AsyncUploadFuzzer-" + std::to_string(getpid()) + ".resS";
    // Registered once the path exists, so the file goes before the path does.
    static const bool s_RemovedAtExit = (std::atexit([] { std::remove(FilePath().c_str()); }), true);
    (void)s_RemovedAtExit;
    return s_Path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RecordingGfxDevice& device = Device();
    korvotest::FuzzInput in{data, size};
    const int width = 1 + in.Take<uint8_t>() % 40;
    const int height = 1 + in.Take<uint8_t>() % 40;
    const TextureFormat format = kFormats[in.Take<uint8_t>() % (sizeof(kFormats) / sizeof(kFormats[0]))];
    const uint8_t flags = in.Take<uint8_t>();
    GetGraphicsCaps().npotTextures = (flags & 1) ? 2 : 0;
    streamtest::StreamedTextureAsset asset =
        (flags & 2) ? streamtest::AssetCube("fuzz", width, format)
                    : streamtest::Asset2D("fuzz", width, height, format, (flags & 4) != 0);
    asset.usage = (flags & 8) ? 6 : 0;
    if (!asset.cubemap && (flags & 16))
        asset.dimension = kTexDim3D;
    asset.stream.path = FilePath();
    asset.stream.offset = in.Take<uint8_t>();
    if (FILE* f = std::fopen(FilePath().c_str(), "wb"))
    {
        std::fwrite(in.data, 1, in.size, f);
        std::fclose(f);
    }

    Texture2D* texture = asset.cubemap ? static_cast<Texture2D*>(ProduceObject<Cubemap>()) : ProduceObject<Texture2D>();
    texture->SetName("fuzz");
    streamtest::ReadAsset(*texture, asset);
    texture->AwakeFromLoadThreaded();
    texture->AwakeFromLoad(kDefaultAwakeFromLoad);
    if (!AsyncUploadManager::HasCompleted(texture->GetAsyncFence()))
        std::abort();
    GetAsyncUploadManager().AsyncResourceUpload(device, 2, 1);
    if (GetAsyncUploadManager().GetRingCapacity() != 0)
        std::abort();
    DestroySingleObject(texture);
    device.Log().Clear();
    return 0;
}
