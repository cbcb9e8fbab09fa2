#include "game/features/ships/ShipBattleAttackText.h"

#include "game/core/protocol/BattleWidgetProtocol.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/util/Extensions.h"
#include "game/util/UIColor.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Math/Mathf.h"
#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/Time.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Kits/Tween/Tween.h"

#include <algorithm>
#include <charconv>

namespace Game
{
using ReravUveruv::Color;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Keys = Protocol::BattleWidgets;

namespace
{
constexpr int32_t kGoldEntry = 14;
} // namespace

// [SECTION] ShipBattleAttackText

int32_t ShipBattleAttackText::FontSizeFor(int32_t amount)
{
    if (amount <= 3000)
        return 20;
    if (amount <= 5000)
        return 30;
    if (amount <= 7000)
        return 45;
    if (amount <= 12000)
        return 50;
    if (amount <= 20000)
        return 55;
    return 60;
}

void ShipBattleAttackText::FindParts()
{
    if (!textMesh)
        textMesh = get_gameObject()->GetComponent<ReravUveruv::TextMesh>();
    if (!textRenderer)
        textRenderer = get_gameObject()->GetComponent<ReravUveruv::Renderer>();
}

void ShipBattleAttackText::Start()
{
    FindParts();
    if (textRenderer)
        textRenderer->set_enabled(false);
    if (textMesh)
        textMesh->set_text(String()); // the empty text, without a string object
}

void ShipBattleAttackText::StartText(int32_t amount, Vector3 position, String text, Color startColor, Color endColor, float duration,
                                     float delay)
{
    FindParts();
    const Ref<ReravUveruv::Transform> own = get_transform();
    own->set_position(position);
    if (textMesh)
    {
        textMesh->set_fontSize(FontSizeFor(amount));
        textMesh->set_text(text);
        textMesh->set_color(startColor);
    }
    if (textRenderer)
        textRenderer->set_enabled(true);
    // Earlier punches of this text keep running.
    Tween::Tweens::PunchScale(own, Vector3(kPunchXY, kPunchXY, kPunchZ), kPunchSeconds, kPunchVibrato, 1.0f);
    // An animation still running from an earlier use goes on beside this one.
    if (const Ref<ShipBattleAttackTextManager> manager = m_Manager.Lock(); manager && IsLiveObject(manager.Get()))
        manager->Animations().Begin(*manager, *this, position, startColor, endColor, duration, delay);
    else
        m_OwnAnimations.Begin(*this, *this, position, startColor, endColor, duration, delay);
}

void ShipBattleAttackText::ShowAt(Vector3 position, Color startColor, Color endColor, float t, float drift)
{
    if (textMesh && IsLiveObject(textMesh.Get()))
        textMesh->set_color(Color::Lerp(startColor, endColor, ReravUveruv::Mathf::Clamp01(t)));
    get_transform()->set_position(position + Vector3(t * drift, t * drift, 0.0f));
}

void ShipBattleAttackText::EndText()
{
    FindParts();
    if (textMesh)
        textMesh->set_text(String());
    if (textRenderer)
        textRenderer->set_enabled(false);
}

void ShipBattleAttackText::SetManager(ShipBattleAttackTextManager* manager)
{
    m_Manager = ScriptRuntime::WeakRef<ShipBattleAttackTextManager>(manager);
}

void ShipBattleAttackText::OnEnable() { m_OwnAnimations.Resume(*this); }
void ShipBattleAttackText::OnDisable() { m_OwnAnimations.Detach(); }

// [SECTION] AttackTextAnimations

namespace
{
// Marks the stepping ended when its coroutine goes, however it is stopped (the host deactivated
// or destroyed): the frame's locals are destroyed then.
struct SteppingMark
{
    bool* running;
    const uint32_t* current;
    uint32_t generation;
    ~SteppingMark()
    {
        if (*current == generation)
            *running = false;
    }
};
} // namespace

// The host's one coroutine over the animations it holds (the host keeps the record alive: the
// frame holds it). Its first step is the next frame's, where a new animation's coroutine would
// step first.
KORVO_COROUTINE ScriptRuntime::IEnumeratorRef RunAttackTextAnimations(Ref<ReravUveruv::ViroZizuvadez> host,
                                                                     AttackTextAnimations* animations, uint32_t generation)
{
    const SteppingMark mark{&animations->m_Running, &animations->m_Generation, generation};
    co_yield nullptr;
    while (animations->m_Generation == generation && IsLiveObject(host.Get()))
    {
        animations->Step();
        co_yield nullptr;
    }
}

void AttackTextAnimations::Begin(ReravUveruv::ViroZizuvadez& host, ShipBattleAttackText& text, Vector3 position, Color startColor,
                                 Color endColor, float duration, float delay)
{
    if (!text.get_gameObject()->get_activeInHierarchy())
        return;
    Animation animation;
    animation.text = ScriptRuntime::WeakRef<ShipBattleAttackText>(&text);
    animation.position = position;
    animation.startColor = startColor;
    animation.endColor = endColor;
    animation.duration = duration;
    animation.delay = delay;
    animation.startTime = ReravUveruv::Time::get_time();
    animation.startFrame = ReravUveruv::Time::get_frameCount();
    // Started after this frame's step: behind the animations stepped in it.
    if (m_SteppedFrame == animation.startFrame)
        m_Order.push_back(std::move(animation));
    else
        m_Order.insert(m_Order.begin() + ptrdiff_t(m_Fresh++), std::move(animation));
    Resume(host);
}

void AttackTextAnimations::Resume(ReravUveruv::ViroZizuvadez& host)
{
    if (m_Running || m_Order.empty() || !IsLiveObject(&host) || !host.get_gameObject()->get_activeInHierarchy())
        return;
    m_Running = true;
    host.StartCoroutine(RunAttackTextAnimations(Ref<ReravUveruv::ViroZizuvadez>(&host), this, ++m_Generation));
}

void AttackTextAnimations::Detach()
{
    ++m_Generation;
    m_Running = false;
}

void AttackTextAnimations::Clear()
{
    Detach();
    m_Order.clear();
    m_Fresh = 0;
}

void AttackTextAnimations::Step()
{
    const int32_t frame = ReravUveruv::Time::get_frameCount();
    m_SteppedFrame = frame;
    m_Fresh = 0;
    // Stepping writes to the texts only (nothing calls back into the list).
    for (size_t i = 0; i < m_Order.size();)
        if (StepOne(m_Order[i], frame))
            ++i;
        else
            m_Order.erase(m_Order.begin() + ptrdiff_t(i));
}

bool AttackTextAnimations::StepOne(Animation& animation, int32_t frame)
{
    // A text destroyed or deactivated would have lost its coroutine.
    const Ref<ShipBattleAttackText> text = animation.text.Lock();
    if (!text || !IsLiveObject(text.Get()) || !text->get_gameObject()->get_activeInHierarchy())
        return false;
    if (!animation.begun)
    {
        // The wait: over in the next frame at the earliest.
        if (frame <= animation.startFrame ||
            (animation.delay > 0.0f && ReravUveruv::Time::get_time() < animation.startTime + animation.delay))
            return true;
        animation.begun = true;
        animation.elapsed = 0.0f;
        animation.drift = ReravUveruv::Random::Range(-text->driftRange, text->driftRange);
    }
    if (animation.elapsed >= animation.duration)
    {
        text->EndText();
        return false;
    }
    animation.elapsed += ReravUveruv::Time::get_deltaTime();
    const float t = animation.duration > 0.0f ? animation.elapsed / animation.duration : 1.0f;
    text->ShowAt(animation.position, animation.startColor, animation.endColor, t, animation.drift);
    return true;
}

// [SECTION] ShipBattleAttackTextManager

Color ShipBattleAttackTextManager::CriticalColor() { return UIColor::Get(kGoldEntry); }

void ShipBattleAttackTextManager::Start() { hitStartColor.a = 1.0f; }

void ShipBattleAttackTextManager::OnEnable() { m_Animations.Resume(*this); }
void ShipBattleAttackTextManager::OnDisable() { m_Animations.Detach(); }

void ShipBattleAttackTextManager::SetupDamageText(const Ref<ReravUveruv::Transform>& parent)
{
    if (m_HasPool)
        RemoveDamageText();
    texts.clear();
    m_HasPool = true;
    nextIndex = 0;
    if (!textPrefab)
        return;
    for (int32_t i = 0; i < poolSize; ++i)
    {
        const Ref<ShipBattleAttackText> text = ReravUveruv::Object::Instantiate<ShipBattleAttackText>(textPrefab);
        text->get_gameObject()->set_name(String(std::string(Keys::kAttackTextPrefix) + std::to_string(i)));
        text->get_transform()->SetParent(parent, true);
        text->SetManager(this);
        texts.push_back(text);
    }
}

void ShipBattleAttackTextManager::RemoveDamageText()
{
    if (!m_HasPool)
        return;
    m_Animations.Clear();
    while (!texts.empty())
    {
        const Ref<ShipBattleAttackText> text = texts.front();
        texts.erase(texts.begin());
        if (IsLiveObject(text.Get()))
            ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(text->get_gameObject().Get()));
    }
    m_HasPool = false;
}

Ref<ShipBattleAttackText> ShipBattleAttackTextManager::ActivateText()
{
    if (!m_HasPool)
    {
        ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(Keys::kNoAttackTextPool).Get()));
        return nullptr;
    }
    if (texts.empty())
        return nullptr;
    if (nextIndex >= int32_t(texts.size()) || nextIndex < 0)
        nextIndex = 0;
    const Ref<ShipBattleAttackText> text = texts[size_t(nextIndex++)];
    return IsLiveObject(text.Get()) ? text : nullptr;
}

String ShipBattleAttackTextManager::BuildString(int32_t amount, const WeaponHit* hit)
{
    if (hit && amount == 0 && !hit->isCritical)
    {
        const String miss = MissText();
        if (!miss.IsNull() && miss.Length() > 0)
            return miss;
    }
    char digits[kBuilderCapacity + 2];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof(digits), amount);
    char16_t wide[kBuilderCapacity + 2];
    const size_t length = size_t(std::copy(digits, written.ptr, wide) - wide);
    return builder.Assign(std::u16string_view(wide, length));
}

String ShipBattleAttackTextManager::MissText()
{
    if (m_MissKey.IsNull())
        m_MissKey = String(Keys::kMissKey);
    return LanguageManager::Get(m_MissKey);
}

void ShipBattleAttackTextManager::StartPart(int32_t amount, const WeaponHit& hit, Vector3 position)
{
    const Ref<ShipBattleAttackText> text = ActivateText();
    if (!text)
        return;
    const Color start = hit.isCritical ? CriticalColor() : hitStartColor;
    const Color end = hit.isCritical ? CriticalColor() : hitEndColor;
    text->StartText(amount, position, BuildString(amount, &hit), start, end, kHitSeconds, 0.0f);
}

void ShipBattleAttackTextManager::GenerateTextFromHit(const std::shared_ptr<WeaponHit>& hit, Vector3 position)
{
    if (!hit)
        return;
    if (hit->shieldDamage > 0)
        StartPart(hit->shieldDamage, *hit, position);
    if (hit->hullDamage > 0)
        StartPart(hit->hullDamage, *hit, position);
    // A miss only when nothing landed: a negative part (bad data) shows nothing.
    if (hit->shieldDamage != 0 || hit->hullDamage != 0)
        return;
    const Ref<ShipBattleAttackText> text = ActivateText();
    if (!text)
        return;
    // A null text shows as the empty one.
    text->StartText(0, position, MissText(), missStartColor, missEndColor, kMissSeconds, 0.0f);
}

void RegisterAttackTextClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ShipBattleAttackText>("", "ShipBattleAttackText")
        .Field("textMesh", &ShipBattleAttackText::textMesh)
        .Field("textRenderer", &ShipBattleAttackText::textRenderer)
        .Field("driftRange", &ShipBattleAttackText::driftRange)
        .Method<&ShipBattleAttackText::Start>("Start")
        .Method<&ShipBattleAttackText::OnEnable>("OnEnable")
        .Method<&ShipBattleAttackText::OnDisable>("OnDisable");
    image.Class<ShipBattleAttackTextManager>("", "ShipBattleAttackTextManager")
        .Field("poolSize", &ShipBattleAttackTextManager::poolSize)
        .Field("textPrefab", &ShipBattleAttackTextManager::textPrefab)
        .Field("hitStartColor", &ShipBattleAttackTextManager::hitStartColor)
        .Field("hitEndColor", &ShipBattleAttackTextManager::hitEndColor)
        .Field("missStartColor", &ShipBattleAttackTextManager::missStartColor)
        .Field("missEndColor", &ShipBattleAttackTextManager::missEndColor)
        .Method<&ShipBattleAttackTextManager::Start>("Start")
        .Method<&ShipBattleAttackTextManager::OnEnable>("OnEnable")
        .Method<&ShipBattleAttackTextManager::OnDisable>("OnDisable");
}
}
