// The account and its captain as the game server double sends them (the first-load player
// fixture), written back: every member of the two records comes back with the value sent, the
// written tree reads into new records that write the same tree, and a member the server leaves
// out keeps the record's default.
#include "tests/game/core/player/PlayerTestSupport.h"

#include "game/core/json/JsonReader.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/serialize/Streams.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace GameTests
{
namespace
{
namespace Json = Game::Json;
namespace CharacterKey = Game::Protocol::CharacterMember;
namespace Energy = Game::Protocol::EnergyMember;
using Game::Account;
using Game::Character;
using Game::JsonSerializable;

// Server times, sent as seconds from now: a save stream never writes them.
const std::set<std::string> kTimestamps = {CharacterKey::kScanCooldown, CharacterKey::kDailyActivitiesRefresh,
                                           CharacterKey::kNextStarbaseDonationReset, CharacterKey::kFleetActivitiesRefresh};
// Members whose value is a clock reading: written as the seconds since, which a second's tick may
// change by one.
const std::set<std::string> kSecondsSince = {Energy::kSecondsFromBasis, Energy::kSecondsFromLastBoost};

// A tree as the JSON text reads back (shared lists and float arrays become plain lists).
Json::Value Plain(const Json::Value& tree) { return Json::Read(Json::Write(tree)); }
Json::Value Written(Game::ISerializable* record) { return Plain(JsonSerializable::Serialize(record)); }

class RecordRoundTripTest : public PlayerWorld
{
protected:
    static Json::Value SentAccount() { return *Json::Read(Fixture("first-load-player.json")).AsDict()->Find("player"); }

    // Every member of `sent` is in `written`: plain values equal (numbers by value), records and
    // lists present, server times absent.
    static void ExpectEveryMember(const Json::Value& sent, const Json::Value& written, const char* record)
    {
        const Json::ArrayDict& members = *sent.AsDict();
        for (int32_t i = 0; i < members.get_Count(); ++i)
        {
            const std::string key(members.KeyAt(i));
            const Json::Value& value = members.ValueAt(i);
            const Json::Value* back = written.AsDict()->Find(key);
            if (kTimestamps.count(key))
            {
                EXPECT_FALSE(back) << record << "." << key << ": a server time is not written";
                continue;
            }
            ASSERT_TRUE(back) << record << "." << key << " is not written";
            if (value.IsDict() || value.IsList())
                EXPECT_EQ(back->IsDict() || back->IsList(), true) << record << "." << key;
            else if (kSecondsSince.count(key))
                EXPECT_NEAR(back->NumberAsDouble(), value.NumberAsDouble(), 1.0) << record << "." << key;
            else if (value.IsNumber())
                EXPECT_EQ(back->NumberAsDouble(), value.NumberAsDouble()) << record << "." << key;
            else
                EXPECT_EQ(Json::Write(*back), Json::Write(value)) << record << "." << key;
        }
    }
};

TEST_F(RecordRoundTripTest, EveryMemberOfTheAccountAndTheCaptainIsWrittenBackAsSent)
{
    LoadFirst();
    int reactions = 0;
    for (ScriptRuntime::Delegate<void()> Character::*event : {&Character::CrewChanged, &Character::ItemsChanged, &Character::EnergyDataUpdated,
                                                               &Character::DisplayNameChanged, &Character::StimPackChanged})
        TheCaptain().Get()->*event += ScriptRuntime::Delegate<void()>::From([&reactions] { ++reactions; });
    const Json::Value sent = SentAccount();
    const Json::Value written = Written(TheAccount().Get());
    EXPECT_EQ(reactions, 0) << "writing the captain back raises none of its change events";
    ExpectEveryMember(sent, written, "account");
    ExpectEveryMember(*sent.AsDict()->Find(Game::Protocol::AccountMember::kCharacter),
                      *written.AsDict()->Find(Game::Protocol::AccountMember::kCharacter), "character");

    // The written tree read into new records writes the same tree: nothing nested is lost on the way.
    const Ref<Account> again = ScriptRuntime::New<Account>();
    NetMsg::StartedProcessingResponse();
    ASSERT_TRUE(JsonSerializable::Deserialize(again.Get(), written, 1));
    NetMsg::FinishedProcessingResponse(nullptr);
    const Json::Value rewritten = Written(again.Get());
    Json::ArrayDict first = *written.AsDict()->Find(Game::Protocol::AccountMember::kCharacter)->AsDict();
    Json::ArrayDict second = *rewritten.AsDict()->Find(Game::Protocol::AccountMember::kCharacter)->AsDict();
    for (const std::string& key : kSecondsSince)
    {
        EXPECT_NEAR(first.get_Item(key).NumberAsDouble(), second.get_Item(key).NumberAsDouble(), 1.0) << key;
        first.Remove(key);
        second.Remove(key);
    }
    EXPECT_EQ(Json::Write(Json::Value::FromDict(std::make_shared<Json::ArrayDict>(second))),
              Json::Write(Json::Value::FromDict(std::make_shared<Json::ArrayDict>(first))));
    Json::ArrayDict account = *written.AsDict(), accountAgain = *rewritten.AsDict();
    account.Remove(Game::Protocol::AccountMember::kCharacter);
    accountAgain.Remove(Game::Protocol::AccountMember::kCharacter);
    EXPECT_EQ(Json::Write(Json::Value::FromDict(std::make_shared<Json::ArrayDict>(accountAgain))),
              Json::Write(Json::Value::FromDict(std::make_shared<Json::ArrayDict>(account))));
}

TEST_F(RecordRoundTripTest, AMemberTheServerLeavesOutKeepsTheRecordsDefault)
{
    Exchange(R"({"action":"update","player":{"id":1,"character":{"id":100}}})");
    const Ref<Account> fresh = ScriptRuntime::New<Account>();
    fresh->id = 1;
    fresh->character->id = 100;
    const Json::Value loaded = Written(TheAccount().Get());
    const Json::Value defaults = Written(fresh.Get());
    const Json::ArrayDict& members = *defaults.AsDict();
    for (int32_t i = 0; i < members.get_Count(); ++i)
        if (members.KeyAt(i) != Game::Protocol::AccountMember::kCharacter)
            EXPECT_EQ(Json::Write(loaded.AsDict()->get_Item(members.KeyAt(i))), Json::Write(members.ValueAt(i))) << members.KeyAt(i);
    const Json::ArrayDict& captain = *members.get_Item(Game::Protocol::AccountMember::kCharacter).AsDict();
    const Json::Value loadedCaptain = loaded.AsDict()->get_Item(Game::Protocol::AccountMember::kCharacter);
    for (int32_t i = 0; i < captain.get_Count(); ++i)
        EXPECT_EQ(Json::Write(loadedCaptain.AsDict()->get_Item(captain.KeyAt(i))), Json::Write(captain.ValueAt(i))) << captain.KeyAt(i);
    EXPECT_EQ(TheCaptain()->level, 1);
    EXPECT_EQ(TheCaptain()->previousLevel, 1) << "the load ran";
    EXPECT_FALSE(TheAccount()->npeComplete);
    EXPECT_FALSE(TheCaptain()->stimpackNotice);

    // The login queue's stimpack notice is the captain's own flag, read and written back.
    Exchange(R"({"action":"update","character":{"id":100,"stimpack_notice":true}})");
    EXPECT_TRUE(TheCaptain()->stimpackNotice);
    EXPECT_EQ(TheCaptain()->level, 1) << "the other members keep their values";
    EXPECT_TRUE(Written(TheCaptain().Get()).AsDict()->get_Item(Game::Protocol::CharacterMember::kStimpackNotice).AsBool());
}
}
}
