#pragma once
// Particle settings in their stored forms for tests: the field names a transfer declares, a round
// trip through the streamed writer and reader (the read must use every byte), and a read of what an
// older writer stored.

#include "tests/Shared/StreamedTransfer.h"
#include "tests/Shared/TypeTreeNames.h"

#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace particletest
{
template <class T>
dynamic_array<uint8_t> Write(T& value)
{
    return korvotest::WriteStreamed(value);
}

template <class T>
void Read(T& value, const dynamic_array<uint8_t>& bytes)
{
    EXPECT_EQ(korvotest::ReadStreamed(value, bytes), bytes.size());
}

template <class T>
std::vector<std::string> FieldNames(T& value)
{
    return korvotest::StoredFieldNames(value);
}

// Writes `old` (a stand-in of an older layout) and hands the tolerant reader over its type tree to
// read(reader), which reads the current form from it.
template <class Old, class Read>
void ReadOlderForm(Old& old, Read&& read)
{
    TypeTree tree;
    ProxyTransfer proxy(tree, 0, &old, int(sizeof old));
    proxy.Transfer(old, "Base");
    dynamic_array<uint8_t> bytes;
    {
        MemoryCacheWriter cacher(bytes);
        StreamedBinaryWrite<false> writer;
        writer.Init(0, BuildTargetSelection()).InitWrite(cacher);
        old.Transfer(writer);
        writer.GetCachedWriter().CompleteWriting();
    }
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0).InitRead(cacher, 0, bytes.size());
    read(reader);
}
} // namespace particletest
