#pragma once
// The admin right on an account: the claimed entitlement Account::HasAdmin reads, with empty
// granted and claimed lists otherwise.

#include "game/core/player/Account.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/features/store/Entitlements.h"

namespace GameTests
{
inline void GiveAdminRight(Game::Account& account)
{
    using ScriptRuntime::Ref;
    account.entitlements = ScriptRuntime::New<Game::EntitlementInfo>();
    account.entitlements->granted = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::Entitlement>>>();
    account.entitlements->claimed = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::Entitlement>>>();
    const Ref<Game::Entitlement> right = ScriptRuntime::New<Game::Entitlement>();
    right->symbol = ScriptRuntime::String(Game::Protocol::AccountMember::kAdminEntitlement);
    account.entitlements->claimed->Add(right);
}
}
