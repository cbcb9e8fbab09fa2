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

int Sextet(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

bool IsBase64Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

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
        const uint32_t n = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
        out += kAlphabet[n >> 18];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    if (i < bytes.size())
    {
        const bool two = i + 1 < bytes.size();
        const uint32_t n = uint32_t(uint8_t(bytes[i])) << 16 | (two ? uint32_t(uint8_t(bytes[i + 1])) << 8 : 0u);
        out += kAlphabet[n >> 18];
        out += kAlphabet[(n >> 12) & 63];
        out += two ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

bool Base64Decode(std::string_view text, std::string& bytes)
{
    std::string compact;
    compact.reserve(text.size());
    for (char c : text)
        if (!IsBase64Blank(c))
            compact += c;
    if (compact.size() % 4 != 0)
        return false;
    std::string out;
    out.reserve(compact.size() / 4 * 3);
    for (size_t i = 0; i < compact.size(); i += 4)
    {
        const bool last = i + 4 == compact.size();
        int padding = 0;
        if (last && compact[i + 3] == '=')
            padding = compact[i + 2] == '=' ? 2 : 1;
        uint32_t n = 0;
        for (int j = 0; j < 4; ++j)
        {
            const char c = compact[i + size_t(j)];
            const int v = j >= 4 - padding ? 0 : Sextet(c);
            if (v < 0)
                return false; // outside the alphabet, or padding anywhere but the end
            n = n << 6 | uint32_t(v);
        }
        out += char(n >> 16);
        if (padding < 2)
            out += char((n >> 8) & 0xFF);
        if (padding < 1)
            out += char(n & 0xFF);
    }
    bytes.swap(out);
    return true;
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
    std::string ascii, bytes;
    for (char16_t unit : text.Units())
        ascii += unit < 0x80 ? char(unit) : '\x80'; // outside the alphabet
    if (!Base64Decode(ascii, bytes))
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
    D().current = nullptr;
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
        .Property("CurrentDomain", "get_CurrentDomain");
}
}
