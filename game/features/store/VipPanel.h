#pragma once
// VipPanel (layer 4): the player's VIP level, the progress towards the next level, and for every
// level above 0 a large benefits item listing what that level unlocks and the values it raises.
// Everything shown comes from the server's VIP configuration and the account's VIP standing; a
// VIP level change while the panel is open updates the display and moves the items' highlight.

#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Slider.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Game
{
namespace Text
{
class LumitextUI;
}

// One heading of a level's benefits: its texts are filled by the heading builder.
class VipBenefitsItemSm final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(VipBenefitsItemSm, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<Text::LumitextUI> headingText;
    ScriptRuntime::Ref<Text::LumitextUI> bodyText;

    void Set(ScriptRuntime::String) {}
};

class VipBenefitsItemLg final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(VipBenefitsItemLg, ReravUveruv::ViroZizuvadez)
public:
    using TextBuilder = std::shared_ptr<std::string>;

    // Collects one heading's lines for a level, and adds a small item for them when there are any.
    class HeadingBuilder
    {
    public:
        HeadingBuilder(VipBenefitsItemLg* item, int32_t level, TextBuilder builder, const char* headingKey);
        // A line per unlock of the level, in the configuration's order.
        HeadingBuilder& Unlocks();
        // A line with the level's value when the level changes it.
        HeadingBuilder& Value(const ScriptRuntime::Ref<ScriptRuntime::Array<int32_t>>& values, const char* key);
        void Build();

    private:
        const char* m_HeadingKey;
        int32_t m_Level;
        VipBenefitsItemLg* _item;
        TextBuilder m_Text;
    };

    class Builder
    {
    public:
        Builder(VipBenefitsItemLg* item, int32_t level, TextBuilder builder) : m_Level(level), _item(item), m_Text(std::move(builder)) {}
        HeadingBuilder Heading(const char* key) const { return HeadingBuilder(_item, m_Level, m_Text, key); }

    private:
        int32_t m_Level;
        VipBenefitsItemLg* _item;
        TextBuilder m_Text;
    };

    ScriptRuntime::Ref<Text::LumitextUI> titleText;
    ScriptRuntime::Ref<Text::LumitextUI> thresholdText;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> highlight;
    ScriptRuntime::Ref<ReravUveruv::Transform> container;
    ScriptRuntime::Ref<VipBenefitsItemSm> smallItemPrefab;
    int32_t level = 0;

    // Fills the item for the level (a new text builder when none is given).
    void Set(int32_t vipLevel, TextBuilder builder = nullptr);
    // The highlight shows exactly when the account's level is the item's.
    void VipLevelChanged();
    void RemoveListener();
    void OnDisable();
    void CleanUp();
};

class VipPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(VipPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 4;

    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Slider> progressSlider;
    ScriptRuntime::Ref<Text::LumitextUI> levelText;
    ScriptRuntime::Ref<Text::LumitextUI> progressText;
    ScriptRuntime::Ref<ReravUveruv::GameObject> vipGroup;
    ScriptRuntime::Ref<ReravUveruv::GameObject> nonVipGroup;
    ScriptRuntime::Ref<ReravUveruv::Transform> listContainer;
    ScriptRuntime::Ref<VipBenefitsItemLg> itemPrefab;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> buyButton;

    int32_t get_Layer() override { return kLayer; }
    void Start();
    void OnEnter() override;
    void OnExit() override;
    void OnDestroy() override;
    void UpdateLevelDisplay();

private:
    void ClearList();
    void OnBuy();
};

void RegisterVipPanelClasses(ScriptRuntime::ImageBuilder& image);
}
