#include "game/text/records/TextRecords.h"
#include "game/text/records/TextUtilities.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Object.h"

#include <cstdio>
#include <vector>

namespace Game::Text
{
namespace
{
std::string ExtentsText(const Vector2& min, const Vector2& max)
{
    char text[160];
    std::snprintf(text, sizeof(text), "Min (%.2f, %.2f)   Max (%.2f, %.2f)", double(min.x), double(min.y), double(max.x),
                  double(max.y));
    return text;
}
}

std::string Extents::ToString() const { return ExtentsText(min, max); }
std::string Mesh_Extents::ToString() const { return ExtentsText(min, max); }

ScriptRuntime::String LMT_WordInfo::GetWord(const LMT_CharacterInfo* characterInfo, int32_t count) const
{
    std::u16string units;
    for (int32_t i = firstCharacterIndex; i <= lastCharacterIndex; ++i)
        if (characterInfo && i >= 0 && i < count)
            units.push_back(characterInfo[i].character);
    return ScriptRuntime::String(std::u16string_view(units));
}

int32_t LMT_TextUtilities::GetSimpleHashCode(std::u16string_view units)
{
    uint32_t hash = 0;
    for (char16_t unit : units)
        hash = hash * 31u + unit;
    return int32_t(hash);
}

int32_t LMT_TextUtilities::GetSimpleHashCode(const ScriptRuntime::String& text)
{
    if (text.IsNull())
        return 0;
    return GetSimpleHashCode(text.Units());
}

std::string FormatKitText(std::string_view format, std::initializer_list<std::string_view> arguments)
{
    const std::vector<std::string_view> values(arguments);
    std::string out;
    for (size_t i = 0; i < format.size(); ++i)
    {
        if (format[i] == '{' && i + 2 < format.size() && format[i + 2] == '}' && format[i + 1] >= '0' &&
            size_t(format[i + 1] - '0') < values.size())
        {
            out += values[size_t(format[i + 1] - '0')];
            i += 2;
            continue;
        }
        out += format[i];
    }
    return out;
}

namespace
{
using ScriptRuntime::Ref;
Ref<ScriptingObject> Message(const std::string& text) { return Ref<ScriptingObject>(ScriptRuntime::String(text).Get()); }
}

void KitLog(const std::string& text, ReravUveruv::Object* context)
{
    ReravUveruv::Debug::Log(Message(text), Ref<ReravUveruv::Object>(context));
}
void KitLogWarning(const std::string& text, ReravUveruv::Object* context)
{
    ReravUveruv::Debug::LogWarning(Message(text), Ref<ReravUveruv::Object>(context));
}
void KitLogError(const std::string& text, ReravUveruv::Object* context)
{
    ReravUveruv::Debug::LogError(Message(text), Ref<ReravUveruv::Object>(context));
}
}
