#include "game/features/store/Boosts.h"

#include "game/core/player/Character.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/core/serialize/SerializerExtensions.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/Yielders.h"
#include "game/util/TextFormat.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cstdint>
#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace BoostKey = Protocol::Boost;

void StimPack::Serialize(IStreamSerializer& stream)
{
    JsonSerializableExtensions::SerializeTimestamp(stream, BoostKey::kExpiresIn, expiresAt);
    stream.Serialize(BoostKey::kPercent, percent);
    stream.Serialize(BoostKey::kFirstFactor, firstFactor);
    stream.Serialize(BoostKey::kSecondFactor, secondFactor);
}

bool StimPack::get_IsActive() const { return expiresAt.time > 0.0f && expiresAt.get_SecondsFromNow() > 0.0f; }

int32_t StimPack::DiscountForEnergyCost(int32_t cost) const
{
    // In 64 bits: a large cost times the percent would wrap in 32.
    return get_IsActive() ? int32_t(int64_t(cost) * percent / 100) : 0;
}

String StimPack::GetDebugInfo() const
{
    return FormatText(BoostKey::kDebugFormat, {expiresAt.FormatSecondsFromNow(), String(std::to_string(percent)),
                                           String(std::to_string(firstFactor)), String(std::to_string(secondFactor))});
}

bool StimPackTimer::Running(const Ref<Character>& captain)
{
    return captain && captain->stimPack && captain->stimPack->expiresAt.time > 0.0f && captain->stimPack->get_IsActive();
}

void StimPackTimer::Unsubscribe()
{
    if (m_Listened)
        m_Listened->remove_StimPackChanged(ScriptRuntime::Delegate<void()>::Bind<&StimPackTimer::InitializeTimer>(Ref<StimPackTimer>(this)));
    m_Listened = nullptr;
}

void StimPackTimer::Show(bool visible)
{
    shown = visible;
    Unsubscribe();
    if (visible)
    {
        m_Listened = Character::Captain();
        if (m_Listened)
            m_Listened->add_StimPackChanged(ScriptRuntime::Delegate<void()>::Bind<&StimPackTimer::InitializeTimer>(Ref<StimPackTimer>(this)));
        InitializeTimer();
        return;
    }
    StopAllCoroutines();
    get_gameObject()->SetActive(false);
}

void StimPackTimer::InitializeTimer()
{
    if (!ReravUveruv::Object::IsNativeObjectAlive(this))
        return;
    const Ref<Character> captain = Character::Captain();
    const bool running = Running(captain);
    get_gameObject()->SetActive(running);
    StopAllCoroutines();
    if (!running)
        return;
    if (label)
        label->set_text(captain->stimPack->expiresAt.FormatSecondsFromNow());
    StartCoroutine(Countdown());
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef StimPackTimer::Countdown()
{
    while (true)
    {
        const Ref<Character> captain = Character::Captain();
        if (!Running(captain))
            break;
        if (label)
            label->set_text(captain->stimPack->expiresAt.FormatSecondsFromNow());
        co_yield Yielders::Seconds(kTickSeconds);
    }
    InitializeTimer();
}

void StimPackTimer::OnDestroy() { Unsubscribe(); }

void RegisterBoostClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<StimPackTimer>("", "StimPackTimer")
        .Field("label", &StimPackTimer::label)
        .Method<&StimPackTimer::InitializeTimer>("InitializeTimer")
        .Method<&StimPackTimer::OnDestroy>("OnDestroy");
}
}
