#pragma once
// One streamed texture's upload while it is in flight: where its pixels are read from, the sizes
// and settings the device upload uses, and the scaled and padded copies a job makes when the device
// cannot take the data size. The texture fills the texture part (Texture2D and Cubemap
// UpdateFileTextureUploadInstruction); the asynchronous upload manager owns the rest.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Threads/AtomicNode.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

class Texture;

struct FileTextureUploadInstruction
{
    // The packed settings word.
    enum : uint32_t
    {
        kMipCountShift = 0, kMipCountMask = 0xFF,
        kAnisoShift = 8, kAnisoMask = 0x3F,
        kDimensionShift = 14, kDimensionMask = 0xF,
        kUsageModeShift = 18, kUsageModeMask = 0xF,
        kFilterModeShift = 22, kFilterModeMask = 0x7,
        kWrapModeShift = 25, kWrapModeMask = 0x3,
        kColorSpaceShift = 27, kColorSpaceMask = 0x3,
        kScaledAndPaddedBit = 1u << 29,
        kUploadUnscaledBit = 1u << 30,
        kHasMipMapsBit = 1u << 31,
    };

    TextureID textureID = 0;
    TextureID unscaledTextureID = 0;
    int dataSize = 0;     // one image with its mips (2D) or all faces (cubemap)
    int faceDataSize = 0; // one face of a cubemap; 0 for 2D
    int imageCount = 0;
    int uploadWidth = 0;
    int uploadHeight = 0;
    int textureDataWidth = 0;
    int textureDataHeight = 0;
    unsigned uploadFlags = 0;
    float mipBias = 0.0f;
    TextureFormat format = 0;
    uint32_t settings = 0;
    uint8_t* srcData = nullptr;
    TextureData paddedData;
    TextureData scaledData;
    Texture* owner = nullptr;
    uint32_t fileOffset = 0;
    // Grows by one each time the instruction finishes; read by fence holders on any thread.
    std::atomic<uint32_t> completionCounter{1};
    size_t reservedBytes = 0;
    JobFence copyJobFence = JobFence();
    bool copyJobLaunched = false;
    std::string path;
    std::string name;
    // The manager's free-list link; its first payload word points back here.
    AtomicNode freeListNode;

    uint32_t GetField(uint32_t shift, uint32_t mask) const { return (settings >> shift) & mask; }
    void SetField(uint32_t shift, uint32_t mask, uint32_t value)
    {
        settings = (settings & ~(mask << shift)) | ((value & mask) << shift);
    }
    void SetBit(uint32_t bit, bool on) { settings = on ? settings | bit : settings & ~bit; }
    bool HasBit(uint32_t bit) const { return (settings & bit) != 0; }
};
