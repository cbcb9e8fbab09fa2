#include "Platform/PeerNet/LightweightDatabase.h"

#include "Platform/PeerNet/Peer.h"

#include <algorithm>

namespace PeerNet
{
namespace
{
// Binary cells hold at most what one message can.
constexpr uint32_t kMaxBinaryBytes = 60000;
constexpr uint8_t kRowUpdateMode = 1;

void WriteCut(BitStream& stream, const std::string& text, size_t limit) { stream.WriteString(text.substr(0, limit)); }

bool Send(Peer* peer, const BitStream& message, const SystemAddress& target)
{
    return peer != nullptr && peer->Send(&message, HIGH_PRIORITY, RELIABLE_ORDERED, 0, target, false);
}
}

void TableCell::SetNumber(double value)
{
    Clear();
    isEmpty = false;
    type = kNumeric;
    number = value;
}

void TableCell::SetText(const std::string& text)
{
    Clear();
    isEmpty = false;
    type = kText;
    bytes = text;
}

void TableCell::SetBinary(const void* data, size_t length)
{
    Clear();
    isEmpty = false;
    type = kBinary;
    bytes.assign(static_cast<const char*>(data), length);
}

void TableCell::Serialize(BitStream& stream) const
{
    stream.Write(isEmpty);
    if (isEmpty)
        return;
    stream.Write(type);
    if (type == kNumeric)
        stream.Write(number);
    else if (type == kText)
        stream.WriteString(bytes);
    else
    {
        const uint32_t length = uint32_t(std::min<size_t>(bytes.size(), kMaxBinaryBytes));
        stream.Write(length);
        stream.WriteBytes(bytes.data(), length);
    }
}

bool TableCell::Deserialize(BitStream& stream)
{
    Clear();
    bool empty = true;
    if (!stream.Read(empty))
        return false;
    if (empty)
        return true;
    uint8_t kind = 0;
    if (!stream.Read(kind))
        return false;
    isEmpty = false;
    type = kind;
    if (kind == kNumeric)
        return stream.Read(number);
    if (kind == kText)
        return stream.ReadString(bytes);
    if (kind != kBinary)
        return false;
    uint32_t length = 0;
    if (!stream.Read(length) || length > kMaxBinaryBytes || stream.GetNumberOfUnreadBits() / 8 < length)
        return false;
    bytes.resize(length);
    return stream.ReadBytes(bytes.data(), length);
}

void DataTable::Serialize(BitStream& stream) const
{
    const size_t count = std::min(columns.size(), kMaxColumns);
    stream.Write(uint8_t(count));
    for (size_t i = 0; i < count; ++i)
    {
        stream.WriteString(columns[i].name);
        stream.Write(columns[i].type);
    }
    stream.Write(uint32_t(rows.size()));
    for (const Row& row : rows)
    {
        stream.Write(row.rowID);
        for (size_t i = 0; i < count; ++i)
            (i < row.cells.size() ? row.cells[i] : TableCell()).Serialize(stream);
    }
}

bool DataTable::Deserialize(BitStream& stream)
{
    columns.clear();
    rows.clear();
    uint8_t count = 0;
    if (!stream.Read(count))
        return false;
    columns.resize(count);
    for (Column& column : columns)
        if (!stream.ReadString(column.name) || !stream.Read(column.type))
            return false;
    uint32_t rowCount = 0;
    // A row takes at least its 32-bit ID and one bit per cell.
    if (!stream.Read(rowCount) || stream.GetNumberOfUnreadBits() / (32 + size_t(count)) < rowCount)
        return false;
    rows.resize(rowCount);
    for (Row& row : rows)
    {
        if (!stream.Read(row.rowID))
            return false;
        row.cells.resize(count);
        for (TableCell& cell : row.cells)
            if (!cell.Deserialize(stream))
                return false;
    }
    return true;
}

bool LightweightDatabaseClient::UpdateRow(const std::string& table, const uint8_t version[3], bool hasRowID,
                                          uint32_t rowID, const DatabaseCellUpdate* cells, uint8_t cellCount,
                                          const SystemAddress& target)
{
    BitStream message;
    message.Write(uint8_t(ID_DATABASE_UPDATE_ROW));
    message.WriteBytes(version, 3);
    WriteCut(message, table, kMaxTableName);
    message.Write(false); // no password
    message.Write(kRowUpdateMode);
    message.Write(hasRowID);
    if (hasRowID)
        message.Write(rowID);
    message.Write(cellCount);
    for (uint8_t i = 0; i < cellCount; ++i)
    {
        WriteCut(message, cells[i].columnName, kMaxColumnName);
        message.Write(cells[i].columnType);
        cells[i].cell.Serialize(message);
    }
    return Send(m_Peer, message, target);
}

bool LightweightDatabaseClient::QueryTable(const std::string& table, const uint8_t version[3], const SystemAddress& target)
{
    BitStream message;
    message.Write(uint8_t(ID_DATABASE_QUERY_REQUEST));
    message.WriteBytes(version, 3);
    WriteCut(message, table, kMaxTableName);
    message.Write(false); // no password
    message.Write(uint8_t(0)); // columns
    message.Write(uint8_t(0)); // filters
    message.Write(uint8_t(0)); // row IDs
    return Send(m_Peer, message, target);
}

bool LightweightDatabaseClient::RemoveRow(const std::string& table, uint32_t rowID, const SystemAddress& target)
{
    BitStream message;
    message.Write(uint8_t(ID_DATABASE_REMOVE_ROW));
    WriteCut(message, table, kMaxTableName);
    message.Write(false); // no password
    message.Write(rowID);
    return Send(m_Peer, message, target);
}
}
