#include "game/features/crew/CrewAvatar.h"

#include "game/core/protocol/AccountProtocol.h"
#include "game/core/protocol/CrewProtocol.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
namespace Member = Protocol::CrewAvatars;
namespace CrewKey = Protocol::Crew;
using ScriptRuntime::Ref;

void CrewAvatar::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(CrewKey::kId, id);
    stream.Serialize(CrewKey::kSymbol, symbol);
    stream.Serialize(CrewKey::kName, name);
    stream.Serialize(CrewKey::kShortName, shortName);
    stream.Serialize(CrewKey::kPortrait, portrait);
    stream.Serialize(CrewKey::kSecondImage, secondImage);
    stream.Serialize(CrewKey::kMaxRarity, maxRarity);
    stream.Serialize(CrewKey::kFullBodyImage, fullBodyImage);
    stream.Serialize(CrewKey::kListedFirst, listedFirst);
    stream.Serialize(CrewKey::kSecondFlag, secondFlag);
}

void ListResponse::Serialize(IStreamSerializer& stream) { stream.Serialize(Member::kListMember, crewAvatars); }

OrderedCrewAvatars OrderCrewAvatars(const std::vector<Ref<CrewAvatar>>& avatars, int32_t minimumLevel,
                                    const std::function<int32_t(const Ref<CrewAvatar>&)>& highestLevel)
{
    std::vector<Ref<CrewAvatar>> always, reached, below;
    for (const Ref<CrewAvatar>& avatar : avatars)
    {
        if (!avatar)
            continue;
        const std::string image = avatar->portrait && !avatar->portrait->path.IsNull() ? avatar->portrait->path.ToUTF8() : std::string();
        bool placeholder = false;
        for (const char* excluded : Member::kPlaceholderImages)
            placeholder = placeholder || image == excluded;
        if (placeholder)
            continue;
        if (avatar->listedFirst)
            always.push_back(avatar);
        else if (highestLevel && highestLevel(avatar) >= minimumLevel)
            reached.push_back(avatar);
        else
            below.push_back(avatar);
    }
    OrderedCrewAvatars ordered;
    ordered.avatars = std::move(always);
    ordered.avatars.insert(ordered.avatars.end(), reached.begin(), reached.end());
    ordered.availableCount = int32_t(ordered.avatars.size());
    ordered.avatars.insert(ordered.avatars.end(), below.begin(), below.end());
    return ordered;
}

void RegisterCrewAvatarClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<CrewAvatar>("", "CrewAvatar")
        .Field("id", &CrewAvatar::id)
        .Field("symbol", &CrewAvatar::symbol)
        .Field("name", &CrewAvatar::name)
        .Field("portrait", &CrewAvatar::portrait)
        .Field("secondImage", &CrewAvatar::secondImage)
        .Field("listedFirst", &CrewAvatar::listedFirst);
    image.Class<ListResponse>("", "ListResponse").Field("crewAvatars", &ListResponse::crewAvatars);
}
}
