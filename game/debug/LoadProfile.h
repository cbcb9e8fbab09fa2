#pragma once
// The load-time profiler, as far as the requests use it: an enabled flag (off at start) and four
// records under a text key, taken on the real-time clock. A key not seen yet starts implicitly.

#include <cstdint>
#include <map>
#include <string>

namespace Game
{
class LoadProfile
{
public:
    struct Entry
    {
        double start = -1, middle = -1, end = -1;
        int64_t bytes = 0;
    };

    static inline bool enabled = false;

    static void RecordStart(const std::string& key);
    static void RecordMiddle(const std::string& key);
    static void RecordBytes(const std::string& key, int64_t count);
    static void RecordEnd(const std::string& key);
    static const std::map<std::string, Entry>& Entries();
};
}
