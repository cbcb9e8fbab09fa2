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
#include "Platform/Tween/Tween.h"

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
        textMesh->set_text(String(u""));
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
    StartCoroutine(Animate(position, startColor, endColor, duration, delay));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef ShipBattleAttackText::Animate(Vector3 position, Color startColor, Color endColor,
                                                                            float duration, float delay)
{
    co_yield ReravUveruv::WaitForSeconds::Create(delay);
    float elapsed = 0.0f;
    const float drift = ReravUveruv::Random::Range(-driftRange, driftRange);
    while (elapsed < duration)
    {
        if (!IsLiveObject(this))
            co_return;
        elapsed += ReravUveruv::Time::get_deltaTime();
        const float t = duration > 0.0f ? elapsed / duration : 1.0f;
        if (textMesh && IsLiveObject(textMesh.Get()))
            textMesh->set_color(Color::Lerp(startColor, endColor, ReravUveruv::Mathf::Clamp01(t)));
        get_transform()->set_position(position + Vector3(t * drift, t * drift, 0.0f));
        co_yield nullptr;
    }
    if (IsLiveObject(this))
        EndText();
}

void ShipBattleAttackText::EndText()
{
    FindParts();
    if (textMesh)
        textMesh->set_text(String(u""));
    if (textRenderer)
        textRenderer->set_enabled(false);
}

// [SECTION] ShipBattleAttackTextManager

Color ShipBattleAttackTextManager::CriticalColor() { return UIColor::Get(kGoldEntry); }

void ShipBattleAttackTextManager::Start() { hitStartColor.a = 1.0f; }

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
        texts.push_back(text);
    }
}

void ShipBattleAttackTextManager::RemoveDamageText()
{
    if (!m_HasPool)
        return;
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
        const String miss = LanguageManager::Get(String(Keys::kMissKey));
        if (!miss.IsNull() && miss.Length() > 0)
            return miss;
    }
    // The digits straight into the kept buffer, widened in place: no string on the way.
    char digits[kBuilderCapacity + 2];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof(digits), amount);
    const size_t length = size_t(written.ptr - digits);
    std::copy(digits, written.ptr, builder.begin());
    return String(std::u16string_view(builder.data(), length));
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
    const String miss = LanguageManager::Get(String(Keys::kMissKey));
    text->StartText(0, position, miss.IsNull() ? String(u"") : miss, missStartColor, missEndColor, kMissSeconds, 0.0f);
}

void RegisterAttackTextClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ShipBattleAttackText>("", "ShipBattleAttackText")
        .Field("textMesh", &ShipBattleAttackText::textMesh)
        .Field("textRenderer", &ShipBattleAttackText::textRenderer)
        .Field("driftRange", &ShipBattleAttackText::driftRange)
        .Method<&ShipBattleAttackText::Start>("Start");
    image.Class<ShipBattleAttackTextManager>("", "ShipBattleAttackTextManager")
        .Field("poolSize", &ShipBattleAttackTextManager::poolSize)
        .Field("textPrefab", &ShipBattleAttackTextManager::textPrefab)
        .Field("hitStartColor", &ShipBattleAttackTextManager::hitStartColor)
        .Field("hitEndColor", &ShipBattleAttackTextManager::hitEndColor)
        .Field("missStartColor", &ShipBattleAttackTextManager::missStartColor)
        .Field("missEndColor", &ShipBattleAttackTextManager::missEndColor)
        .Method<&ShipBattleAttackTextManager::Start>("Start");
}
}
