#pragma once
// The frames between the broker double and its socket transport. A frame is a 4-byte big-endian
// body length, then the body: one kind byte, a 2-byte big-endian field count and each field as a
// 4-byte big-endian length and its bytes. Every length is bounded (kMaxFrameBytes, kMaxFields) and
// a body must be read exactly: a frame that breaks a bound, names an unknown kind, or carries
// fewer fields than its kind takes is malformed and ends the stream.
//
// Fields by kind (texts; numbers and flags in decimal):
//   Hello        version, identity              the client's first frame
//   Subscribe    inbox, session, message, connect, disconnect, error, channel...
//   Unsubscribe  inbox, message, connect, disconnect, error, channel...
//   HereNow      inbox, channel, uuids, state, result, error
//   WhereNow     inbox, uuid, result, error
//   History      inbox, channel, count, timeTokens, result, error
//   Forget       inbox
//   Publish      channel, payload JSON (one JSON value, else the broker ends the stream)
//   Reply        inbox, callback, text           broker to client
//   Error        inbox, callback, severity, source, status, description, channel, time,
//                hasDetail, detail, platform     broker to client
// Inboxes and callbacks are the client's own numbers; callback 0 is none.

#include "Platform/Messaging/Messaging.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Messaging::Wire
{
inline constexpr uint32_t kVersion = 1;
inline constexpr size_t kMaxFrameBytes = 1u << 20;
inline constexpr size_t kMaxFields = 256;

enum class Kind : uint8_t
{
    Hello = 1,
    Subscribe,
    Unsubscribe,
    HereNow,
    WhereNow,
    History,
    Forget,
    Publish,
    Reply,
    Error,
};
// The fewest fields a kind carries (0 for a byte that names no kind).
size_t MinFields(uint8_t kind);

struct Frame
{
    Kind kind = Kind::Hello;
    std::vector<std::string> fields;
};

// The frame's bytes; empty when it breaks a bound.
std::string Encode(const Frame& frame);

// Reads frames out of a byte stream fed in chunks of any size. Once malformed it stays malformed.
class FrameReader
{
public:
    enum class Result
    {
        Frame,
        NeedMore,
        Malformed,
    };
    void Feed(const char* data, size_t size);
    Result Next(Frame& frame);
    size_t Buffered() const { return m_Buffer.size() - m_Start; }

private:
    std::string m_Buffer;
    size_t m_Start = 0;
    bool m_Malformed = false;
};

// Decimal fields.
std::string Number(int64_t value);
// False for anything but an optional '-' and 1 to 19 digits that fit.
bool ParseNumber(const std::string& text, int64_t& value);

// An error record as the fields after inbox and callback, and back (false when malformed).
void AppendRecord(std::vector<std::string>& fields, const ErrorRecord& record);
bool ReadRecord(const std::vector<std::string>& fields, size_t first, ErrorRecord& record);
}
