// Other players' records: the short record's fields and activity rules, the public profile's parts,
// and the event leaderboard row over the short record.
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/game/serialize/KeyRecordingStream.h"

#include "game/core/json/JsonReader.h"
#include "game/core/player/CharacterPublic.h"
#include "game/core/protocol/PlayersProtocol.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/events/LeaderboardEntry.h"
#include "game/features/fleets/FleetsRecords.h"
#include "game/features/social/PlayerRecords.h"
#include "game/features/social/friends/FriendsRecords.h"
#include "game/text/canvas/LumitextUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::Color;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

const std::vector<std::string> kPlayerBasicKeys = {"id", "dbid", "uid", "pid", "display_name", "avatar_image", "level", "last_active"};

template <class T>
Ref<T> Load(const std::string& json)
{
    const Ref<T> record = ScriptRuntime::New<T>();
    EXPECT_TRUE(JsonSerializable::Deserialize(record.Get(), Json::Read(json), 0)) << json;
    return record;
}

Ref<PlayerBasic> ReadWithLastActive(const std::string& seconds) { return Load<PlayerBasic>(R"({"last_active": )" + seconds + "}"); }

class PlayerRecordsTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        SetLanguageText(Protocol::Players::kActiveNowKey, "Active now");
        RunFrames(1);
    }
    void TearDown() override
    {
        ClearLanguageTexts();
        GameUITest::TearDown();
    }
};

TEST_F(PlayerRecordsTest, TheShortRecordReadsItsFieldsInOrderAndTheLeaderboardRowAddsRankAndScore)
{
    const std::string json = R"({"id": 4, "dbid": 8589934593, "uid": 3, "pid": 77, "display_name": "Ace",
        "avatar_image": {"file": "ace_icon"}, "level": 31, "last_active": 600, "rank": 2, "score": 990})";
    for (const bool asRow : {false, true})
    {
        KeyRecordingStream stream(Json::Read(json), 0);
        const Ref<PlayerBasic> player = asRow ? Ref<PlayerBasic>(ScriptRuntime::New<LeaderboardEntry>()) : ScriptRuntime::New<PlayerBasic>();
        player->Serialize(stream);
        std::vector<std::string> expected = kPlayerBasicKeys;
        if (asRow)
            expected.insert(expected.end(), {"rank", "score"});
        EXPECT_EQ(stream.DistinctKeys(), expected);
        EXPECT_EQ(player->id, 4);
        EXPECT_EQ(player->dbid, 8589934593);
        EXPECT_EQ(player->extraNumber, 3);
        EXPECT_EQ(player->inspectId, 77);
        EXPECT_EQ(player->displayName.ToUTF8(), "Ace");
        ASSERT_TRUE(player->avatarImage);
        EXPECT_EQ(player->avatarImage->path.ToUTF8(), "ace_icon");
        EXPECT_EQ(player->level, 31);
        EXPECT_FLOAT_EQ(player->lastActive.time, Timestamp::Now() + 600.0f) << "an offset on the application clock";
        if (asRow)
        {
            const auto* row = static_cast<LeaderboardEntry*>(player.Get());
            EXPECT_EQ(row->rank, 2);
            EXPECT_EQ(row->score, 990);
            EXPECT_EQ(row->GetRankString().ToUTF8(), "2");
        }
    }
}

// What the squadron screens and the push dispatcher read of an event.
TEST_F(PlayerRecordsTest, AnEventRaisesItsBonusPointsChangeOnlyForAPresentChangedValueAndNamesItsContentKind)
{
    const Ref<GameEvent> event = ScriptRuntime::New<GameEvent>();
    int changes = 0;
    const auto listener = ScriptRuntime::Delegate<void()>::From([&] { ++changes; });
    event->add_OnBonusVictoryPointsChanged(listener);
    const auto load = [&](const std::string& json) { EXPECT_TRUE(JsonSerializable::Deserialize(event.Get(), Json::Read(json), 0)) << json; };
    load(R"({"bonus_victory_points": 5})");
    EXPECT_EQ(event->bonusVictoryPoints, 5);
    EXPECT_EQ(changes, 1);
    load(R"({"bonus_victory_points": 5})");
    load(R"({"victory_points": 9})");
    EXPECT_EQ(changes, 1) << "the same value, or no key, raises nothing";
    EXPECT_EQ(event->bonusVictoryPoints, 5);
    EXPECT_FALSE(event->get_HasSquadrons());
    EXPECT_EQ(event->get_ContentType(), -1) << "no content";

    struct Case
    {
        const char* json;
        int32_t kind;
        bool squadrons;
    };
    const Case cases[] = {
        {R"({"content": {"content_type": "ShuttleKind"}, "squadron_rank_brackets": []})", 0, true},
        {R"({"content": {"content_type": "GatherKind"}})", 1, true},
        {R"({"content": {"content_type": "ExpeditionKind"}, "squadron_rank_brackets": null})", 2, false},
        {R"({"content": {"content_type": "1"}})", 1, false},
        {R"({"content": {"content_type": "7"}})", -1, false},
        {R"({"content": {"content_type": "Gather"}})", -1, false},
        {R"({"content": {"content_type": "99999999999"}})", -1, false},
    };
    for (const Case& c : cases)
    {
        event->content = nullptr; // the same opened phase would refill the held content
        load(c.json);
        EXPECT_EQ(event->get_ContentType(), c.kind) << c.json;
        EXPECT_EQ(event->get_HasSquadrons(), c.squadrons) << c.json << " (a missing key keeps the brackets as they were)";
    }
    event->remove_OnBonusVictoryPointsChanged(listener);
    load(R"({"bonus_victory_points": 6})");
    EXPECT_EQ(changes, 1) << "a removed listener hears nothing";
}

TEST_F(PlayerRecordsTest, ActivityShowsTheTruncatedSecondsLeftInItsColour)
{
    const Color green(123.0f / 255.0f, 213.0f / 255.0f, 0.0f, 1.0f);
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    const Color grey(93.0f / 255.0f, 99.0f / 255.0f, 111.0f / 255.0f, 1.0f);
    const Ref<Text::LumitextUI> field = MakeRect("Activity")->AddComponent<Text::LumitextUI>();
    struct Case
    {
        const char* lastActive;
        std::string text;
        Color colour;
    };
    const Case cases[] = {
        {"600", "Active now", green},
        {"1799.9", "Active now", green}, // truncated to 1799
        {"1800", Timestamp::FormatSecondsFromNowShort(1800.0).ToUTF8(), white},
        {"7200", Timestamp::FormatSecondsFromNowShort(7200.0).ToUTF8(), white},
        {"86399.9", Timestamp::FormatSecondsFromNowShort(86399.0).ToUTF8(), white},
        {"86400", Timestamp::FormatSecondsFromNowShort(86400.0).ToUTF8(), grey},
        {"90000", Timestamp::FormatSecondsFromNowShort(90000.0).ToUTF8(), grey},
        {"-5", "Active now", green}, // an undefined moment: nothing left
    };
    for (const Case& c : cases)
    {
        ReadWithLastActive(c.lastActive)->ActivityTextField(field);
        EXPECT_EQ(field->get_text().ToUTF8(), c.text) << c.lastActive;
        EXPECT_EQ(field->get_color(), c.colour) << c.lastActive;
    }
    EXPECT_EQ(Timestamp::FormatSecondsFromNowShort(7200.0).ToUTF8(), "2h 0m");

    // The seconds shown shrink while the record lives.
    const Ref<PlayerBasic> player = ReadWithLastActive("2000");
    player->ActivityTextField(field);
    EXPECT_EQ(field->get_color(), white);
    RunFrames(1, 300.0);
    player->ActivityTextField(field);
    EXPECT_EQ(field->get_text().ToUTF8(), "Active now");
    player->ActivityTextField(Ref<Text::LumitextUI>());
}

TEST_F(PlayerRecordsTest, ActiveRecentlyCountsTheSecondsLeftAgainstTheWindow)
{
    EXPECT_FALSE(ReadWithLastActive("3600")->ActiveRecently());
    EXPECT_TRUE(ReadWithLastActive("0")->ActiveRecently());
    EXPECT_TRUE(ReadWithLastActive("1799")->ActiveRecently());
    EXPECT_FALSE(ReadWithLastActive("1800")->ActiveRecently());
    const Ref<PlayerBasic> negative = ReadWithLastActive("-1");
    EXPECT_FALSE(negative->lastActive.IsDefined());
    EXPECT_EQ(negative->lastActive.SecondsFromNow(), 0.0f);
    EXPECT_TRUE(negative->ActiveRecently());
    EXPECT_TRUE(ScriptRuntime::New<PlayerBasic>()->ActiveRecently()) << "never read: undefined";
}

TEST_F(PlayerRecordsTest, AProfileKeepsTheEmptyPartsItsJsonLacks)
{
    const Ref<PlayerPublic> bare = Load<PlayerPublic>(R"({"id": 9, "dbid": 90, "lang": "fr", "public": true})");
    EXPECT_EQ(bare->id, 9);
    EXPECT_EQ(bare->dbid, 90);
    EXPECT_EQ(bare->language.ToUTF8(), "fr");
    EXPECT_TRUE(bare->publicFlag);
    ASSERT_TRUE(bare->onlineStatus);
    EXPECT_EQ(bare->onlineStatus->secondsSinceSeen, -1);
    EXPECT_FALSE(bare->onlineStatus->online);
    ASSERT_TRUE(bare->fleet);
    EXPECT_EQ(bare->fleet->id, 0);
    ASSERT_TRUE(bare->character);
    EXPECT_EQ(bare->character->level, 1);
    ASSERT_TRUE(bare->status);
    EXPECT_FALSE(bare->status->blocked);

    const Ref<PlayerPublic> full = Load<PlayerPublic>(R"({"id": 9, "avatar_url": "a", "timezone": "b",
        "character": {"display_name": "Kirra", "level": 40}, "fleet": {"id": 12, "name": "Wing", "rank": "officer"},
        "friend_status": {"first_dbid": 1, "second_dbid": 2, "blocked": true, "muted": true},
        "online_status": {"seconds_since_seen": 42, "online": true}})");
    EXPECT_EQ(full->profileText1.ToUTF8(), "a");
    EXPECT_EQ(full->profileText2.ToUTF8(), "b");
    EXPECT_EQ(full->character->displayName.ToUTF8(), "Kirra");
    EXPECT_EQ(full->fleet->id, 12);
    EXPECT_EQ(full->fleet->rank.ToUTF8(), "officer");
    EXPECT_TRUE(full->status->blocked);
    EXPECT_TRUE(full->status->muted);
    EXPECT_EQ(full->status->secondDbid, 2);
    EXPECT_EQ(full->onlineStatus->secondsSinceSeen, 42);
    EXPECT_TRUE(full->onlineStatus->online);

    const Ref<PlayerPublic> nulls = Load<PlayerPublic>(R"({"fleet": null, "online_status": null})");
    EXPECT_FALSE(nulls->fleet);
    EXPECT_FALSE(nulls->onlineStatus);
    EXPECT_TRUE(nulls->character);
}

TEST_F(PlayerRecordsTest, TheMailSenderReadsItsIdsNameAndAvatar)
{
    const Ref<PlayerBrief> sender = Load<PlayerBrief>(R"({"id": 5, "dbid": 50, "display_name": "Vok", "crew_avatar": {"symbol": "pilot"}})");
    EXPECT_EQ(sender->id, 5);
    EXPECT_EQ(sender->dbid, 50);
    EXPECT_EQ(sender->displayName.ToUTF8(), "Vok");
    ASSERT_TRUE(sender->avatar);
    EXPECT_EQ(sender->avatar->symbol.ToUTF8(), "pilot");
}

TEST_F(PlayerRecordsTest, WrongKindsAndMissingKeysKeepTheOldValues)
{
    const Ref<PlayerBasic> player = Load<PlayerBasic>(R"({"id": 4, "level": 10, "display_name": "Ace", "last_active": 7200})");
    const float at = player->lastActive.time;
    ASSERT_TRUE(JsonSerializable::Deserialize(player.Get(), Json::Read(R"({"level": "high", "id": [1], "last_active": "soon"})"), 0));
    EXPECT_EQ(player->id, 4);
    EXPECT_EQ(player->level, 10);
    EXPECT_EQ(player->displayName.ToUTF8(), "Ace");
    EXPECT_EQ(player->lastActive.time, at);
}
}
}
