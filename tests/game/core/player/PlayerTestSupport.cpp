#include "tests/game/core/player/PlayerTestSupport.h"

#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/doubles/ScriptedTransport.h"
#include "tests/Shared/game/kit/ReminderDefinitions.h"
#include "tests/Shared/game/kit/Toasts.h"

#include "game/core/serialize/Streams.h"
#include "game/features/social/Social.h"

namespace GameTests
{
void PlayerWorld::SetUp()
{
    NetMsgWorld::SetUp();
    SetUtcTime(10, 30);
    ScriptedTransport::Get().Clear();
    ClearReminders();
}

void PlayerWorld::TearDown()
{
    ClearReminders();
    TakeToastsWithoutPopup(*log); // the toasts of a world without the popup
    NetMsgWorld::TearDown();
}

void PlayerWorld::Exchange(const std::string& body)
{
    const size_t i = ScriptedTransport::Get().Count();
    NetMsg::Get(String("/player"), Recorder("ok"), Recorder("error"), nullptr);
    ScriptedTransport::Get().Reply(i, 200, body);
    loop->Frame();
}

std::string PlayerWorld::Fixture(const char* name)
{
    return korvotest::ReadFileBytes(korvotest::SourceDir() + "/tests/Shared/game/fixtures/" + name);
}

void PlayerWorld::Load(Game::ISerializable& record, const std::string& json, int32_t mode)
{
    Game::LoadStream stream(Game::Json::Read(json), mode);
    record.Serialize(stream);
}

bool PlayerWorld::LoadEnergy(Game::Character::ReplayEnergy& energy, const std::string& json)
{
    Game::LoadStream stream(Game::Json::Read(json), 0);
    return energy.Serialize(stream);
}
}
