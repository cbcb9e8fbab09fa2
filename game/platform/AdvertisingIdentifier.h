#pragma once
// The device's advertising identifier: AdvertisingIdentifierService asks the provider of its
// platform and keeps the last answer; sign-in sends the kept value with the player request.

#include "game/ui/framework/SingletonViroZizuvadez.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <memory>

namespace Game
{
class AdvertisingIdentifier final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(AdvertisingIdentifier, ScriptingObject)
public:
    static ScriptRuntime::Ref<AdvertisingIdentifier> New(ScriptRuntime::String provider, ScriptRuntime::String value);
    ScriptRuntime::String Provider;
    ScriptRuntime::String Value; // null: none
};

using AdvertisingIdentifierCallback = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<AdvertisingIdentifier>)>;

class IAdvertisingIdentifierProvider
{
public:
    virtual ~IAdvertisingIdentifierProvider() = default;
    // Calls back once, at once or later.
    virtual void GetIdentifier(AdvertisingIdentifierCallback callback) = 0;
};

// iOS: the platform identifier through the plugin's getIdfa, at once; none while tracking is limited.
class AppleAdvertisingIdentifierProvider final : public IAdvertisingIdentifierProvider
{
public:
    static constexpr char kProvider[] = "apple";
    void GetIdentifier(AdvertisingIdentifierCallback callback) override;
};

// The Android identifier's fetch: its value (null: none) and whether it has finished.
struct GoogleAdvertisingIdentifierFetch
{
    ScriptRuntime::String value;
    bool done = false;
};

// Android: the fetch polled every 0.1 s for up to 5 s of real time on the platform-service host.
class GoogleAdvertisingIdentifierProvider final : public IAdvertisingIdentifierProvider
{
public:
    static constexpr char kProvider[] = "google";
    static constexpr float kPollSeconds = 0.1f;
    static constexpr float kGiveUpSeconds = 5.0f;
    void GetIdentifier(AdvertisingIdentifierCallback callback) override;

    // Starts a fetch, which may finish later. The default finishes at once with none; null restores it.
    using FetchStarter = void (*)(const std::shared_ptr<GoogleAdvertisingIdentifierFetch>& fetch);
    static void SetFetchStarter(FetchStarter starter);
};

class EditorAdvertisingIdentifierProvider final : public IAdvertisingIdentifierProvider
{
public:
    static constexpr char kProvider[] = "editor";
    static constexpr char kPlaceholder[] = "00000000-0000-0000-0000-000000000000";
    void GetIdentifier(AdvertisingIdentifierCallback callback) override;
};

class AdvertisingIdentifierService final : public SingletonViroZizuvadez<AdvertisingIdentifierService, CreateOnRequest>
{
    KORVO_SCRIPT_CLASS(AdvertisingIdentifierService, ReravUveruv::ViroZizuvadez)
public:
    void Awake() override;
    // Asks the provider; its answer is kept, then handed to the callback.
    void GetIdentifier(AdvertisingIdentifierCallback callback);
    ScriptRuntime::Ref<AdvertisingIdentifier> identifier;
    IAdvertisingIdentifierProvider* get_provider() const { return m_Provider.get(); }

    // The kept answer's value; "" before any answer or for none.
    static ScriptRuntime::String get_Identifier();
    // Sign-in's form: the answer's value ("" for none) to the callback.
    static void GetIdentifier(ScriptRuntime::Delegate<void(ScriptRuntime::String)> callback);

private:
    std::unique_ptr<IAdvertisingIdentifierProvider> m_Provider;
};

void RegisterAdvertisingIdentifierClasses(ScriptRuntime::ImageBuilder& image);
}
