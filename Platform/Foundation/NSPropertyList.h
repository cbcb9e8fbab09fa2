#pragma once
// Property-list values of the headless platform: dictionary (text keys, sorted), array, string
// (UTF-8), data, date (seconds since 2001-01-01 00:00:00 UTC) and number with its type code
// ("c" boolean or char, "i" 32-bit, "q" 64-bit, "f" float, "d" double). Values are plain data:
// copying one copies it deeply.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class NSPropertyList
{
public:
    enum Kind
    {
        kDictionary,
        kArray,
        kString,
        kData,
        kDate,
        kNumber,
    };
    typedef std::map<std::string, NSPropertyList> Dictionary;
    typedef std::vector<NSPropertyList> Array;

    NSPropertyList() : m_Kind(kDictionary) {}
    static NSPropertyList MakeDictionary(Dictionary entries = {});
    static NSPropertyList MakeArray(Array elements = {});
    static NSPropertyList MakeString(std::string text);
    static NSPropertyList MakeData(std::vector<uint8_t> bytes);
    static NSPropertyList MakeDate(double secondsSinceReferenceDate);
    static NSPropertyList MakeBool(bool value);
    static NSPropertyList MakeInt(int32_t value);
    static NSPropertyList MakeLongLong(int64_t value);
    static NSPropertyList MakeFloat(float value);
    static NSPropertyList MakeDouble(double value);
    // A number with any code: an unknown one converts to no script value.
    static NSPropertyList MakeNumber(const std::string& typeCode, double value, int64_t integer);

    Kind kind() const { return m_Kind; }
    bool isDictionary() const { return m_Kind == kDictionary; }
    const Dictionary& dictionary() const { return m_Dictionary; }
    Dictionary& dictionary() { return m_Dictionary; }
    const Array& array() const { return m_Array; }
    Array& array() { return m_Array; }
    const std::string& string() const { return m_String; }
    const std::vector<uint8_t>& data() const { return m_Data; }
    double date() const { return m_Double; }
    // Numbers: the code, and the value as a double and as a 64-bit integer.
    const std::string& objCType() const { return m_String; }
    double doubleValue() const { return m_Double; }
    int64_t longLongValue() const { return m_Integer; }
    bool boolValue() const { return m_Integer != 0; }
    // A dictionary's entry, or null.
    const NSPropertyList* find(const std::string& key) const;

    bool operator==(const NSPropertyList& o) const;
    bool operator!=(const NSPropertyList& o) const { return !(*this == o); }

private:
    Kind m_Kind;
    Dictionary m_Dictionary;
    Array m_Array;
    std::string m_String; // text, or a number's type code
    std::vector<uint8_t> m_Data;
    double m_Double = 0;
    int64_t m_Integer = 0;
};

// A JSON text as a property list: objects become dictionaries, arrays arrays, strings strings, a
// whole number "q" (a fraction or a number beyond 64 bits "d"), true and false "c"; null entries
// are left out. Fails, leaving `out` alone, on malformed JSON, a text over kMaxJsonBytes or nesting
// deeper than kMaxJsonDepth.
constexpr size_t kMaxJsonBytes = 256 * 1024;
constexpr int kMaxJsonDepth = 32;
bool NSPropertyListFromJSON(const std::string& json, NSPropertyList& out);
