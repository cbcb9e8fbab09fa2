// The account and its captain as the game server double sends them (the first-load player
// fixture), written back: every member of the two records comes back with the value sent, the
// written tree reads into new records that write the same tree, and a member the server leaves
// out keeps the record's default. The fixture sends every member the two records visit, each with
// a value other than a new record's, so a member lost on the way in or out shows.
#include "tests/game/core/player/PlayerTestSupport.h"
#include "tests/Shared/game/serialize/KeyRecordingStream.h"

#include "game/core/json/JsonReader.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/serialize/Streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
namespace Json = Game::Json;
namespace AccountKey = Game::Protocol::AccountMember;
namespace CharacterKey = Game::Protocol::CharacterMember;
namespace Energy = Game::Protocol::EnergyMember;
using Game::Account;
using Game::Character;
using Game::JsonSerializable;

// Server times, sent as seconds from now: a save stream never writes them, so the captain's own
// members are asked.
struct ServerTime
{
    const char* key;
    Game::Timestamp Character::*member;
};
const ServerTime kServerTimes[] = {
    {CharacterKey::kScanCooldown, &Character::scanCooldown},
    {CharacterKey::kDailyActivitiesRefresh, &Character::dailyActivitiesRefresh},
    {CharacterKey::kNextStarbaseDonationReset, &Character::nextStarbaseDonationReset},
    {CharacterKey::kFleetActivitiesRefresh, &Character::fleetActivitiesRefresh},
};
bool IsServerTime(const std::string& key)
{
    return std::any_of(std::begin(kServerTimes), std::end(kServerTimes), [&](const ServerTime& time) { return key == time.key; });
}
// Members whose value is a clock reading: written as the seconds since, which a second's tick may
// change by one.
const std::set<std::string> kSecondsSince = {Energy::kSecondsFromBasis, Energy::kSecondsFromLastBoost};

// A tree as the JSON text reads back (shared lists and float arrays become plain lists).
Json::Value Plain(const Json::Value& tree) { return Json::Read(Json::Write(tree)); }
Json::Value Written(Game::ISerializable* record) { return Plain(JsonSerializable::Serialize(record)); }
const Json::Value& Member(const Json::Value& record, const char* key) { return *record.AsDict()->Find(key); }
// The member's text in the tree, "null" for one the save leaves out (a record or list not made).
std::string TextOf(const Json::Value& record, const std::string& key)
{
    const Json::Value* value = record.AsDict()->Find(key);
    return value ? Json::Write(*value) : "null";
}
bool Same(const Json::Value& a, const std::string& key, const Json::Value& tree)
{
    const Json::Value* b = tree.AsDict()->Find(key);
    if (a.IsNumber() && b && b->IsNumber())
        return a.NumberAsDouble() == b->NumberAsDouble();
    return Json::Write(a) == TextOf(tree, key);
}

class RecordRoundTripTest : public PlayerWorld
{
protected:
    static Json::Value SentAccount() { return *Json::Read(Fixture("first-load-player.json")).AsDict()->Find("player"); }
    static Json::Value NewAccountWritten() { return Written(ScriptRuntime::New<Account>().Get()); }

    // Every member of `sent` is in `written`: plain values equal (numbers by value), records and
    // lists present and other than a new record's, server times absent.
    static void ExpectEveryMember(const Json::Value& sent, const Json::Value& written, const Json::Value& initial, const char* record)
    {
        const Json::ArrayDict& members = *sent.AsDict();
        for (int32_t i = 0; i < members.get_Count(); ++i)
        {
            const std::string key(members.KeyAt(i));
            const Json::Value& value = members.ValueAt(i);
            const Json::Value* back = written.AsDict()->Find(key);
            if (IsServerTime(key))
            {
                EXPECT_FALSE(back) << record << "." << key << ": a server time is not written";
                continue;
            }
            if (!back)
            {
                ADD_FAILURE() << record << "." << key << " is not written";
                continue;
            }
            if (value.IsDict() || value.IsList())
            {
                EXPECT_EQ(back->IsDict() || back->IsList(), true) << record << "." << key;
                EXPECT_FALSE(Same(*back, key, initial))
                    << record << "." << key << " writes as a new record's: not read, or sent with nothing of its own";
            }
            else if (kSecondsSince.count(key))
                EXPECT_NEAR(back->NumberAsDouble(), value.NumberAsDouble(), 1.0) << record << "." << key;
            else if (value.IsNumber())
                EXPECT_EQ(back->NumberAsDouble(), value.NumberAsDouble()) << record << "." << key;
            else
                EXPECT_EQ(Json::Write(*back), Json::Write(value)) << record << "." << key;
        }
    }
    // Each key the record visits is sent, with a value a new record does not hold.
    static void ExpectSentOtherThanNew(const std::vector<std::string>& keys, const Json::Value& sent, const Json::Value& initial, const char* record)
    {
        for (const std::string& key : keys)
        {
            const Json::Value* value = sent.AsDict()->Find(key);
            if (!value)
            {
                ADD_FAILURE() << record << "." << key << " is read but the fixture does not send it";
                continue;
            }
            EXPECT_FALSE(Same(*value, key, initial)) << record << "." << key << ": the fixture sends a new record's value, " << Json::Write(*value);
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
    const Json::Value initial = NewAccountWritten();
    ExpectEveryMember(sent, written, initial, "account");
    const Json::Value& sentCaptain = Member(sent, AccountKey::kCharacter);
    ExpectEveryMember(sentCaptain, Member(written, AccountKey::kCharacter), Member(initial, AccountKey::kCharacter), "character");
    for (const ServerTime& time : kServerTimes)
    {
        const Game::Timestamp& at = TheCaptain().Get()->*time.member;
        EXPECT_TRUE(at.get_IsDefined()) << time.key << " was not read";
        EXPECT_NEAR(at.get_SecondsFromNow(), Member(sentCaptain, time.key).NumberAsDouble(), 1.0) << time.key;
    }

    // The written tree read into new records writes the same tree: nothing nested is lost on the way.
    const Ref<Account> again = ScriptRuntime::New<Account>();
    NetMsg::StartedProcessingResponse();
    ASSERT_TRUE(JsonSerializable::Deserialize(again.Get(), written, 1));
    NetMsg::FinishedProcessingResponse(nullptr);
    const Json::Value rewritten = Written(again.Get());
    Json::ArrayDict first = *written.AsDict()->Find(AccountKey::kCharacter)->AsDict();
    Json::ArrayDict second = *rewritten.AsDict()->Find(AccountKey::kCharacter)->AsDict();
    for (const std::string& key : kSecondsSince)
    {
        EXPECT_NEAR(first.get_Item(key).NumberAsDouble(), second.get_Item(key).NumberAsDouble(), 1.0) << key;
        first.Remove(key);
        second.Remove(key);
    }
    EXPECT_EQ(Json::Write(Json::Value::FromDict(std::make_shared<Json::ArrayDict>(second))),
              Json::Write(Json::Value::FromDict(std::make_shared<Json::ArrayDict>(first))));
    Json::ArrayDict account = *written.AsDict(), accountAgain = *rewritten.AsDict();
    account.Remove(AccountKey::kCharacter);
    accountAgain.Remove(AccountKey::kCharacter);
    EXPECT_EQ(Json::Write(Json::Value::FromDict(std::make_shared<Json::ArrayDict>(accountAgain))),
              Json::Write(Json::Value::FromDict(std::make_shared<Json::ArrayDict>(account))));
}

TEST_F(RecordRoundTripTest, TheFixtureSendsEveryMemberTheRecordsVisitWithAValueANewRecordLacks)
{
    const Json::Value sent = SentAccount();
    const Ref<Account> probe = ScriptRuntime::New<Account>();
    NetMsg::StartedProcessingResponse();
    const std::vector<std::string> accountKeys = DistinctKeysOf(*probe, sent);
    const std::vector<std::string> captainKeys = DistinctKeysOf(*probe->character, Member(sent, AccountKey::kCharacter));
    NetMsg::FinishedProcessingResponse(nullptr);
    ASSERT_FALSE(accountKeys.empty() || captainKeys.empty());
    const Json::Value initial = NewAccountWritten();
    ExpectSentOtherThanNew(accountKeys, sent, initial, "account");
    ExpectSentOtherThanNew(captainKeys, Member(sent, AccountKey::kCharacter), Member(initial, AccountKey::kCharacter), "character");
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
        if (members.KeyAt(i) != AccountKey::kCharacter)
            EXPECT_EQ(Json::Write(loaded.AsDict()->get_Item(members.KeyAt(i))), Json::Write(members.ValueAt(i))) << members.KeyAt(i);
    const Json::ArrayDict& captain = *members.get_Item(AccountKey::kCharacter).AsDict();
    const Json::Value loadedCaptain = loaded.AsDict()->get_Item(AccountKey::kCharacter);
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
    EXPECT_TRUE(Written(TheCaptain().Get()).AsDict()->get_Item(CharacterKey::kStimpackNotice).AsBool());
}
}
}
