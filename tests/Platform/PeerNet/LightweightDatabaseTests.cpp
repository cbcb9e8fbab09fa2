// The lightweight-database client's messages and the query reply's table: cells of every type
// round-trip, and a malformed table is refused without allocating beyond what arrived.
#include "Platform/PeerNet/BitStream.h"
#include "Platform/PeerNet/LightweightDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using PeerNet::BitStream;
using PeerNet::DataTable;
using PeerNet::TableCell;

TEST(LightweightDatabase, TablesRoundTripWithEveryKindOfCell)
{
    DataTable table;
    table.columns = {{"n", TableCell::kNumeric}, {"t", TableCell::kText}, {"b", TableCell::kBinary}, {"e", 0}};
    DataTable::Row row;
    row.rowID = 9;
    row.cells.resize(4);
    row.cells[0].SetNumber(2.5);
    row.cells[1].SetText("host");
    row.cells[2].SetBinary("a\0b", 3);
    table.rows = {row, row};
    BitStream stream;
    table.Serialize(stream);
    BitStream in(stream.GetData(), stream.GetNumberOfBytesUsed());
    DataTable back;
    ASSERT_TRUE(back.Deserialize(in));
    ASSERT_EQ(back.columns.size(), 4u);
    EXPECT_EQ(back.columns[2].name, "b");
    ASSERT_EQ(back.rows.size(), 2u);
    EXPECT_EQ(back.rows[1].rowID, 9u);
    EXPECT_EQ(back.rows[1].cells[0].number, 2.5);
    EXPECT_EQ(back.rows[1].cells[1].bytes, "host");
    EXPECT_EQ(back.rows[1].cells[2].bytes, std::string("a\0b", 3));
    EXPECT_TRUE(back.rows[1].cells[3].isEmpty);
}

TEST(LightweightDatabase, MalformedTablesAreRefused)
{
    struct Case
    {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"a column name cut short", {1, 0, 9, 'a'}},
        // One column, then four billion rows in a few bytes.
        {"a row count beyond the bytes", {1, 0, 1, 'a', 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}},
        // One row of one binary cell claiming 4 GB.
        {"a binary length beyond the bytes", {1, 0, 1, 'a', 2, 0, 0, 0, 1, 0, 0, 0, 0, 0x01, 0x7F, 0xFF, 0xFF, 0xFF}},
        {"an unknown cell type", {1, 0, 1, 'a', 0, 0, 0, 0, 1, 0, 0, 0, 0, 0x03, 0x80}},
    };
    for (const Case& c : cases)
    {
        BitStream stream(c.bytes.data(), c.bytes.size());
        DataTable table;
        EXPECT_FALSE(table.Deserialize(stream)) << c.what;
        EXPECT_LE(table.rows.size(), 1u) << c.what;
    }
}
}
