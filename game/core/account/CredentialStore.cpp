#include "game/core/account/CredentialStore.h"

#include "game/core/protocol/PlatformProtocol.h"

#include "Runtime/ScriptApi/Application.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <memory>
#include <string>

namespace Game::CredentialStore
{
namespace
{
struct Stores
{
    SecureStore::Store* installedSecure = nullptr;
    CloudSave::Storage* installedCloud = nullptr;
    std::unique_ptr<SecureStore::FileStore> secure;
    std::unique_ptr<CloudSave::Storage> cloud;
};
Stores& S()
{
    static Stores s_Stores;
    return s_Stores;
}
[[maybe_unused]] const bool s_StoresReset = (ScriptRuntime::RegisterResetHook("CredentialStore", [] { S() = Stores(); }), true);

std::string UnderDataFolder(const char* name)
{
    return ReravUveruv::Application::get_persistentDataPath().ToUTF8() + "/" + name;
}
}

SecureStore::Store& Secure()
{
    Stores& s = S();
    if (s.installedSecure)
        return *s.installedSecure;
    if (!s.secure)
        s.secure = std::make_unique<SecureStore::FileStore>(UnderDataFolder(Protocol::TokenStore::kSecureStoreFile));
    return *s.secure;
}

CloudSave::Storage& Cloud()
{
    Stores& s = S();
    if (s.installedCloud)
        return *s.installedCloud;
    if (!s.cloud)
        s.cloud = std::make_unique<CloudSave::Storage>(UnderDataFolder(Protocol::TokenStore::kCloudFolder));
    return *s.cloud;
}

void Install(SecureStore::Store* secure, CloudSave::Storage* cloud)
{
    S().installedSecure = secure;
    S().installedCloud = cloud;
}

void Reopen()
{
    S().secure.reset();
    S().cloud.reset();
}
}
