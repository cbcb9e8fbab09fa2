#pragma once
// A value's own transfer written with the streamed writer and read back with the streamed reader
// in native byte order, for round-trip tests of stored fields.

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

#include <cstdint>

namespace korvotest
{
template <class T>
dynamic_array<uint8_t> WriteStreamed(T& value)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter cacher(bytes);
    StreamedBinaryWrite<false> writer;
    writer.Init(0, BuildTargetSelection()).InitWrite(cacher);
    value.Transfer(writer);
    writer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// The number of bytes the read took.
template <class T>
size_t ReadStreamed(T& value, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<false> reader(0);
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    value.Transfer(reader);
    return reader.GetCachedReader().End();
}
} // namespace korvotest
