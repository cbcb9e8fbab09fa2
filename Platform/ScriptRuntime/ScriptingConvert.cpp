#include "Platform/ScriptRuntime/ScriptingConvert.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <mutex>

namespace ScriptRuntime
{
namespace
{
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Sextet(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 26;
    if (c >= u'0' && c <= u'9')
        return c - u'0' + 52;
    if (c == u'+')
        return 62;
    if (c == u'/')
        return 63;
    return -1;
}

struct Domain
{
    std::mutex lock;
    UnhandledExceptionEventHandler listeners;
    Ref<AppDomain> current;
};
Domain& D()
{
    static Domain* s_Domain = new Domain(); // raised late in a failing process: never destroyed
    return *s_Domain;
}
[[maybe_unused]] const bool s_DomainReset = (RegisterResetHook("AppDomain", &AppDomain::ResetForTests), true);
}

std::string Base64Encode(std::string_view bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3)
    {
        const uint32_t v = (uint8_t)bytes[i] << 16 | (uint8_t)bytes[i + 1] << 8 | (uint8_t)bytes[i + 2];
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += kAlphabet[v & 63];
    }
    if (i < bytes.size())
    {
        const bool two = i + 1 < bytes.size();
        const uint32_t v = (uint8_t)bytes[i] << 16 | (two ? (uint8_t)bytes[i + 1] << 8 : 0);
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += two ? kAlphabet[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

bool Base64Decode(std::u16string_view text, std::string& bytes)
{
    bytes.clear();
    uint32_t accumulator = 0;
    int bits = 0, sextets = 0, padding = 0;
    for (char16_t c : text)
    {
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n')
            continue;
        if (c == u'=')
        {
            ++padding;
            ++sextets;
            continue;
        }
        const int value = Sextet(c);
        if (value < 0 || padding)
            return false;
        ++sextets;
        accumulator = accumulator << 6 | (uint32_t)value;
        bits += 6;
        if (bits >= 8)
        {
            bits -= 8;
            bytes += (char)(accumulator >> bits & 0xFF);
        }
    }
    return sextets % 4 == 0 && padding <= 2;
}

String Convert::ToBase64String(Ref<Array<uint8_t>> bytes)
{
    if (!bytes)
        Scripting::RaiseDotNetException("System", "ArgumentNullException", "Value cannot be null.\nParameter name: inArray");
    return String(Base64Encode(std::string_view((const char*)bytes->begin(), bytes->GetLength())));
}

Ref<Array<uint8_t>> Convert::FromBase64String(String text)
{
    if (text.IsNull())
        Scripting::RaiseDotNetException("System", "ArgumentNullException", "Value cannot be null.\nParameter name: s");
    std::string bytes;
    if (!Base64Decode(text.Units(), bytes))
        Scripting::RaiseDotNetException("System", "FormatException", "The input is not a valid Base-64 string.");
    Ref<Array<uint8_t>> out = NewArray<uint8_t>(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        (*out)[i] = (uint8_t)bytes[i];
    return out;
}

Ref<AppDomain> AppDomain::get_CurrentDomain()
{
    std::lock_guard<std::mutex> hold(D().lock);
    if (!D().current)
        D().current = New<AppDomain>();
    return D().current;
}

void AppDomain::add_UnhandledException(UnhandledExceptionEventHandler handler)
{
    std::lock_guard<std::mutex> hold(D().lock);
    D().listeners += handler;
}

void AppDomain::remove_UnhandledException(UnhandledExceptionEventHandler handler)
{
    std::lock_guard<std::mutex> hold(D().lock);
    D().listeners -= handler;
}

void AppDomain::RaiseUnhandledException(ScriptingException* exception)
{
    UnhandledExceptionEventHandler listeners;
    {
        std::lock_guard<std::mutex> hold(D().lock);
        listeners = D().listeners;
    }
    if (!listeners)
        return;
    try
    {
        const Ref<UnhandledExceptionEventArgs> args = New<UnhandledExceptionEventArgs>();
        args->exceptionObject = Ref<ScriptingObject>(reinterpret_cast<ScriptingObject*>(exception));
        listeners(Ref<ScriptingObject>(get_CurrentDomain().Get()), args);
    }
    catch (...)
    {
    }
}

void AppDomain::ResetForTests()
{
    std::lock_guard<std::mutex> hold(D().lock);
    D().listeners = UnhandledExceptionEventHandler();
}

void RegisterConvertClasses(ImageBuilder& image)
{
    image.Class<Convert>("System", "Convert")
        .TypeAttributes(kTypeAttributeAbstract | kTypeAttributeSealed)
        .Method<&Convert::ToBase64String>("ToBase64String")
        .Method<&Convert::FromBase64String>("FromBase64String");
    image.Class<UnhandledExceptionEventArgs>("System", "UnhandledExceptionEventArgs")
        .Method<&UnhandledExceptionEventArgs::get_ExceptionObject>("get_ExceptionObject")
        .Method<&UnhandledExceptionEventArgs::get_IsTerminating>("get_IsTerminating")
        .Property("ExceptionObject", "get_ExceptionObject")
        .Property("IsTerminating", "get_IsTerminating");
    image.Class<AppDomain>("System", "AppDomain")
        .Method<&AppDomain::get_CurrentDomain>("get_CurrentDomain")
        .Method<&AppDomain::add_UnhandledException>("add_UnhandledException")
        .Method<&AppDomain::remove_UnhandledException>("remove_UnhandledException")
        .Property("CurrentDomain", "get_CurrentDomain");
}
}
