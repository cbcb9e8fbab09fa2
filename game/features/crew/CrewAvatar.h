#pragma once
// CrewAvatar: a crew member the captain may show as avatar. ListResponse: a reply holding a list of
// them. OrderCrewAvatars: the captain profile's order of choice.

#include "game/core/serialize/StreamSerializer.h"
#include "game/util/ImageRef.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

#include <functional>

namespace Game
{
class CrewAvatar final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(CrewAvatar, ScriptingObject)
public:
    int32_t id;
    ScriptRuntime::String symbol;
    ScriptRuntime::String name;
    ScriptRuntime::String shortName;
    ScriptRuntime::Ref<ImageRef> portrait; // the small avatar picture
    ScriptRuntime::Ref<ImageRef> secondImage;
    int32_t maxRarity;
    ScriptRuntime::Ref<ImageRef> fullBodyImage;
    bool listedFirst; // the chooser's first group, whatever the captain's crew
    bool secondFlag;

    void Serialize(IStreamSerializer& stream) override;
};

class ListResponse final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(ListResponse, ScriptingObject)
public:
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<CrewAvatar>>> crewAvatars;

    void Serialize(IStreamSerializer& stream) override;
};

struct OrderedCrewAvatars
{
    std::vector<ScriptRuntime::Ref<CrewAvatar>> avatars;
    int32_t availableCount = 0; // the first this many can be chosen
};

// Skips avatars whose first image is one of the two placeholders; then the always-available ones,
// then those whose crew reaches the minimum level (highestLevel of the symbol), then the rest.
OrderedCrewAvatars OrderCrewAvatars(const std::vector<ScriptRuntime::Ref<CrewAvatar>>& avatars, int32_t minimumLevel,
                                    const std::function<int32_t(const ScriptRuntime::Ref<CrewAvatar>&)>& highestLevel);

void RegisterCrewAvatarClasses(ScriptRuntime::ImageBuilder& image);
}
