#pragma once
// The kit's lightweight-database client: row updates, queries and row removals sent to a table
// server, and the table a query reply carries. Update and query messages carry a 3-byte version
// after their ID. Strings travel in the bit stream's string form, cut to their limits.

#include "Platform/PeerNet/BitStream.h"
#include "Platform/PeerNet/PeerTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace PeerNet
{
class Peer;

enum DatabaseMessageID : uint8_t
{
    ID_DATABASE_QUERY_REQUEST = 75,
    ID_DATABASE_UPDATE_ROW = 76,
    ID_DATABASE_REMOVE_ROW = 77,
    ID_DATABASE_QUERY_REPLY = 78,
    ID_DATABASE_UNKNOWN_TABLE = 79,
    ID_DATABASE_INCORRECT_PASSWORD = 80,
};

// One cell: empty, a number, a text or bytes.
struct TableCell
{
    enum Type : uint8_t
    {
        kNumeric = 0,
        kText = 1,
        kBinary = 2,
    };
    bool isEmpty = true;
    uint8_t type = kNumeric;
    double number = 0;
    // The text or the bytes.
    std::string bytes;

    void Clear() { *this = TableCell(); }
    void SetNumber(double value);
    void SetText(const std::string& text);
    void SetBinary(const void* data, size_t length);

    // Our wire form: an empty bit, the type, then a 64-bit number, a string or a 32-bit length and
    // the bytes.
    void Serialize(BitStream& stream) const;
    bool Deserialize(BitStream& stream);
};

// One named cell of a row update.
struct DatabaseCellUpdate
{
    std::string columnName;
    uint8_t columnType = TableCell::kNumeric;
    TableCell cell;
};

// A query reply's table: column names and types, then rows of one cell per column.
struct DataTable
{
    struct Column
    {
        std::string name;
        uint8_t type = TableCell::kNumeric;
    };
    struct Row
    {
        uint32_t rowID = 0;
        std::vector<TableCell> cells;
    };
    static constexpr size_t kMaxColumns = 255;

    std::vector<Column> columns;
    std::vector<Row> rows;

    void Serialize(BitStream& stream) const;
    // False for a malformed table; nothing is allocated beyond what the stream holds.
    bool Deserialize(BitStream& stream);
};

class LightweightDatabaseClient
{
public:
    static constexpr size_t kMaxTableName = 32;
    static constexpr size_t kMaxColumnName = 64;

    // Null: detached; the calls then send nothing.
    void SetPeer(Peer* peer) { m_Peer = peer; }
    Peer* GetPeer() const { return m_Peer; }

    bool UpdateRow(const std::string& table, const uint8_t version[3], bool hasRowID, uint32_t rowID,
                   const DatabaseCellUpdate* cells, uint8_t cellCount, const SystemAddress& target);
    bool QueryTable(const std::string& table, const uint8_t version[3], const SystemAddress& target);
    bool RemoveRow(const std::string& table, uint32_t rowID, const SystemAddress& target);

private:
    Peer* m_Peer = nullptr;
};
}
