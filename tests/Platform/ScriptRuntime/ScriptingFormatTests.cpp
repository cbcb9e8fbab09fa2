// Composite formatting's format part: the standard and custom number forms in the invariant
// culture, and what is malformed.

#include "ScriptRuntimeTestSupport.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingFormat.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cstdint>
#include <limits>
#include <string>

using namespace RuntimeTests;

namespace
{
template <class T>
Ref<ScriptingObject> Boxed(T value)
{
    return Ref<ScriptingObject>(ScriptRuntime::BoxValue(ScriptRuntime::ClassOf<T>(), &value));
}

std::string Formatted(const char* format, Ref<ScriptingObject> argument)
{
    Ref<Array<Ref<ScriptingObject>>> arguments = ScriptRuntime::NewArray<Ref<ScriptingObject>>(1);
    (*arguments)[0] = argument;
    return ScriptRuntime::FormatComposite(String(format), arguments.Get()).ToUTF8();
}

std::string RaisedBy(const char* format, Ref<ScriptingObject> argument)
{
    try
    {
        Formatted(format, argument);
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        return thrown.GetTypeName();
    }
    return "";
}
}

TEST_F(ScriptRuntimeTest, StandardNumberFormatsUseTheInvariantForms)
{
    const struct
    {
        const char* format;
        Ref<ScriptingObject> value;
        const char* text;
    } kCases[] = {
        {"{0:N0}", Boxed<int32_t>(1234567), "1,234,567"},
        {"{0:N}", Boxed<double>(-1234.5), "-1,234.50"},
        {"{0:N1}", Boxed<double>(0.05), "0.1"},
        {"{0:F2}", Boxed<double>(2.675), "2.68"},
        {"{0:F0}", Boxed<double>(-0.4), "0"},
        {"{0:F3}", Boxed<int64_t>(-42), "-42.000"},
        {"{0:D5}", Boxed<int32_t>(-42), "-00042"},
        {"{0:D}", Boxed<uint64_t>(std::numeric_limits<uint64_t>::max()), "18446744073709551615"},
        {"{0:X}", Boxed<int32_t>(-1), "FFFFFFFF"},
        {"{0:x4}", Boxed<int16_t>(255), "00ff"},
        {"{0:P1}", Boxed<double>(0.1234), "12.3 %"},
        {"{0:E2}", Boxed<double>(12345.0), "1.23E+004"},
        {"{0:e}", Boxed<double>(-0.00012), "-1.200000e-004"},
        {"{0:G3}", Boxed<double>(1234.5), "1.23E+03"},
        {"{0:G}", Boxed<float>(0.1f), "0.1"},
        {"{0:G}", Boxed<double>(0.0001), "0.0001"},
        {"{0:G}", Boxed<double>(0.00001), "1E-05"},
        {"{0:R}", Boxed<double>(0.1), "0.1"},
        {"{0:C}", Boxed<double>(1234.5), "\xC2\xA4" "1,234.50"},
        {"{0:N2}", Boxed<double>(std::numeric_limits<double>::quiet_NaN()), "NaN"},
        {"{0:F1}", Boxed<double>(-std::numeric_limits<double>::infinity()), "-Infinity"},
        {"{0,8:N0}|", Boxed<int32_t>(1000), "   1,000|"},
        {"{0:N0} of {0:D}", Boxed<int32_t>(5), "5 of 5"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Formatted(c.format, c.value), c.text) << c.format;
}

TEST_F(ScriptRuntimeTest, CustomNumberPatternsAndNonNumbers)
{
    const struct
    {
        const char* format;
        Ref<ScriptingObject> value;
        const char* text;
    } kCases[] = {
        {"{0:#,##0}", Boxed<int32_t>(1234567), "1,234,567"},
        {"{0:0.00}", Boxed<double>(3.14159), "3.14"},
        {"{0:0.##}", Boxed<double>(3.1), "3.1"},
        {"{0:#.#}", Boxed<double>(0.0), ""},
        {"{0:000}", Boxed<int32_t>(7), "007"},
        {"{0:0%}", Boxed<double>(0.256), "26%"},
        {"{0:#,##0,K}", Boxed<int32_t>(1234567), "1,235K"},
        {"{0:'x'0}", Boxed<int32_t>(3), "x3"},
        {"{0:0;(0);zero}", Boxed<int32_t>(-5), "(5)"},
        {"{0:0;(0);zero}", Boxed<int32_t>(0), "zero"},
        {"{0:0.0}", Boxed<int32_t>(-2), "-2.0"},
        {"{0:+0;-0}", Boxed<int32_t>(4), "+4"},
        {"{0:N2}", Ref<ScriptingObject>(String("text").Get()), "text"},
        {"{0:N2}", Boxed<bool>(true), "True"},
        {"{0:{{0}}}", Boxed<int32_t>(9), "{9}"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Formatted(c.format, c.value), c.text) << c.format;
}

TEST_F(ScriptRuntimeTest, MalformedFormatPartsRaiseFormatException)
{
    for (const char* format : {"{0:D2}", "{0:X}", "{0:N100}", "{0:F{0}}", "{0:N2"})
        EXPECT_EQ(RaisedBy(format, Boxed<double>(1.5)), "System.FormatException") << format;
    EXPECT_EQ(RaisedBy("{0:Q}", Boxed<int32_t>(1)), "System.FormatException");
}
