// Arbitrary bytes as the stored cloud copy of the token: LoadInstance takes it, as it stands and
// behind the sealed marker, with a seal key present. No crash; nothing usable gives false and
// leaves no current token.
#include "tests/Shared/game/kit/GameFuzzWorld.h"

#include "game/core/account/AccessToken.h"
#include "game/core/account/CredentialStore.h"
#include "game/core/protocol/PlatformProtocol.h"

#include "Kits/CloudSave/CloudSave.h"
#include "Platform/SecureStore/SecureStore.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameTests::FuzzWorld::Enter();
    namespace Store = Game::Protocol::TokenStore;
    {
        SecureStore::MemoryStore secure;
        CloudSave::Storage cloud("");
        secure.Set(Store::kSealKeyEntry, std::string(32, 'k'));
        Game::CredentialStore::Install(&secure, &cloud);
        const std::string value(reinterpret_cast<const char*>(data), size);
        const std::string key = Game::AccessToken::StorageKey().ToUTF8();
        for (const std::string& stored : {value, Store::kSealedMarker + value})
        {
            Game::AccessToken::TokenInstance = nullptr;
            cloud.Set(key, stored);
            const bool loaded = Game::AccessToken::LoadInstance();
            if (loaded != bool(Game::AccessToken::TokenInstance))
                std::abort();
        }
        Game::CredentialStore::Install(nullptr, nullptr);
    }
    GameTests::FuzzWorld::Leave();
    return 0;
}
