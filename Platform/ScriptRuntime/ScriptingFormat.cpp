#include "Platform/ScriptRuntime/ScriptingFormat.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cinttypes>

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
        if (i < n && text[i] == ':')
        {
            while (i < n && text[i] != '}')
                ++i;
        }
        if (i >= n || text[i] != '}')
            ThrowFormatError();
        ++i;
        if (index >= count)
            ThrowFormatError();
        const std::string value = ObjectToString((*arguments)[index].Get());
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
