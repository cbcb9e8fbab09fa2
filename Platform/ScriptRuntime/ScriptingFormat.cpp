#include "Platform/ScriptRuntime/ScriptingFormat.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace ScriptRuntime
{
namespace
{
[[noreturn]] void ThrowFormatError()
{
    ThrowCorlibException("FormatException", "Input string was not in a correct format.");
}

std::string BoxedPrimitiveToString(ScriptingObject* object, const ScriptingClass* klass, bool& known)
{
    known = true;
    const void* raw = UnboxValue(object);
    auto is = [klass](const char* name) { return klass == CorlibClass(name); };
    if (is("Boolean"))
        return *static_cast<const bool*>(raw) ? "True" : "False";
    if (is("Int32"))
        return Format("%" PRId32, *static_cast<const int32_t*>(raw));
    if (is("UInt32"))
        return Format("%" PRIu32, *static_cast<const uint32_t*>(raw));
    if (is("Int64"))
        return Format("%" PRId64, *static_cast<const int64_t*>(raw));
    if (is("UInt64"))
        return Format("%" PRIu64, *static_cast<const uint64_t*>(raw));
    if (is("Int16"))
        return Format("%d", int(*static_cast<const int16_t*>(raw)));
    if (is("UInt16"))
        return Format("%u", unsigned(*static_cast<const uint16_t*>(raw)));
    if (is("SByte"))
        return Format("%d", int(*static_cast<const int8_t*>(raw)));
    if (is("Byte"))
        return Format("%u", unsigned(*static_cast<const uint8_t*>(raw)));
    if (is("Single"))
        return Format("%.7g", double(*static_cast<const float*>(raw)));
    if (is("Double"))
        return Format("%.15g", *static_cast<const double*>(raw));
    known = false;
    return std::string();
}
// A number as the class library formats it: its decimal digits (no leading zeros; none for zero)
// and the position of the decimal point, value = 0.d1d2d3... x 10^scale.
struct DecimalDigits
{
    bool negative = false;
    std::string digits;
    int scale = 0;
};

struct BoxedNumber
{
    bool known = false;
    bool integral = false;
    bool single = false;
    int bytes = 0;      // the integer's width
    uint64_t bits = 0;  // the integer's two's-complement bits in that width
    double real = 0.0;
    DecimalDigits value;
};

DecimalDigits IntegerDigits(bool negative, uint64_t magnitude)
{
    DecimalDigits d;
    d.negative = negative && magnitude != 0;
    if (magnitude != 0)
        d.digits = std::to_string(magnitude);
    d.scale = int(d.digits.size());
    return d;
}

// The shortest digits that read back as the same value.
DecimalDigits RealDigits(double value, bool single)
{
    DecimalDigits d;
    d.negative = std::signbit(value);
    if (value == 0.0)
        return DecimalDigits{};
    char buffer[64];
    const std::to_chars_result done = single ? std::to_chars(buffer, buffer + sizeof buffer, std::fabs(float(value)), std::chars_format::scientific)
                                             : std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    const std::string text(buffer, done.ptr);
    const size_t e = text.find('e');
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            d.digits += text[i];
    d.scale = std::atoi(text.c_str() + e + 1) + 1;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

BoxedNumber ReadNumber(ScriptingObject* object)
{
    BoxedNumber n;
    if (!object)
        return n;
    ScriptingClass* klass = object->GetScriptingClass();
    if (klass->kind != ScriptingClassKind::kValueType)
        return n;
    const void* raw = UnboxValue(object);
    auto is = [klass](const char* name) { return klass == CorlibClass(name); };
    auto integer = [&n](int64_t value, int bytes) {
        n.known = n.integral = true;
        n.bytes = bytes;
        n.bits = bytes == 8 ? uint64_t(value) : uint64_t(value) & ((uint64_t(1) << (8 * bytes)) - 1);
        n.value = IntegerDigits(value < 0, value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value));
    };
    if (is("Int32"))
        integer(*static_cast<const int32_t*>(raw), 4);
    else if (is("Int64"))
        integer(*static_cast<const int64_t*>(raw), 8);
    else if (is("Int16"))
        integer(*static_cast<const int16_t*>(raw), 2);
    else if (is("SByte"))
        integer(*static_cast<const int8_t*>(raw), 1);
    else if (is("UInt32"))
        integer(int64_t(*static_cast<const uint32_t*>(raw)), 4);
    else if (is("UInt16"))
        integer(int64_t(*static_cast<const uint16_t*>(raw)), 2);
    else if (is("Byte"))
        integer(int64_t(*static_cast<const uint8_t*>(raw)), 1);
    else if (is("UInt64"))
    {
        n.known = n.integral = true;
        n.bytes = 8;
        n.bits = *static_cast<const uint64_t*>(raw);
        n.value = IntegerDigits(false, n.bits);
    }
    else if (is("Single") || is("Double"))
    {
        n.known = true;
        n.single = is("Single");
        n.real = n.single ? double(*static_cast<const float*>(raw)) : *static_cast<const double*>(raw);
        if (std::isfinite(n.real))
            n.value = RealDigits(n.real, n.single);
    }
    return n;
}

// Keeps the digits up to `decimals` places after the point, rounding half away from zero.
void RoundToDecimals(DecimalDigits& d, int decimals)
{
    const long keep = long(d.scale) + decimals;
    if (keep >= long(d.digits.size()))
        return;
    if (keep < 0)
    {
        d.digits.clear();
        d.scale = 0;
        return;
    }
    const bool up = d.digits[size_t(keep)] >= '5';
    d.digits.resize(size_t(keep));
    if (up)
    {
        long i = keep - 1;
        while (i >= 0 && d.digits[size_t(i)] == '9')
            d.digits[size_t(i--)] = '0';
        if (i < 0)
        {
            d.digits.insert(d.digits.begin(), '1');
            ++d.scale;
        }
        else
            ++d.digits[size_t(i)];
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.scale = 0;
}

// Keeps `count` significant digits.
void RoundToSignificant(DecimalDigits& d, int count) { RoundToDecimals(d, count - d.scale); }

char DigitAt(const DecimalDigits& d, long index) { return index >= 0 && index < long(d.digits.size()) ? d.digits[size_t(index)] : '0'; }

std::string Grouped(const std::string& integer)
{
    std::string out;
    for (size_t i = 0; i < integer.size(); ++i)
    {
        if (i != 0 && (integer.size() - i) % 3 == 0)
            out += ',';
        out += integer[i];
    }
    return out;
}

// "ddd.ff" of an already rounded number, without its sign.
std::string FixedText(const DecimalDigits& d, int decimals, bool group)
{
    std::string integer;
    for (long i = 0; i < d.scale; ++i)
        integer += DigitAt(d, i);
    if (integer.empty())
        integer = "0";
    std::string out = group ? Grouped(integer) : integer;
    if (decimals > 0)
    {
        out += '.';
        for (int i = 0; i < decimals; ++i)
            out += DigitAt(d, d.scale + i);
    }
    return out;
}

std::string ExponentText(int exponent, char letter, int minDigits, bool plusSign)
{
    std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    if (int(digits.size()) < minDigits)
        digits.insert(0, size_t(minDigits) - digits.size(), '0');
    return std::string(1, letter) + (exponent < 0 ? "-" : plusSign ? "+" : "") + digits;
}

// "d.ddd" and the exponent of a number rounded to `significant` digits; `fill` pads with zeros.
std::string ScientificText(DecimalDigits d, int significant, bool fill, char letter, int minExponentDigits)
{
    RoundToSignificant(d, significant);
    const int exponent = d.digits.empty() ? 0 : d.scale - 1;
    std::string out(1, DigitAt(d, 0));
    const int shown = fill ? significant : std::max(1, int(d.digits.size()));
    if (shown > 1)
    {
        out += '.';
        for (int i = 1; i < shown; ++i)
            out += DigitAt(d, i);
    }
    return out + ExponentText(exponent, letter, minExponentDigits, true);
}

std::string GeneralText(DecimalDigits d, int precision, char letter)
{
    RoundToSignificant(d, precision);
    const int exponent = d.digits.empty() ? 0 : d.scale - 1;
    if (exponent > -5 && exponent < precision)
        return FixedText(d, std::max(0, int(d.digits.size()) - d.scale), false);
    return ScientificText(d, precision, false, letter, 2);
}

std::string WithSign(const DecimalDigits& d, std::string text) { return d.negative && !d.digits.empty() ? "-" + text : text; }

std::string StandardFormat(const BoxedNumber& n, char letter, int precision)
{
    const char upper = char(std::toupper(static_cast<unsigned char>(letter)));
    DecimalDigits d = n.value;
    switch (upper)
    {
    case 'D':
    {
        if (!n.integral)
            ThrowFormatError();
        std::string digits = d.digits.empty() ? "0" : d.digits;
        if (precision > int(digits.size()))
            digits.insert(0, size_t(precision) - digits.size(), '0');
        return d.negative ? "-" + digits : digits;
    }
    case 'X':
    {
        if (!n.integral)
            ThrowFormatError();
        std::string digits = Format(letter == 'x' ? "%" PRIx64 : "%" PRIX64, n.bits);
        if (precision > int(digits.size()))
            digits.insert(0, size_t(precision) - digits.size(), '0');
        return digits;
    }
    case 'F':
    case 'N':
    {
        const int decimals = precision < 0 ? 2 : precision;
        RoundToDecimals(d, decimals);
        return WithSign(d, FixedText(d, decimals, upper == 'N'));
    }
    case 'P':
    {
        const int decimals = precision < 0 ? 2 : precision;
        if (!d.digits.empty())
            d.scale += 2;
        RoundToDecimals(d, decimals);
        return WithSign(d, FixedText(d, decimals, true) + " %");
    }
    case 'C':
    {
        const int decimals = precision < 0 ? 2 : precision;
        RoundToDecimals(d, decimals);
        const std::string text = "\xC2\xA4" + FixedText(d, decimals, true);
        return d.negative && !d.digits.empty() ? "(" + text + ")" : text;
    }
    case 'E':
        return WithSign(d, ScientificText(d, (precision < 0 ? 6 : precision) + 1, true, letter, 3));
    case 'G':
    case 'R':
    {
        if (n.integral && (upper == 'R' || precision <= 0))
            return WithSign(d, FixedText(d, 0, false));
        const int digits = upper == 'G' && precision > 0 ? precision : upper == 'R' ? (n.single ? 9 : 17) : (n.single ? 7 : 15);
        return WithSign(d, GeneralText(d, digits, letter == 'g' || letter == 'r' ? 'e' : 'E'));
    }
    default:
        ThrowFormatError();
    }
}

// A custom pattern section ("#,##0.00", "0%", "'x'0"): digit placeholders 0 and #, the point, the
// group and scale commas, the percent sign, and quoted or escaped literals.
std::string CustomSection(DecimalDigits d, const std::string& section, bool signed_)
{
    int integerPlaceholders = 0, integerZeros = -1, fractionZeros = 0, fractionPlaceholders = 0, scaleCommas = 0;
    bool point = false, group = false, percent = false, counting = false;
    for (size_t i = 0; i < section.size(); ++i)
    {
        const char c = section[i];
        if (c == '\'' || c == '"')
        {
            const size_t end = section.find(c, i + 1);
            i = end == std::string::npos ? section.size() : end;
            counting = false;
            continue;
        }
        if (c == '\\')
        {
            ++i;
            counting = false;
            continue;
        }
        if ((c == '0' || c == '#') && point)
        {
            ++fractionPlaceholders;
            if (c == '0')
                fractionZeros = fractionPlaceholders;
        }
        else if (c == '0' || c == '#')
        {
            // Commas between two placeholders group; those right after the last one scale.
            if (scaleCommas > 0 && integerPlaceholders > 0)
                group = true;
            scaleCommas = 0;
            counting = true;
            if (c == '0' && integerZeros < 0)
                integerZeros = integerPlaceholders;
            ++integerPlaceholders;
        }
        else if (c == ',' && !point)
        {
            if (counting)
                ++scaleCommas;
        }
        else if (c == '.' && !point)
            point = true;
        else
        {
            if (c == '%')
                percent = true;
            counting = false;
        }
    }
    if (!d.digits.empty())
        d.scale += (percent ? 2 : 0) - 3 * std::min(scaleCommas, 100);
    RoundToDecimals(d, fractionPlaceholders);
    const int minInteger = integerZeros < 0 ? 0 : integerPlaceholders - integerZeros;
    std::string integer;
    for (long i = 0; i < d.scale; ++i)
        integer += DigitAt(d, i);
    if (int(integer.size()) < minInteger)
        integer.insert(0, size_t(minInteger) - integer.size(), '0');
    int fractionShown = std::max(fractionZeros, std::max(0, int(d.digits.size()) - d.scale));
    fractionShown = std::min(fractionShown, fractionPlaceholders);

    std::string out;
    if (signed_ && d.negative && !d.digits.empty())
        out += '-';
    int integerSeen = 0, fractionSeen = 0;
    bool inFraction = false;
    size_t next = 0; // the next integer digit to write
    auto writeInteger = [&](size_t upTo) {
        for (; next < upTo && next < integer.size(); ++next)
        {
            out += integer[next];
            const size_t left = integer.size() - next - 1;
            if (group && left > 0 && left % 3 == 0)
                out += ',';
        }
    };
    for (size_t i = 0; i < section.size(); ++i)
    {
        const char c = section[i];
        if (c == '\'' || c == '"')
        {
            const size_t end = section.find(c, i + 1);
            out += section.substr(i + 1, (end == std::string::npos ? section.size() : end) - i - 1);
            i = end == std::string::npos ? section.size() : end;
            continue;
        }
        if (c == '\\')
        {
            if (i + 1 < section.size())
                out += section[++i];
            continue;
        }
        if ((c == '0' || c == '#') && !inFraction)
        {
            ++integerSeen;
            // The digits this placeholder and those before it stand for.
            const long remaining = integerPlaceholders - integerSeen;
            writeInteger(size_t(std::max<long>(0, long(integer.size()) - remaining)));
        }
        else if ((c == '0' || c == '#') && inFraction)
        {
            if (fractionSeen < fractionShown)
                out += DigitAt(d, d.scale + fractionSeen);
            ++fractionSeen;
        }
        else if (c == '.' && !inFraction)
        {
            writeInteger(integer.size());
            inFraction = true;
            if (fractionShown > 0)
                out += '.';
        }
        else if (c == ',')
            continue;
        else
            out += c;
    }
    writeInteger(integer.size());
    return out;
}

std::string CustomFormat(const BoxedNumber& n, const std::string& format)
{
    std::vector<std::string> sections(1);
    for (size_t i = 0; i < format.size(); ++i)
    {
        const char c = format[i];
        if (c == '\'' || c == '"')
        {
            const size_t end = format.find(c, i + 1);
            const size_t stop = end == std::string::npos ? format.size() : end + 1;
            sections.back() += format.substr(i, stop - i);
            i = stop - 1;
        }
        else if (c == '\\' && i + 1 < format.size())
        {
            sections.back() += format.substr(i, 2);
            ++i;
        }
        else if (c == ';' && sections.size() < 3)
            sections.emplace_back();
        else
            sections.back() += c;
    }
    const DecimalDigits& d = n.value;
    if (d.digits.empty() && sections.size() == 3 && !sections[2].empty())
        return CustomSection(d, sections[2], false);
    if (d.negative && sections.size() >= 2 && !sections[1].empty())
        return CustomSection(d, sections[1], false);
    return CustomSection(d, sections[0], true);
}

// The argument's text under the format part of its placeholder; objects that are no numbers
// ignore it, as do the class library's non-formattable ones.
std::string FormattedText(ScriptingObject* object, const std::string& format)
{
    if (format.empty())
        return ObjectToString(object);
    const BoxedNumber n = ReadNumber(object);
    if (!n.known)
        return ObjectToString(object);
    if (!n.integral && !std::isfinite(n.real))
        return std::isnan(n.real) ? "NaN" : n.real < 0 ? "-Infinity" : "Infinity";
    const char letter = format[0];
    if (std::isalpha(static_cast<unsigned char>(letter)) &&
        std::all_of(format.begin() + 1, format.end(), [](char c) { return c >= '0' && c <= '9'; }))
    {
        if (format.size() > 3)
            ThrowFormatError();
        return StandardFormat(n, letter, format.size() > 1 ? std::atoi(format.c_str() + 1) : -1);
    }
    return CustomFormat(n, format);
}

} // namespace

std::string ExceptionToString(ScriptingException* exception)
{
    if (!exception)
        return std::string();
    std::string text = FullName(exception->GetScriptingClass());
    if (!exception->message.IsEmpty())
        text += ": " + exception->message.ToUTF8();
    if (exception->innerException.Get())
        text += " ---> " + ExceptionToString(exception->innerException.Get()) + "\n  --- End of inner exception stack trace ---";
    const std::string stack = FormatStack(exception->stackTrace);
    if (!stack.empty())
        text += "\n" + stack.substr(0, stack.size() - 1);
    return text;
}

std::string ObjectToString(ScriptingObject* object)
{
    if (!object)
        return std::string();
    ScriptingClass* klass = object->GetScriptingClass();
    if (klass == ClassOf<ScriptingString>())
        return scripting_cpp_string_for(static_cast<ScriptingString*>(object));
    if (scripting_class_has_parent(klass, ClassOf<ScriptingException>()))
        return ExceptionToString(static_cast<ScriptingException*>(object));
    if (klass->kind == ScriptingClassKind::kValueType || klass->kind == ScriptingClassKind::kEnum)
    {
        bool known = false;
        std::string text = BoxedPrimitiveToString(object, klass, known);
        if (known)
            return text;
    }
    return FullName(klass);
}

String FormatComposite(const String& format, Array<Ref<ScriptingObject>>* arguments)
{
    if (format.IsNull())
        ThrowCorlibException("ArgumentNullException", "Value cannot be null.\nParameter name: format");
    const std::string text = format.ToUTF8();
    const size_t count = arguments ? arguments->GetLength() : 0;
    std::string out;
    out.reserve(text.size() + 16 * count);
    size_t i = 0;
    const size_t n = text.size();
    while (i < n)
    {
        const char c = text[i];
        if (c == '}')
        {
            if (i + 1 < n && text[i + 1] == '}')
            {
                out += '}';
                i += 2;
                continue;
            }
            ThrowFormatError();
        }
        if (c != '{')
        {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < n && text[i + 1] == '{')
        {
            out += '{';
            i += 2;
            continue;
        }
        // A placeholder: index, optional ",alignment", optional ":format" (ignored), "}".
        ++i;
        if (i >= n || text[i] < '0' || text[i] > '9')
            ThrowFormatError();
        size_t index = 0;
        while (i < n && text[i] >= '0' && text[i] <= '9')
        {
            index = index * 10 + size_t(text[i] - '0');
            if (index >= 1000000)
                ThrowFormatError();
            ++i;
        }
        while (i < n && text[i] == ' ')
            ++i;
        long alignment = 0;
        if (i < n && text[i] == ',')
        {
            ++i;
            while (i < n && text[i] == ' ')
                ++i;
            bool negative = false;
            if (i < n && text[i] == '-')
            {
                negative = true;
                ++i;
            }
            if (i >= n || text[i] < '0' || text[i] > '9')
                ThrowFormatError();
            while (i < n && text[i] >= '0' && text[i] <= '9')
            {
                alignment = alignment * 10 + (text[i] - '0');
                if (alignment >= 1000000)
                    ThrowFormatError();
                ++i;
            }
            if (negative)
                alignment = -alignment;
            while (i < n && text[i] == ' ')
                ++i;
        }
        std::string itemFormat;
        if (i < n && text[i] == ':')
        {
            // The format part runs to the closing brace; "{{" and "}}" stand for braces in it.
            ++i;
            while (i < n)
            {
                if (text[i] == '}' && !(i + 1 < n && text[i + 1] == '}'))
                    break;
                if (text[i] == '{' && !(i + 1 < n && text[i + 1] == '{'))
                    ThrowFormatError();
                if (text[i] == '{' || text[i] == '}')
                    ++i;
                itemFormat += text[i++];
            }
        }
        if (i >= n || text[i] != '}')
            ThrowFormatError();
        ++i;
        if (index >= count)
            ThrowFormatError();
        const std::string value = FormattedText((*arguments)[index].Get(), itemFormat);
        const size_t width = size_t(alignment < 0 ? -alignment : alignment);
        if (alignment > 0 && value.size() < width)
            out.append(width - value.size(), ' ');
        out += value;
        if (alignment < 0 && value.size() < width)
            out.append(width - value.size(), ' ');
    }
    return String(out);
}
}
