#include "game/features/store/StoreTypes.h"

#include "game/core/protocol/ItemsProtocol.h"
#include "game/core/protocol/ServerConfigProtocol.h"

namespace Game
{
namespace Installation = Protocol::ServerInstallation;

void Cost::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Protocol::Store::kCurrency, currency);
    stream.Serialize(Protocol::Store::kAmount, amount);
}

void Realm::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Installation::kRealmId, id);
    stream.Serialize(Installation::kRealmName, name);
}

void Store::Config::Serialize(IStreamSerializer& stream) { stream.Serialize(Installation::kRealm, realm); }

void RegisterStoreTypeClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Cost>("", "Cost").Field("currency", &Cost::currency).Field("amount", &Cost::amount);
    image.Class<Realm>("", "Realm").Field("id", &Realm::id).Field("name", &Realm::name);
    image.Class<Store::Config>("Store", "Config").Field("realm", &Store::Config::realm);
}
}
