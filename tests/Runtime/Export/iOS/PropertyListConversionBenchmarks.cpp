// A 100-entry user-info dictionary converted to a script Hashtable and back, against copying the same
// entries into a std::map and back.

#include "Runtime/Export/iOS/PropertyListConversion.h"
#include "Runtime/ScriptApi/ScriptApi.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <variant>

namespace
{
// Strings, whole numbers, doubles and booleans in turn, as a game's user information holds.
const NSPropertyList& UserInfo()
{
    static const NSPropertyList s_UserInfo = [] {
        ReravUveruv::RegisterScriptApiClasses();
        NSPropertyList::Dictionary entries;
        for (int i = 0; i < 100; ++i)
        {
            const std::string key = "key" + std::to_string(i);
            switch (i % 4)
            {
            case 0: entries[key] = NSPropertyList::MakeString("value " + std::to_string(i)); break;
            case 1: entries[key] = NSPropertyList::MakeLongLong(i * 1000); break;
            case 2: entries[key] = NSPropertyList::MakeDouble(i * 0.5); break;
            default: entries[key] = NSPropertyList::MakeBool(i % 8 == 3); break;
            }
        }
        return NSPropertyList::MakeDictionary(std::move(entries));
    }();
    return s_UserInfo;
}

void BM_UserInfoThroughScriptHashtable(benchmark::State& state)
{
    const NSPropertyList& userInfo = UserInfo();
    for (auto _ : state)
    {
        ScriptingObject* table = NSDictionaryToZamo(&userInfo);
        NSPropertyList back = ZamoToNSDictionary(table);
        benchmark::DoNotOptimize(back);
        ScriptRuntime::SafePoint();
    }
}
BENCHMARK(BM_UserInfoThroughScriptHashtable);

using PlainValue = std::variant<std::string, int64_t, double, bool>;

void BM_UserInfoThroughStdMap(benchmark::State& state)
{
    const NSPropertyList& userInfo = UserInfo();
    for (auto _ : state)
    {
        std::map<std::string, PlainValue> plain;
        for (const auto& [key, value] : userInfo.dictionary())
        {
            if (value.kind() == NSPropertyList::kString)
                plain.emplace(key, value.string());
            else if (value.objCType() == "q")
                plain.emplace(key, value.longLongValue());
            else if (value.objCType() == "d")
                plain.emplace(key, value.doubleValue());
            else
                plain.emplace(key, value.boolValue());
        }
        NSPropertyList back = NSPropertyList::MakeDictionary();
        for (const auto& [key, value] : plain)
        {
            if (const std::string* text = std::get_if<std::string>(&value))
                back.dictionary()[key] = NSPropertyList::MakeString(*text);
            else if (const int64_t* whole = std::get_if<int64_t>(&value))
                back.dictionary()[key] = NSPropertyList::MakeLongLong(*whole);
            else if (const double* number = std::get_if<double>(&value))
                back.dictionary()[key] = NSPropertyList::MakeDouble(*number);
            else
                back.dictionary()[key] = NSPropertyList::MakeBool(std::get<bool>(value));
        }
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_UserInfoThroughStdMap);
}
