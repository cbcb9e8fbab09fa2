#pragma once
// The procedural-texture kit: a small stand-in with the kit's calls. Every call returns 0 on
// success and an error code otherwise.
//
// A package is text, one graph after another:
//   graph <name>
//   input <uid> <kit type> <name>
//   output <uid> solid <input uid or 0> <r> <g> <b> <a>
//   output <uid> gradient <r> <g> <b> <a>
//   end
// A solid output is its input's four values (floats 0..1) when it names one, else the colour; a
// gradient runs from black at the left edge to the colour at the right, offset by "$randomseed".
// Outputs are 2^n square with n from "$outputsize" (16 pixels without it). Only the RGBA pixel
// format (0) is produced; the others are refused as unsupported.

#include <cstddef>
#include <cstdint>

struct SubstanceLinkerContext;
struct SubstanceLinkerHandle;
struct SubstanceContext;
struct SubstanceHandle_;

enum SubstanceKitError : int
{
    kSubstanceOK = 0,
    kSubstanceInvalidArgument = 1,
    kSubstanceInvalidData = 2,
    kSubstanceUnsupported = 3,
    kSubstanceOutOfRange = 4,
    kSubstanceOutOfMemory = 5,
    kSubstanceNoOutput = 6,
};

enum : unsigned
{
    kSubstanceLinkerAPIVersion = 65537,
    kSubstanceLinkerPlatform = 27,
    kSubstanceLinkerCallbackUIDCollision = 4,
    kSubstanceUIDCollisionOutput = 0,
    kSubstanceUIDCollisionInput = 1,
    kSubstanceSelectOutputsClear = 2,
    kSubstanceSelectOutputsSelect = 1,
    kSubstanceInputHint = 2048,
    kSubstanceOutputsList = 2,
    kSubstanceOutputsHint = 2050,
    kSubstanceSynchronous = 0,
    kSubstanceCoreCount = 32,
};

// Pixel formats of results.
enum : uint8_t
{
    kSubstancePixelRGBA = 0,
    kSubstancePixelDXT1 = 1,
    kSubstancePixelPVRTC4 = 7,
    kSubstancePixelETC1 = 11,
    kSubstancePixelDXT5 = 17,
};

// Input kinds: 0-3 float1..float4, 4 integer, 5 image, 8-10 integer2..integer4.
enum : int
{
    kSubstanceInputImage = 5,
};

typedef void (*SubstanceLinkerUIDCollisionCallback)(SubstanceLinkerHandle* linker, unsigned collisionType,
                                                    uint32_t oldUID, uint32_t newUID);

// One output channel: start + (end - start) * channel `channel` of output `sourceUID`.
struct SubstanceChannelMapEntry
{
    uint32_t sourceUID;
    uint32_t channel;
    float rangeStart;
    float rangeEnd;
};
struct SubstanceChannelMap
{
    SubstanceChannelMapEntry entries[4];
    bool rangeEnabled;
};

// A result: the pixels (the whole chain) from the context's allocator.
struct SubstanceTexture_
{
    void* buffer;
    uint16_t level0Width;
    uint16_t level0Height;
    uint8_t pixelFormat;
    uint8_t channelsOrder;
    uint8_t mipmapCount; // 0: the full chain
};

struct SubstanceInputDesc
{
    uint32_t inputId;
    int inputType;
};

// An image input value: RGBA pixels, rows top first.
struct SubstanceTextureInput
{
    int pixelFormat;
    uint16_t width;
    uint16_t height;
    const void* pixels;
};

struct SubstanceHardwareResources
{
    uint8_t cpusUse[kSubstanceCoreCount];
    size_t systemMemoryBudget;
    size_t reserved[4];
};

struct SubstanceContextCallbacks
{
    void* (*malloc)(size_t size, size_t alignment);
    void (*free)(void* buffer);
    // Each finished output; the record's buffer is the callee's.
    void (*outputCompleted)(SubstanceHandle_* handle, uint32_t outputUID, void* userData,
                            const SubstanceTexture_& texture);
};

// [SECTION] Linker
int substanceLinkerContextInit(SubstanceLinkerContext** context, unsigned apiVersion, unsigned platform);
int substanceLinkerContextSetCallback(SubstanceLinkerContext* context, unsigned kind, void* callback);
int substanceLinkerContextRelease(SubstanceLinkerContext* context);
int substanceLinkerHandleInit(SubstanceLinkerHandle** handle, SubstanceLinkerContext* context);
int substanceLinkerHandleRelease(SubstanceLinkerHandle* handle);
// The package's graphs join the link; UIDs already in it are renumbered through the callback.
int substanceLinkerHandlePushAssemblyMemory(SubstanceLinkerHandle* handle, const char* bytes, size_t size);
int substanceLinkerHandleCreateOutput(SubstanceLinkerHandle* handle, uint32_t* uid, int pixelFormat, int mipmaps,
                                      int mode, const SubstanceChannelMap* map);
int substanceLinkerConstifyInput(SubstanceLinkerHandle* handle, uint32_t inputUID, const int32_t value[4]);
int substanceLinkerHandleSelectOutputs(SubstanceLinkerHandle* handle, unsigned mode, uint32_t uid);
// The linked graph stays the linker's until it is released.
int substanceLinkerHandleLink(SubstanceLinkerHandle* handle, const uint8_t** bytes, size_t* size);

// [SECTION] Rendering
int substanceContextInit(SubstanceContext** context, const SubstanceContextCallbacks& callbacks);
int substanceContextRelease(SubstanceContext* context);
int substanceHandleInit(SubstanceHandle_** handle, SubstanceContext* context, const uint8_t* bytes, size_t size,
                        void* extra);
int substanceHandleRelease(SubstanceHandle_* handle);
int substanceHandleGetInputDesc(SubstanceHandle_* handle, unsigned index, SubstanceInputDesc* desc);
int substanceHandlePushSetInput(SubstanceHandle_* handle, unsigned flags, unsigned index, int type,
                                const void* value, void* userData);
int substanceHandlePushOutputs(SubstanceHandle_* handle, unsigned flags, const uint32_t* uids, unsigned count,
                               void* userData);
int substanceHandleStart(SubstanceHandle_* handle, unsigned mode);
int substanceHandleFlush(SubstanceHandle_* handle);
int substanceHandleSwitchHard(SubstanceHandle_* handle, unsigned mode, const SubstanceHardwareResources* resources,
                              void* reserved0, void* reserved1);

// [SECTION] What the stand-in records, for callers that check it
struct SubstanceKitCounters
{
    int packagesPushed;
    int hintsPushed;
    int starts; // starts that rendered outputs
};
SubstanceKitCounters substanceKitCounters();
void substanceKitResetCounters();
// The last hardware record given to the handle.
bool substanceHandleGetHardware(SubstanceHandle_* handle, SubstanceHardwareResources* resources);
