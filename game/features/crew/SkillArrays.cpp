#include "game/features/crew/CrewRecords.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <string>

namespace Game
{
namespace
{
inline constexpr char kSkillsArrays[] = "skills";
inline constexpr char kSeparator = ',';
}

bool SkillValue::SerializeSkillsArrays(IStreamSerializer& stream, std::vector<std::vector<ScriptRuntime::String>>& groups)
{
    using Texts = ScriptRuntime::List<ScriptRuntime::String>;
    ScriptRuntime::Ref<Texts> texts;
    if (stream.isSaving())
    {
        texts = ScriptRuntime::New<Texts>();
        for (const std::vector<ScriptRuntime::String>& group : groups)
        {
            std::string joined;
            for (const ScriptRuntime::String& name : group)
                joined += (joined.empty() ? "" : std::string(1, kSeparator)) + name.ToUTF8();
            texts->Add(ScriptRuntime::String(joined));
        }
        return stream.SerializeList(kSkillsArrays, texts);
    }
    if (!stream.SerializeList(kSkillsArrays, texts) || !stream.isLoading())
        return false;
    groups.clear();
    for (int32_t i = 0; texts && i < texts->Count(); ++i)
    {
        const ScriptRuntime::String& text = (*texts)[i];
        if (text.IsNull())
            continue;
        std::vector<ScriptRuntime::String> group;
        const std::string utf8 = text.ToUTF8();
        size_t start = 0;
        while (start <= utf8.size())
        {
            const size_t comma = std::min(utf8.find(kSeparator, start), utf8.size());
            if (comma > start)
                group.emplace_back(utf8.substr(start, comma - start));
            start = comma + 1;
        }
        if (!group.empty())
            groups.push_back(std::move(group));
    }
    return true;
}
}
