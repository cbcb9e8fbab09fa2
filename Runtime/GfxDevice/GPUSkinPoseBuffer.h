#pragma once
// The bone matrices of one skinned mesh as a back end keeps them for skinning on the GPU; made by
// GfxDevice::CreateGPUSkinPoseBuffer and filled by UpdateSkinPoseBuffer.

class GPUSkinPoseBuffer
{
public:
    virtual ~GPUSkinPoseBuffer() = default;
    virtual int GetBoneCount() const = 0;
};
