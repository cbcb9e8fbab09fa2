#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"

RemapPPtrTransfer::RemapPPtrTransfer(TransferInstructionFlags flags, bool writeBack)
    : TransferBase(flags), m_MetaMaskStack(kMemSerialization), m_ReadPPtrs(writeBack)
{
    m_MetaMaskStack.reserve(4);
    m_MetaMaskStack.push_back(0);
}
