#pragma once
// GPU skinning by transform feedback. A vertex program generated per combination of channels,
// bones per vertex, bone method and bone count blends each source vertex's bone matrices and
// writes the skinned position, normal and tangent into the destination vertex buffer while
// rasterization is discarded. Requests queue up grouped by program and run when the caller marks
// the last request of a batch.
//
//   TransformFeedbackSkinPoseBuffer pose;
//   pose.Update(bones, 17);                       // 24 bones: rounded to a multiple of 8
//   TransformFeedbackSkinning::SkinMesh(source, weights, &pose, destination, n, 2, 0x1, true);
//
// Bone matrices reach the program as uniform arrays, a uniform buffer or a float texture, chosen
// per pose buffer from its bone count and the device's limits. Each bone is three vec4 rows of
// its matrix (the fourth row is 0, 0, 0, 1).

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GPUSkinPoseBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/IncludesGLES.h"

#include <cstdint>
#include <string>

class DataBufferGLES;
class GfxBuffer;
class Matrix4x4f;

class TFMethod
{
public:
    enum Kind : int32_t
    {
        kUniforms = 0,
        kUniformBuffer = 1,
        kTexture = 2,
    };

    explicit TFMethod(Kind kind) : m_Kind(kind) {}
    virtual ~TFMethod() = default;
    TFMethod(const TFMethod&) = delete;
    TFMethod& operator=(const TFMethod&) = delete;

    // Where the bone rows are written; null when nothing can be written.
    virtual float* MapBoneBuffer(unsigned long floatCount) = 0;
    virtual void UnmapBoneBuffer() = 0;
    virtual void BindForRendering(unsigned location) = 0;
    virtual void DoneRendering() = 0;
    virtual bool IsBoneCountSupported(int boneCount) const = 0;

    Kind GetKind() const { return m_Kind; }

private:
    Kind m_Kind;
};

class UniformTFMethod : public TFMethod
{
public:
    UniformTFMethod() : TFMethod(kUniforms) {}
    float* MapBoneBuffer(unsigned long floatCount) override;
    void UnmapBoneBuffer() override {}
    void BindForRendering(unsigned location) override;
    void DoneRendering() override {}
    bool IsBoneCountSupported(int boneCount) const override { return IsSupported(boneCount); }
    // Below (V / 4 - 10) / 3 bones for V vertex uniform components.
    static bool IsSupported(int boneCount);

    const dynamic_array<float>& GetBones() const { return m_Bones; }

private:
    dynamic_array<float> m_Bones{kMemDynamicArray};
};

class UniformBufferTFMethod : public TFMethod
{
public:
    UniformBufferTFMethod() : TFMethod(kUniformBuffer) {}
    ~UniformBufferTFMethod() override;
    float* MapBoneBuffer(unsigned long floatCount) override;
    void UnmapBoneBuffer() override;
    void BindForRendering(unsigned location) override;
    void DoneRendering() override {}
    bool IsBoneCountSupported(int boneCount) const override { return IsSupported(boneCount); }
    // Uniform-buffer skinning allowed and a block of 48 bytes per bone fits.
    static bool IsSupported(int boneCount);

    DataBufferGLES* GetBuffer() const { return m_Buffer; }

private:
    DataBufferGLES* m_Buffer = nullptr;
    dynamic_array<float> m_Staging{kMemDynamicArray}; // only when the buffer cannot be mapped
    bool m_Mapped = false;
};

class TextureTFMethod : public TFMethod
{
public:
    enum { kRingSize = 3 };

    TextureTFMethod();
    ~TextureTFMethod() override;
    float* MapBoneBuffer(unsigned long floatCount) override;
    void UnmapBoneBuffer() override;
    void BindForRendering(unsigned location) override;
    void DoneRendering() override;
    bool IsBoneCountSupported(int boneCount) const override;

    int GetCurrentIndex() const { return m_Current; }
    GLuint GetTexture(int index) const { return m_Textures[index]; }
    int GetAllocatedHeight(int index) const { return m_Heights[index]; }

private:
    dynamic_array<float> m_Bones{kMemDynamicArray};
    GLuint m_Textures[kRingSize] = {};
    int m_Current = 0;
    int m_BoneCount = 0;
    int m_Heights[kRingSize] = {};
};

class TransformFeedbackSkinPoseBuffer : public GPUSkinPoseBuffer
{
public:
    TransformFeedbackSkinPoseBuffer() = default;
    ~TransformFeedbackSkinPoseBuffer() override;
    TransformFeedbackSkinPoseBuffer(const TransformFeedbackSkinPoseBuffer&) = delete;
    TransformFeedbackSkinPoseBuffer& operator=(const TransformFeedbackSkinPoseBuffer&) = delete;

    // Writes the first boneCount bones; the method changes when it cannot hold the rounded count.
    void Update(const Matrix4x4f* bones, int boneCount);
    int GetBoneCount() const override { return m_BoneCount; }
    TFMethod* GetMethod() const { return m_Method; }

private:
    int m_BoneCount = 0;
    TFMethod* m_Method = nullptr;
};

namespace TransformFeedbackSkinning
{
enum ChannelMask : uint32_t
{
    kChannelPosition = 0x1,
    kChannelNormal = 0x2,
    kChannelTangent = 0x80,
};

// Queues one request; lastThisBatch runs the queue.
void SkinMesh(const VertexStreamSource& source, GfxBuffer* boneWeights, GPUSkinPoseBuffer* pose,
              GfxBuffer* destination, int vertexCount, int bonesPerVertex, unsigned channelMask, bool lastThisBatch);
// Drops queued requests that read or write the buffer (it is being deleted).
void ForgetBuffer(const GfxBuffer* buffer);
// Deletes every generated program and the shared fragment shader.
void CleanupTransformFeedbackShaders();

// mask + bones per vertex x 65536 + method x 524288 + bone count x 33554432.
uint64_t ProgramKey(unsigned channelMask, int bonesPerVertex, int methodKind, int boneCount);
std::string FragmentShaderSource(int featureLevel);
std::string VertexShaderSource(int featureLevel, unsigned channelMask, int bonesPerVertex, int methodKind,
                               int boneCount);
// Bytes per vertex of the bone-weights stream.
int BoneStreamStride(int bonesPerVertex);
size_t GetProgramCount();
size_t GetQueuedCount();
// The GL program of a key, 0 when not built.
GLuint GetProgram(uint64_t key);
} // namespace TransformFeedbackSkinning
