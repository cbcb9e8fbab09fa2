#pragma once
// Particle settings in their stored forms for tests: the field names a transfer declares, and a
// round trip through the streamed writer and reader (the read must use every byte).

#include "tests/Shared/StreamedTransfer.h"
#include "tests/Shared/TypeTreeNames.h"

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
} // namespace particletest
