#pragma once
// The fence of one streamed texture upload: the instruction and its completion counter when the
// upload was queued. The instruction's counter only grows, so the fence has completed once the
// counter differs from the stored value, even after the instruction was reused. The empty fence
// (no instruction) has always completed.

#include <cstdint>

struct FileTextureUploadInstruction;

struct AsyncFence
{
    FileTextureUploadInstruction* instruction = nullptr;
    uint32_t counter = 0;

    bool IsEmpty() const { return instruction == nullptr; }
    bool operator==(const AsyncFence& other) const
    {
        return instruction == other.instruction && counter == other.counter;
    }
};
