#pragma once
// Mixer constants for tests: the description and its constant (tools/serialized-file-writer/
// AudioMixerAssetWriter.h), written with the streamed writer and read back through the constant's
// own reader.

#include "tools/serialized-file-writer/AudioMixerAssetWriter.h"

namespace korvotest
{
using ::BuildMixerConstant;
using ::MixerDescription;
using ::WriteMixerConstant;

// A constant as a stored field reads and writes it, on its own chained allocator.
struct StoredMixerConstant
{
    arkimo::memory::ChainedAllocator allocator;
    audio::mixer::AudioMixerConstant* constant = nullptr;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if (constant == nullptr)
            constant = allocator.Construct<audio::mixer::AudioMixerConstant>();
        void* previous = transfer.GetUserData();
        arkimo::memory::SetTransferAllocator(transfer, &allocator);
        transfer.Transfer(*constant, "m_MixerConstant");
        transfer.SetUserData(previous);
    }
};

// False when the reader flagged the bytes.
inline bool ReadMixerConstant(StoredMixerConstant& stored, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<false> reader(0);
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    stored.Transfer(reader);
    const bool ok = !reader.HasError();
    reader.GetCachedReader().End();
    return ok;
}
} // namespace korvotest
