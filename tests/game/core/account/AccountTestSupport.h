#pragma once
// The account tests' world: the game world with the credentials in the in-memory twins (or in
// files of a folder of the test's), a fixed wall clock, the local configuration naming the account
// service and the client, and callbacks that record what reached them.

#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/account/AccessToken.h"
#include "game/core/account/CredentialStore.h"
#include "game/core/account/OAuth2Client.h"
#include "game/core/net/NetMsg.h"

#include "Kits/CloudSave/CloudSave.h"
#include "Platform/SecureStore/SecureStore.h"

#include <memory>
#include <string>
#include <vector>

namespace GameTests
{
using Game::AccessToken;
using Game::OAuth2Client;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

class AccountWorld : public GameWorld
{
protected:
    static constexpr double kNow = 1.8e9; // 2027-01-15, UTC
    static constexpr const char* kClientId = "korvo-client";

    void SetUp() override;
    void TearDown() override;

    // The credentials in files under a fresh folder (what a restart reads back).
    void UseFiles();
    // What a new process sees: the stores and the current token forgotten, the files read again.
    void Restart();

    // Callbacks recording "token:<access>|<refresh>" or "failure:<status>".
    OAuth2Client::CallbackDelegate TokenRecorder();
    OAuth2Client::FailureCallback FailureRecorder();
    OAuth2Client::RequestCallback ObjectRecorder();

    SecureStore::MemoryStore secure;
    CloudSave::Storage cloud{""};
    std::unique_ptr<SecureStore::FileStore> secureFile;
    std::unique_ptr<CloudSave::Storage> cloudFolder;
    std::string folder;
    std::vector<std::string> events;
    std::vector<Ref<AccessToken>> tokens;
    std::vector<Ref<Game::NetMsgResponse>> failures;
};
}
