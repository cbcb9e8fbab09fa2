#pragma once
// Fixtures shared by the serialization tests: a log recorder, small transferable classes and
// helpers that stream a value through memory.

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraitsContainers.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace serializetest
{
// Records every logged message while alive.
class LogRecorder
{
public:
    LogRecorder()
    {
        Messages().clear();
        if (Depth()++ == 0)
            GlobalCallbacks::Get().logMessage.Register(&Record);
    }
    ~LogRecorder()
    {
        if (--Depth() == 0)
            GlobalCallbacks::Get().logMessage.Unregister(&Record);
    }

    const std::vector<std::string>& Lines() const { return Messages(); }
    size_t Count(const std::string& text) const
    {
        return size_t(std::count_if(Messages().begin(), Messages().end(),
                                    [&](const std::string& m) { return m.find(text) != std::string::npos; }));
    }
    size_t CorruptedCount() const { return Count("is corrupted! Remove it and launch korvo again!\n[Position out of bounds!]"); }
    void Clear() { Messages().clear(); }

private:
    static int& Depth()
    {
        static int s_Depth = 0;
        return s_Depth;
    }
    static std::vector<std::string>& Messages()
    {
        static std::vector<std::string> s_Messages;
        return s_Messages;
    }
    static void Record(const std::string& message, const std::string&, int, bool) { Messages().push_back(message); }
};

// int, bool, bool, Align, float: 12 stream bytes.
struct Flags
{
    int a = 0;
    bool b = false;
    bool c = false;
    float d = 0;
    static const char* GetTypeString() { return "Flags"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b");
        transfer.Transfer(c, "c");
        transfer.Align();
        transfer.Transfer(d, "d");
    }
};

struct Point
{
    float x = 0, y = 0;
    static const char* GetTypeString() { return "Point"; }
    static constexpr bool kAllowTransferOptimization = true;
    static constexpr bool kMightContainPPtr = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};

struct Strings
{
    std::string s;
    std::vector<std::string> list;
    static const char* GetTypeString() { return "Strings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(s, "s");
        transfer.Transfer(list, "list");
    }
};

// One field of any type.
template <class T>
struct Holder
{
    T value{};
    static const char* GetTypeString() { return "Holder"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value, "value");
    }
};

// A bit of everything the streamed shapes cover.
struct Mixed
{
    int version = 0;
    std::string name;
    std::vector<int> numbers;
    std::vector<std::string> words;
    std::vector<Point> points;
    std::map<std::string, int> table;
    std::multimap<int, int> pairs;
    std::set<short> shorts;
    double ratio = 0;
    unsigned char flag = 0;
    long long big = 0;
    static const char* GetTypeString() { return "Mixed"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(version, "version");
        transfer.Transfer(name, "name");
        transfer.Transfer(numbers, "numbers");
        transfer.Transfer(words, "words");
        transfer.Transfer(points, "points");
        transfer.Transfer(table, "table");
        transfer.Transfer(pairs, "pairs");
        transfer.Transfer(shorts, "shorts");
        transfer.Transfer(ratio, "ratio");
        transfer.Transfer(flag, "flag");
        transfer.Align();
        transfer.Transfer(big, "big");
    }
    bool operator==(const Mixed& o) const
    {
        return version == o.version && name == o.name && numbers == o.numbers && words == o.words &&
               points == o.points && table == o.table && pairs == o.pairs && shorts == o.shorts &&
               ratio == o.ratio && flag == o.flag && big == o.big;
    }
};

inline Mixed MakeMixed()
{
    Mixed m;
    m.version = 7;
    m.name = "hello";
    m.numbers = {1, -2, 3};
    m.words = {"a", "bb", "ccc"};
    m.points = {{1, 2}, {3, 4}};
    m.table = {{"one", 1}, {"two", 2}};
    m.pairs = {{1, 10}, {1, 11}, {2, 20}};
    m.shorts = {5, -5};
    m.ratio = 0.25;
    m.flag = 200;
    m.big = -1234567890123LL;
    return m;
}

template <class T, bool kSwap = false>
dynamic_array<uint8_t> WriteToBytes(T& value, TransferInstructionFlags flags = 0)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter cacher(bytes);
    StreamedBinaryWrite<kSwap> writer;
    writer.Init(flags, BuildTargetSelection()).InitWrite(cacher);
    value.Transfer(writer);
    writer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// True when the read neither failed nor left bytes unread.
template <class T, bool kSwap = false>
bool ReadFromBytes(T& value, const dynamic_array<uint8_t>& bytes, TransferInstructionFlags flags = 0)
{
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<kSwap> reader(flags);
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    value.Transfer(reader);
    const size_t end = reader.GetCachedReader().End();
    return !reader.HasError() && end == bytes.size();
}

inline dynamic_array<uint8_t> Bytes(std::initializer_list<uint8_t> list)
{
    dynamic_array<uint8_t> bytes;
    for (uint8_t b : list)
        bytes.push_back(b);
    return bytes;
}
}
