// Arbitrary bytes through the broker's frame reader, fed in chunks whose size the first byte
// picks; every frame read is written and read again, which must give the same frame, and an error
// frame's record is read as the transport reads it.
#include "Platform/Messaging/BrokerWire.h"

#include <cstdlib>

using namespace Messaging;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t chunk = size_t(data[0]) + 1;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;
    Wire::FrameReader reader;
    for (size_t at = 0; at < length; at += chunk)
    {
        reader.Feed(bytes + at, std::min(chunk, length - at));
        Wire::Frame frame;
        Wire::FrameReader::Result result;
        while ((result = reader.Next(frame)) == Wire::FrameReader::Result::Frame)
        {
            const std::string again = Wire::Encode(frame);
            Wire::FrameReader second;
            second.Feed(again.data(), again.size());
            Wire::Frame back;
            if (second.Next(back) != Wire::FrameReader::Result::Frame || back.kind != frame.kind || back.fields != frame.fields)
                std::abort();
            ErrorRecord record;
            if (frame.kind == Wire::Kind::Error)
                Wire::ReadRecord(frame.fields, 2, record);
            int64_t number = 0;
            Wire::ParseNumber(frame.fields[0], number);
        }
        if (result == Wire::FrameReader::Result::Malformed)
            return 0;
    }
    return 0;
}
