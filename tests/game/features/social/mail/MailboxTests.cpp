// The mailbox counters inside the account and the message records.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/serialize/KeyRecordingStream.h"
#include "tests/Shared/TestPaths.h"

#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/MailProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/features/items/Rewards.h"
#include "game/features/social/PlayerRecords.h"
#include "game/features/social/mail/Mailbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Key = Protocol::Mail;

std::string Member(const char* name, const std::string& value) { return std::string("\"") + name + "\":" + value; }

class MailboxTest : public GameWorld
{
protected:
    void TearDown() override
    {
        NetMsg::Reset();
        GameWorld::TearDown();
    }
    void Apply(const std::string& body) { NetMsg::ApplyResponse(Json::Read(body), NetMsgResponse::New(nullptr)); }
};

TEST_F(MailboxTest, TheAccountsTwoCountsLoadInPlaceAndRaiseTheirEvents)
{
    const Ref<Account> account = FileAccount();
    const Ref<Counts> mail = account->mailCounts;
    const Ref<Counts> invites = account->inviteCounts;
    ASSERT_TRUE(mail && invites);
    EXPECT_FALSE(mail->reasons);
    EXPECT_EQ(mail->get_received(), 0) << "no reasons yet";
    int mailChanged = 0, invitesChanged = 0;
    mail->OnCountChanges += ScriptRuntime::Delegate<void()>::From([&] { ++mailChanged; });
    invites->OnCountChanges += ScriptRuntime::Delegate<void()>::From([&] { ++invitesChanged; });

    namespace AccountKey = Protocol::AccountMember;
    const auto update = [&](const std::string& members) {
        Apply(std::string(R"({"action":"update",")") + Protocol::ObjectType::kAccount + R"(":{"id":1,)" + members + "}}");
    };
    update(Member(AccountKey::kMailCounts, "{" + Member(Key::kReasonCounts, "{" + Member(Key::kReason2, "2") + "," + Member(Key::kReason9, "3") + "}") + "}") +
           "," + Member(AccountKey::kInviteCounts, "{" + Member(Key::kReasonCounts, "{" + Member(Key::kReason4, "5") + "}") + "}"));
    EXPECT_EQ(account->mailCounts, mail) << "filled in place";
    EXPECT_EQ(account->inviteCounts, invites);
    EXPECT_EQ(mailChanged, 1);
    EXPECT_EQ(invitesChanged, 1);
    ASSERT_TRUE(mail->reasons);
    EXPECT_EQ(mail->reasons->reason2, 2);
    EXPECT_EQ(mail->reasons->reason9, 3);
    EXPECT_EQ(mail->get_received(), 5);
    EXPECT_EQ(invites->get_received(), 5);

    // A later account without the counts leaves them; with one reason, the others keep theirs.
    const Ref<ReasonCounts> reasons = mail->reasons;
    update(Member(AccountKey::kMailCounts, "{" + Member(Key::kReasonCounts, "{" + Member(Key::kReason2, "0") + "}") + "}"));
    EXPECT_EQ(mail->reasons, reasons);
    EXPECT_EQ(mail->get_received(), 3);
    EXPECT_EQ(mailChanged, 2);
    EXPECT_EQ(invitesChanged, 1) << "the invitation counts were not in the answer";
}

TEST_F(MailboxTest, ReasonCountsStreamInReasonOrderAndAddAllEleven)
{
    std::string members;
    const char* keys[] = {Key::kReason1, Key::kReason2, Key::kReason3, Key::kReason4,  Key::kReason5, Key::kReason6,
                          Key::kReason7, Key::kReason8, Key::kReason9, Key::kReason10, Key::kReason11};
    for (int i = 0; i < 11; ++i)
        members += std::string(i ? "," : "") + Member(keys[i], std::to_string(1 << i));
    KeyRecordingStream stream(Json::Read("{" + members + "}"), 1);
    const Ref<ReasonCounts> counts = ScriptRuntime::New<ReasonCounts>();
    counts->Serialize(stream);
    EXPECT_EQ(stream.Keys(), std::vector<std::string>(std::begin(keys), std::end(keys)));
    EXPECT_EQ(counts->reason9, 1 << 8);
    EXPECT_EQ(counts->reason10, 1 << 9);
    EXPECT_EQ(counts->GetTotal(), (1 << 11) - 1) << "every counter once";

    counts->reason1 = INT32_MAX;
    counts->reason2 = INT32_MAX;
    EXPECT_EQ(counts->GetTotal(), INT32_MAX) << "held to the int range";
}

TEST_F(MailboxTest, TheTwelveReasonListLoadsSubjectsDetailsAndRewards)
{
    const std::string body = korvotest::ReadFileBytes(korvotest::SourceDir() + "/tests/game/features/social/mail/Fixtures/messages.json");
    const Ref<NetMsgResponse> response = NetMsgResponse::New(nullptr);
    NetMsg::ApplyResponse(Json::Read(body), response);

    const Ref<Mail::ListBodyResponse> withBodies = ScriptRuntime::New<Mail::ListBodyResponse>();
    response->DeserializeInto(withBodies.Get());
    ASSERT_TRUE(withBodies->messages);
    ASSERT_EQ(withBodies->messages->Count(), 12);
    const Ref<MessageDetails> first = (*withBodies->messages)[0];
    EXPECT_EQ(first->id, 1000);
    EXPECT_EQ(first->reason.ToUTF8(), Key::kReason1);
    EXPECT_EQ(first->body.ToUTF8(), "Body 1");
    EXPECT_EQ(first->number, 1);
    EXPECT_FALSE(first->HasExpiry()) << "expires_in 0: no expiry";
    EXPECT_TRUE(first->FromGame()) << "no sender name and no sender";
    EXPECT_FALSE((*withBodies->messages)[1]->FromGame()) << "a sender's name";
    const Ref<MessageDetails> fromPlayer = (*withBodies->messages)[3];
    EXPECT_TRUE(fromPlayer->fromName.IsEmpty());
    ASSERT_TRUE(fromPlayer->sender);
    EXPECT_EQ(fromPlayer->sender->dbid, 9000000077);
    EXPECT_EQ(fromPlayer->sender->displayName.ToUTF8(), "Kim");
    EXPECT_FALSE(fromPlayer->FromGame()) << "an empty name with a sender";
    EXPECT_FALSE(first->sender);
    EXPECT_FALSE(first->rewards);
    EXPECT_EQ(first->GetDateString().ToUTF8(), "2025-12-21 00:00");
    EXPECT_EQ((*withBodies->messages)[11]->GetDateString().ToUTF8(), "2025-12-21 00:11");

    const Ref<MessageDetails> expiring = (*withBodies->messages)[10];
    EXPECT_EQ(expiring->reason.ToUTF8(), Key::kReason11);
    EXPECT_TRUE(expiring->HasExpiry());
    ASSERT_TRUE(expiring->rewards);
    EXPECT_EQ(expiring->rewards->rewardTitle.ToUTF8(), "Reward 11");
    EXPECT_EQ(expiring->rewards->rewardText.ToUTF8(), "Claim it");
    ASSERT_TRUE(expiring->rewards->items);
    ASSERT_EQ(expiring->rewards->items->Count(), 2);
    EXPECT_EQ((*expiring->rewards->items)[1]->quantity, 3);

    // The list without bodies reads the same entries as subjects.
    const Ref<Mail::ListResponse> subjects = ScriptRuntime::New<Mail::ListResponse>();
    response->DeserializeInto(subjects.Get());
    ASSERT_EQ(subjects->messages->Count(), 12);
    EXPECT_EQ((*subjects->messages)[8]->title.ToUTF8(), "Title 9");

    // The get answer is one message's details.
    const Ref<Mail::GetResponse> got = ScriptRuntime::New<Mail::GetResponse>();
    ASSERT_TRUE(JsonSerializable::Deserialize(got.Get(), Json::Read(R"({"message_id": 42, "body": "Hello", "expires_in": -5})"), 1));
    EXPECT_EQ(got->id, 42);
    EXPECT_EQ(got->body.ToUTF8(), "Hello");
    EXPECT_FALSE(got->HasExpiry());
}

TEST_F(MailboxTest, TheDateStringIsUtcAndHeldToTheCalendar)
{
    const Ref<MessageSubject> message = ScriptRuntime::New<MessageSubject>();
    SetWallTime(0.0, 9 * 3600); // a local zone nine hours ahead changes nothing
    message->createdMs = 1766275200000 + 23 * 3600000 + 59 * 60000 + 59999;
    EXPECT_EQ(message->GetDateString().ToUTF8(), "2025-12-21 23:59");
    message->createdMs = -1;
    EXPECT_EQ(message->GetDateString().ToUTF8(), "1969-12-31 23:59");
    message->createdMs = INT64_MAX;
    EXPECT_EQ(message->GetDateString().ToUTF8(), "9999-12-31 23:59");
    message->createdMs = INT64_MIN;
    EXPECT_EQ(message->GetDateString().ToUTF8(), "0001-01-01 00:00");
}
}
}
