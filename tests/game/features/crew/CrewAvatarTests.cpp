// The crew avatars: a list reply read into ListResponse, and the captain profile's order (always
// available, then crew at or above the minimum level, then the rest; placeholders left out).
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/json/JsonReader.h"
#include "game/core/protocol/AccountProtocol.h"
#include "game/features/crew/CrewAvatar.h"

#include <gtest/gtest.h>

#include <map>

namespace GameTests
{
namespace
{
using Game::CrewAvatar;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

class CrewAvatarTest : public GameWorld
{
};

Ref<CrewAvatar> Avatar(const char* symbol, bool always, const char* icon = "icon")
{
    Ref<CrewAvatar> avatar = ScriptRuntime::New<CrewAvatar>();
    avatar->symbol = String(symbol);
    avatar->listedFirst = always;
    avatar->portrait = Game::ImageRef::New(String(icon));
    return avatar;
}

std::vector<std::string> Symbols(const std::vector<Ref<CrewAvatar>>& avatars)
{
    std::vector<std::string> symbols;
    for (const Ref<CrewAvatar>& avatar : avatars)
        symbols.push_back(avatar->symbol.ToUTF8());
    return symbols;
}

TEST_F(CrewAvatarTest, AListReplyFillsTheAvatarsWithTheirImagesAndFlag)
{
    Ref<Game::ListResponse> list = ScriptRuntime::New<Game::ListResponse>();
    const Game::Json::Value reply = Game::Json::Read(
        R"({"crew_avatars":[{"id":1,"symbol":"rhee","name":"K","icon":{"file":"a.png"},"portrait":{"file":"b.png"},"always_available":true},{"id":2,"symbol":"tavin"}]})");
    ASSERT_TRUE(Game::JsonSerializable::Deserialize(list.Get(), reply, 0));
    ASSERT_TRUE(list->crewAvatars);
    ASSERT_EQ(list->crewAvatars->Count(), 2);
    EXPECT_EQ((*list->crewAvatars)[0]->symbol.ToUTF8(), "rhee");
    EXPECT_TRUE((*list->crewAvatars)[0]->listedFirst);
    EXPECT_FALSE((*list->crewAvatars)[1]->listedFirst);
    ASSERT_TRUE((*list->crewAvatars)[0]->portrait);
}

TEST_F(CrewAvatarTest, TheOrderIsAlwaysAvailableThenReachedThenBelowWithoutPlaceholders)
{
    namespace Member = Game::Protocol::CrewAvatars;
    const std::map<std::string, int32_t> levels = {{"low", 9}, {"high", 30}, {"edge", 20}, {"none", 0}};
    const std::vector<Ref<CrewAvatar>> avatars = {
        Avatar("low", false), Avatar("free1", true), Avatar("high", false), Avatar("empty", true, Member::kPlaceholderImages[0]),
        Avatar("edge", false), Avatar("locked", false, Member::kPlaceholderImages[1]), Avatar("none", false), Avatar("free2", true)};
    const Game::OrderedCrewAvatars ordered = Game::OrderCrewAvatars(avatars, 20, [&levels](const Ref<CrewAvatar>& avatar) {
        const auto found = levels.find(avatar->symbol.ToUTF8());
        return found == levels.end() ? 0 : found->second;
    });
    EXPECT_EQ(Symbols(ordered.avatars), (std::vector<std::string>{"free1", "free2", "high", "edge", "low", "none"}));
    EXPECT_EQ(ordered.availableCount, 4);
    EXPECT_EQ(Game::OrderCrewAvatars({}, 20, nullptr).availableCount, 0);
}
} // namespace
} // namespace GameTests
