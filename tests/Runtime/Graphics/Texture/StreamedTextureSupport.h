#pragma once
// A fixture for the asynchronous upload tests: the upload manager over the capturing device, a
// stepping clock and reads carried out at once on the requesting thread.

#include "Runtime/Graphics/AsyncUploadManager.h"
#include "tests/Runtime/Graphics/Texture/StreamedTextureAssets.h"
#include "tests/Runtime/Graphics/Texture/TextureCaptureDevice.h"
#include "tests/Shared/TestPaths.h"

namespace streamtest
{
// The upload manager over the capturing device, reads done at once on the requesting thread, jobs
// inline (no job queue) and a clock that steps 1 ms per reading.
class StreamedUploadTest : public texturetest::TextureDeviceTest
{
protected:
    StreamedUploadTest()
    {
        CreateAsyncUploadManager();
        SetAsyncReadHandler(&AsyncReadFromFile);
        SetClock(&clock);
        file.path = korvotest::MakeTempDir("streamed") + "/textures.resS";
    }
    ~StreamedUploadTest() override
    {
        DestroyAsyncUploadManager();
        SetAsyncReadHandler(nullptr);
        SetClock(nullptr);
    }
    AsyncUploadManager& Manager() { return GetAsyncUploadManager(); }

    // A texture of the asset's class read from it; the asset's pixels must already be in `file`.
    Texture2D* Load(StreamedTextureAsset& asset)
    {
        Texture2D* t = asset.cubemap ? static_cast<Texture2D*>(Make<Cubemap>(asset.name.c_str()))
                                     : Make<Texture2D>(asset.name.c_str());
        EXPECT_TRUE(ReadAsset(*t, asset)) << asset.name;
        return t;
    }
    // Slices of the given length until the manager holds nothing (at most `frames`).
    int RunFrames(int sliceMs, int bufferSizeMB, int frames = 1000)
    {
        int n = 0;
        while (n < frames && (n == 0 || Manager().GetRingCapacity() != 0 || Manager().GetInstructionsQueued() != 0))
        {
            Manager().AsyncResourceUpload(device, sliceMs, bufferSizeMB);
            ++n;
        }
        return n;
    }

    SteppingClock clock;
    ResourceFile file;
};
} // namespace streamtest
