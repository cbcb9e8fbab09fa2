#pragma once
// TransferBase: what every transferer answers for the Transfer bodies: its instruction flags, an
// opaque user-data pointer, and the version questions (streamed data is always current).

#include "Runtime/Serialize/TransferFunctions/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/TransferFlags.h"

class TransferBase
{
public:
    explicit TransferBase(TransferInstructionFlags flags = 0) : m_Flags(flags) {}

    TransferInstructionFlags GetFlags() const { return m_Flags; }
    void SetFlags(TransferInstructionFlags flags) { m_Flags = flags; }
    bool NeedsInstanceIDRemapping() const { return (m_Flags & kSerializedFileTransfer) != 0; }
    bool ConvertEndianess() const { return (m_Flags & kSwapByteOrderTransfer) != 0; }

    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }

    void SetVersion(int) {}
    bool IsOldVersion(int) const { return false; }
    bool IsCurrentVersion() const { return true; }
    bool IsVersionSmallerOrEqual(int) const { return false; }

protected:
    TransferInstructionFlags m_Flags;
    void* m_UserData = nullptr;
};
