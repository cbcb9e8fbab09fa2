#pragma once
// Particle settings in their stored forms for tests: the field names a transfer declares, and a
// round trip through the streamed writer and reader (the read must use every byte).

#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "tests/Shared/TypeTreeNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace particletest
{
template <class T>
dynamic_array<uint8_t> Write(T& value)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter cacher(bytes);
    StreamedBinaryWrite<false> writer;
    writer.Init(0, BuildTargetSelection()).InitWrite(cacher);
    value.Transfer(writer);
    writer.GetCachedWriter().CompleteWriting();
    return bytes;
}

template <class T>
void Read(T& value, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<false> reader(0);
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    value.Transfer(reader);
    EXPECT_EQ(reader.GetCachedReader().End(), bytes.size());
}

template <class T>
std::vector<std::string> FieldNames(T& value)
{
    TypeTree tree;
    ProxyTransfer proxy(tree, 0, &value, int(sizeof value));
    proxy.Transfer(value, "Base");
    return korvotest::ChildNames(tree.Root());
}
} // namespace particletest
