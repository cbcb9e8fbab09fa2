#pragma once
// The two flag words of a transfer: meta flags travel with one field (and are stored in type trees),
// instruction flags are given to a transferer for the whole operation.

#include <cstdint>
#include <string>

typedef uint32_t TransferMetaFlags;
typedef uint32_t TransferInstructionFlags;

// Meta flags that change what the transferers do. Every other bit a Transfer body passes is stored
// in type trees and read back bit for bit, with no further effect.
enum : uint32_t
{
    kNoTransferFlags = 0,
    kTransferMetaFlag0x1 = 0x1, // recorded only: string characters and the members of references carry it
    kStrongReferenceMetaFlag = 0x40,
    kDebugOnlyMetaFlag = 0x1000,
    kAlignAfterMetaFlag = 0x4000,
    kChildAlignsMetaFlag = 0x8000,
    kTransferMetaFlag0x200000 = 0x200000, // recorded only: the vector types and quaternions carry it
};

enum : uint32_t
{
    kNoTransferInstructionFlags = 0,
    kSerializedFileTransfer = 0x1,
    kSkipDebugOnlyIndex = 0x20,
    kSwapByteOrderTransfer = 0x200,
    kCopyObjectTransfer = 0x4000,
    kLoadingThreadTransfer = 0x800000,
};

// Data kept outside the object: a byte range of a resource file.
struct StreamingInfo
{
    uint32_t offset = 0;
    uint32_t size = 0;
    std::string path;
};

// The target a writer writes for; object copies use platform -2, sub-target 0.
struct BuildTargetSelection
{
    int platform = -2;
    int subTarget = 0;
};

// A build target platform number; -2 is no particular target (the running host's layout).
enum BuildTargetPlatform : int32_t
{
    kBuildNoTargetPlatform = -2,
};
