#pragma once
// SpecialRewardPopup (layer 13): the full-screen reveal of one crew member, ship, reward, item or
// bare image. The card flies in from a screen position over a darkened background with a rarity
// frame and turning rays, holds, flies out to a second position and closes, raising
// PopupAnimationsComplete once it has left. The skip button completes the running sequence.
//
//   SpecialRewardPopup::Get()->ShowReward(reward, Vector3::zero(), Vector3::zero(), 1.0f, nullptr, false);

#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Vector.h"

#include "Kits/Tween/Tween.h"

#include <memory>

namespace Game
{
namespace Text
{
class LumitextUI;
}
class Crew;
class EquipmentArchetype;
class ImageRef;
class Item;
class RarityDisplay;
class Reward;
class Ship;
class WebSprite;

class SpecialRewardPopup final : public UIPanel
{
    KORVO_SCRIPT_CLASS(SpecialRewardPopup, UIPanel)
public:
    using Vector3 = ReravUveruv::Vector3;
    using Action = ScriptRuntime::Delegate<void()>;
    static constexpr int32_t kLayer = 13;
    static constexpr float kDefaultHoldSeconds = 2.0f;
    static constexpr float kDefaultFlyDuration = 0.66f;
    static constexpr int32_t kDefaultMinShownAmount = 1;
    static constexpr float kBackgroundFadeSeconds = 0.33f;
    static constexpr float kCardStartScale = 0.01f;
    static constexpr float kRaysDegreesPerFrame = 1.0f;

    // Scene references; each may be absent.
    ScriptRuntime::Ref<ReravUveruv::RectTransform> card;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> cardGroup;
    ScriptRuntime::Ref<ReravUveruv::UI::Image> background;
    float backgroundAlpha = 0.85f;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> skipButton;
    ScriptRuntime::Ref<Text::LumitextUI> titleText;
    ScriptRuntime::Ref<Text::LumitextUI> subtitleText;
    ScriptRuntime::Ref<Text::LumitextUI> quantityText;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> quantityGroup;
    ScriptRuntime::Ref<WebSprite> image;
    ScriptRuntime::Ref<ReravUveruv::GameObject> glowImage;
    ScriptRuntime::Ref<ReravUveruv::Transform> rays;
    ScriptRuntime::Ref<ReravUveruv::GameObject> rarityFrame;
    ScriptRuntime::Ref<RarityDisplay> rarityDisplay;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> rarityGraphic;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ReravUveruv::Material>>> rarityMaterials;
    ScriptRuntime::Ref<ReravUveruv::GameObject> particles;

    // The settings of one showing, reset at every show.
    Vector3 from, to;
    float holdSeconds = kDefaultHoldSeconds;
    float flyDuration = kDefaultFlyDuration;
    ScriptRuntime::String subtitleKey;
    bool playParticles = false;
    int32_t minShownAmount = kDefaultMinShownAmount;
    bool isUpgrade = false;
    ScriptRuntime::Ref<Crew> crew;
    ScriptRuntime::Ref<Ship> ship;
    ScriptRuntime::Ref<Reward> reward;
    ScriptRuntime::Ref<Item> item;
    ScriptRuntime::Ref<EquipmentArchetype> archetype;
    ScriptRuntime::Ref<ImageRef> imageRef;

    int32_t get_Layer() override { return kLayer; }
    static ScriptRuntime::Ref<SpecialRewardPopup> Get();

    void ShowCrew(const ScriptRuntime::Ref<Crew>& shown, Vector3 fromPosition, Vector3 toPosition, float hold);
    void ShowShip(const ScriptRuntime::Ref<Ship>& shown, Vector3 fromPosition, Vector3 toPosition, float hold, bool upgrade);
    void ShowReward(const ScriptRuntime::Ref<Reward>& shown, Vector3 fromPosition, Vector3 toPosition, float hold,
                    ScriptRuntime::String subtitle, bool particlesOn);
    void ShowItem(const ScriptRuntime::Ref<Item>& shown, Vector3 fromPosition, Vector3 toPosition, float hold,
                  ScriptRuntime::String subtitle, bool particlesOn);
    void ShowItem(const ScriptRuntime::Ref<EquipmentArchetype>& shown, Vector3 fromPosition, Vector3 toPosition, float hold,
                  ScriptRuntime::String subtitle, bool particlesOn);
    void ShowImage(const ScriptRuntime::Ref<ImageRef>& shown, Vector3 fromPosition, Vector3 toPosition, float hold,
                   ScriptRuntime::String subtitle, bool particlesOn);
    // Positions and hold without opening.
    void Init(Vector3 fromPosition, Vector3 toPosition, float hold);

    int32_t get_amount() const { return m_Amount; }
    void set_amount(int32_t value);
    void SetQuantity(int32_t count);

    void add_PopupAnimationsComplete(const Action& handler) { m_Complete += handler; }
    void remove_PopupAnimationsComplete(const Action& handler) { m_Complete -= handler; }

    // The skip button: completes the running sequence, so the fly-out starts at once.
    void Skip();
    // The running fly-in and hold (none once the fly-out began).
    const std::shared_ptr<Tween::Sequence>& RunningSequence() const { return m_Sequence; }
    // The rarity material and colour of a rarity: entry r - 1 for 1 .. the table's size, else 0.
    static int32_t RarityEntry(int32_t rarity, int32_t tableSize);
    // Gives the item screens below their reveal in this popup.
    static void InstallReveal();

    void Start();
    void Update();
    void OnEnter() override;
    void OnExit() override;

private:
    void ResetShowing();
    // Resets, then keeps the positions, hold, subtitle and particles of a new showing.
    void BeginShowing(Vector3 fromPosition, Vector3 toPosition, float hold, ScriptRuntime::String subtitle, bool particlesOn);
    // Opens the panel, or starts the standing reveal over.
    void Present();
    void Begin();
    void Fill();
    void FillReward();
    void SetRarity(int32_t filled, int32_t total, int32_t materialRarity);
    void Complete();
    void SetFrameParts(bool on);

    std::shared_ptr<Tween::Sequence> m_Sequence;
    Action m_Complete;
    int32_t m_Amount = 0;
};

void RegisterSpecialRewardPopupClasses(ScriptRuntime::ImageBuilder& image);
}
