#include "Platform/Messaging/BrokerWire.h"

#include <limits>

namespace Messaging::Wire
{
namespace
{
void PutU32(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char((value >> shift) & 0xff));
}

uint32_t GetU32(const char* data)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | uint8_t(data[i]);
    return value;
}

constexpr size_t kHeaderBytes = 4;
constexpr size_t kBodyHeaderBytes = 3;
}

size_t MinFields(uint8_t kind)
{
    switch (Kind(kind))
    {
    case Kind::Hello: return 2;
    case Kind::Subscribe: return 7;
    case Kind::Unsubscribe: return 6;
    case Kind::HereNow: return 6;
    case Kind::WhereNow: return 4;
    case Kind::History: return 6;
    case Kind::Forget: return 1;
    case Kind::Publish: return 2;
    case Kind::Reply: return 3;
    case Kind::Error: return 11;
    }
    return 0;
}

std::string Encode(const Frame& frame)
{
    if (frame.fields.size() > kMaxFields)
        return {};
    size_t body = kBodyHeaderBytes;
    for (const std::string& field : frame.fields)
    {
        body += 4 + field.size();
        if (body > kMaxFrameBytes)
            return {};
    }
    std::string out;
    out.reserve(kHeaderBytes + body);
    PutU32(out, uint32_t(body));
    out.push_back(char(frame.kind));
    out.push_back(char(frame.fields.size() >> 8));
    out.push_back(char(frame.fields.size() & 0xff));
    for (const std::string& field : frame.fields)
    {
        PutU32(out, uint32_t(field.size()));
        out += field;
    }
    return out;
}

void FrameReader::Feed(const char* data, size_t size)
{
    if (m_Malformed)
        return;
    // What was read is dropped once it is most of the buffer, so the buffer stays near one frame.
    if (m_Start > 0 && m_Start * 2 >= m_Buffer.size())
    {
        m_Buffer.erase(0, m_Start);
        m_Start = 0;
    }
    m_Buffer.append(data, size);
}

FrameReader::Result FrameReader::Next(Frame& frame)
{
    if (m_Malformed)
        return Result::Malformed;
    const size_t available = m_Buffer.size() - m_Start;
    if (available < kHeaderBytes)
        return Result::NeedMore;
    const char* at = m_Buffer.data() + m_Start;
    const uint32_t body = GetU32(at);
    if (body < kBodyHeaderBytes || body > kMaxFrameBytes)
    {
        m_Malformed = true;
        return Result::Malformed;
    }
    if (available - kHeaderBytes < body)
        return Result::NeedMore;
    const char* cursor = at + kHeaderBytes;
    const char* const end = cursor + body;
    const uint8_t kind = uint8_t(cursor[0]);
    const size_t count = (size_t(uint8_t(cursor[1])) << 8) | uint8_t(cursor[2]);
    cursor += kBodyHeaderBytes;
    const size_t least = MinFields(kind);
    if (least == 0 || count < least || count > kMaxFields)
    {
        m_Malformed = true;
        return Result::Malformed;
    }
    std::vector<std::string> fields;
    fields.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        if (size_t(end - cursor) < 4)
        {
            m_Malformed = true;
            return Result::Malformed;
        }
        const uint32_t length = GetU32(cursor);
        cursor += 4;
        if (length > size_t(end - cursor))
        {
            m_Malformed = true;
            return Result::Malformed;
        }
        fields.emplace_back(cursor, length);
        cursor += length;
    }
    if (cursor != end)
    {
        m_Malformed = true;
        return Result::Malformed;
    }
    m_Start += kHeaderBytes + body;
    frame.kind = Kind(kind);
    frame.fields = std::move(fields);
    return Result::Frame;
}

std::string Number(int64_t value) { return std::to_string(value); }

bool ParseNumber(const std::string& text, int64_t& value)
{
    size_t at = text.size() > 0 && text[0] == '-' ? 1 : 0;
    const bool negative = at == 1;
    if (text.size() == at || text.size() - at > 19)
        return false;
    uint64_t magnitude = 0;
    for (; at < text.size(); ++at)
    {
        if (text[at] < '0' || text[at] > '9')
            return false;
        magnitude = magnitude * 10 + uint64_t(text[at] - '0');
    }
    const uint64_t limit = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1 : uint64_t(std::numeric_limits<int64_t>::max());
    if (magnitude > limit)
        return false;
    value = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
    return true;
}

void AppendRecord(std::vector<std::string>& fields, const ErrorRecord& record)
{
    fields.push_back(Number(record.severity));
    fields.push_back(Number(int64_t(record.messageSource)));
    fields.push_back(Number(record.statusCode));
    fields.push_back(record.description);
    fields.push_back(record.channel);
    fields.push_back(record.errorTimeGmt);
    fields.push_back(record.detailedException ? "1" : "0");
    fields.push_back(record.detailedException.value_or(""));
    fields.push_back(record.isPlatformException ? "1" : "0");
}

bool ReadRecord(const std::vector<std::string>& fields, size_t first, ErrorRecord& record)
{
    if (fields.size() < first + 9)
        return false;
    int64_t severity = 0, source = 0, status = 0;
    if (!ParseNumber(fields[first], severity) || !ParseNumber(fields[first + 1], source) || !ParseNumber(fields[first + 2], status))
        return false;
    if (severity < 1 || severity > 3 || source < int64_t(ErrorRecord::Source::Subscribe) || source > int64_t(ErrorRecord::Source::History) ||
        status < std::numeric_limits<int32_t>::min() || status > std::numeric_limits<int32_t>::max())
        return false;
    record.severity = int32_t(severity);
    record.messageSource = ErrorRecord::Source(source);
    record.statusCode = int32_t(status);
    record.description = fields[first + 3];
    record.channel = fields[first + 4];
    record.errorTimeGmt = fields[first + 5];
    record.detailedException.reset();
    if (fields[first + 6] == "1")
        record.detailedException = fields[first + 7];
    record.isPlatformException = fields[first + 8] == "1";
    return true;
}
}
