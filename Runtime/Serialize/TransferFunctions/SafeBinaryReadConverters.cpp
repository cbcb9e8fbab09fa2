// The converter table of the tolerant reader and the 75 standard number conversions.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"

#include <map>

namespace
{
typedef std::map<std::pair<const char*, const char*>, ConverterFunction*, smaller_cstring_pair> ConverterTable;
ConverterTable* gConverterFunctions = nullptr;

// Reads a From at the current field, converts it with the ordinary numeric conversion (integers
// narrow keeping the low bits and widen by sign or zero extension; anything non-zero is true) and
// stores a To.
template <class From, class To>
bool StdTemplateConversionFunction(void* data, SafeBinaryRead& transfer)
{
    From from;
    if constexpr (std::is_same_v<From, bool>)
    {
        // A stored bool gives its stored byte.
        uint8_t byte;
        transfer.GetCachedReader().Read(byte, transfer.GetCurrentStackInfo().bytePosition);
        const To to = std::is_same_v<To, bool> ? To(byte != 0) : static_cast<To>(byte);
        memcpy(data, &to, sizeof(To));
        return true;
    }
    else
    {
        transfer.ReadValue(from, transfer.GetCurrentStackInfo().bytePosition);
        To to;
        if constexpr (std::is_same_v<To, bool>)
            to = from != 0;
        else
            to = static_cast<To>(from);
        memcpy(data, &to, sizeof(To));
        return true;
    }
}

template <class From>
void RegisterFrom(const char* storedName)
{
    RegisterConverter(storedName, "UInt64", &StdTemplateConversionFunction<From, uint64_t>);
    RegisterConverter(storedName, "SInt64", &StdTemplateConversionFunction<From, int64_t>);
    RegisterConverter(storedName, "int", &StdTemplateConversionFunction<From, int32_t>);
    RegisterConverter(storedName, "unsigned int", &StdTemplateConversionFunction<From, uint32_t>);
    RegisterConverter(storedName, "UInt16", &StdTemplateConversionFunction<From, uint16_t>);
    RegisterConverter(storedName, "SInt16", &StdTemplateConversionFunction<From, int16_t>);
    RegisterConverter(storedName, "UInt8", &StdTemplateConversionFunction<From, uint8_t>);
    RegisterConverter(storedName, "SInt8", &StdTemplateConversionFunction<From, int8_t>);
    RegisterConverter(storedName, "bool", &StdTemplateConversionFunction<From, bool>);
}
}

void RegisterConverter(const char* storedType, const char* requestedType, ConverterFunction* converter)
{
    if (gConverterFunctions == nullptr)
        gConverterFunctions = KORVO_NEW(ConverterTable, kMemSerialization)();
    (*gConverterFunctions)[std::make_pair(storedType, requestedType)] = converter;
}

ConverterFunction* FindConverter(const char* storedType, const char* requestedType)
{
    if (gConverterFunctions == nullptr)
        return nullptr;
    auto it = gConverterFunctions->find(std::make_pair(storedType, requestedType));
    return it != gConverterFunctions->end() ? it->second : nullptr;
}

void CleanupConverterTable()
{
    if (gConverterFunctions != nullptr)
        gConverterFunctions->clear();
}

void InitializeStdConverters()
{
    RegisterConverter("float", "double", &StdTemplateConversionFunction<float, double>);
    RegisterConverter("double", "float", &StdTemplateConversionFunction<double, float>);
    RegisterConverter("int", "float", &StdTemplateConversionFunction<int32_t, float>);
    RegisterFrom<uint64_t>("UInt64");
    RegisterFrom<int32_t>("int");
    RegisterFrom<uint32_t>("unsigned int");
    RegisterFrom<uint16_t>("UInt16");
    RegisterFrom<int16_t>("SInt16");
    RegisterFrom<uint8_t>("UInt8");
    RegisterFrom<int8_t>("SInt8");
    RegisterFrom<bool>("bool");
}

void CleanupStdConverters()
{
    KORVO_DELETE(gConverterFunctions, kMemSerialization);
}
