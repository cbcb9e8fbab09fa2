#pragma once
// UniqueIDGenerator: small reusable IDs with a generation that detects stale handles.
//
// An ID is the slot index (bits 0-23) and the slot's generation (bits 24-31). A destroyed ID's
// index comes back with the next generation, so a stale ID fails Exists until the generation has
// wrapped 256 times. Slot 0 is reserved and never handed out. The most recently freed slot is reused
// first. Not locked: one thread at a time.

#include "Runtime/Containers/dynamic_array.h"

#include <cstdint>

typedef uint32_t UniqueSmallID;

class UniqueIDGenerator
{
public:
    explicit UniqueIDGenerator(MemLabelIdentifier label);

    UniqueSmallID CreateID();
    // CreateID with the generation bits cleared.
    uint32_t CreatePureIndex();
    // Refuse (false, with an error) an ID that is not in use with that generation; the generator
    // is then left as it was.
    bool DestroyID(UniqueSmallID id);
    // Refuses an index that is not in use.
    bool DestroyPureIndex(uint32_t index);
    void DestroyAllIndices();
    bool Exists(UniqueSmallID id) const;
    // Frees the slots; the generator is unusable afterwards.
    void Cleanup();

    enum : uint32_t
    {
        kIndexMask = 0x00FFFFFF,
        kGenerationShift = 24,
    };

private:
    void Free(uint32_t index);

    dynamic_array<uint32_t> m_Slots;
    int32_t m_FreeHead;
};
