#pragma once
// The player's fleet screen (layer 6): exactly one of three views shows. A member of a fleet gets
// the view of his fleet (FleetViewPanel) and no tabs; anyone else gets the join view (a fleet
// search with one FleetListBoxPrefab row per fleet that has room) or the create view (a name the
// server checks, an enrollment option and the creation request), switched by two tabs. The panel
// keeps no fleet data: it reads the account's fleet record and sends every change to the server.

#include "game/core/net/NetMsg.h"
#include "game/features/fleets/FleetsRecords.h"
#include "game/ui/framework/UIPanel.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"

#include <cstdint>

namespace ReravUveruv::UI
{
class Button;
class InputField;
}

namespace Game
{
class FleetCreatePanel;
class FleetJoinPanel;
class FleetViewPanel;
class SquadronCreatePanel;
namespace Text
{
class LumitextUI;
}

enum class FleetState : int32_t
{
    join = 0,
    create = 1,
    fleetView = 2,
};

class FleetPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(FleetPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 6;
    using ButtonRef = ScriptRuntime::Ref<ReravUveruv::UI::Button>;
    using TextRef = ScriptRuntime::Ref<Text::LumitextUI>;

    TextRef titleText;
    TextRef subtitleText;
    ScriptRuntime::Ref<FleetCreatePanel> createView;
    ScriptRuntime::Ref<FleetViewPanel> fleetView;
    ScriptRuntime::Ref<FleetJoinPanel> joinView;
    ScriptRuntime::Ref<SquadronCreatePanel> squadronCreatePanel;
    ButtonRef joinTab;
    ButtonRef createTab;
    ButtonRef closeButton;
    bool joinTabActive = true;

    int32_t get_Layer() override { return kLayer; }
    void Start();
    void OnEnter() override;
    void OnExit() override;

    void CheckFleetStatus();
    void OnFleetChanged() { CheckFleetStatus(); }
    // A press of the tab of that name; the tab already selected changes nothing.
    void ToggleTabs(const ScriptRuntime::String& name);
    // The join tab selected: its colours, the join view, joinTabActive.
    void SelectJoinTab();
    void SetFleetState(FleetState state);
    void SetTabsActive(bool active);
    // A non-empty text shows the join view searching for it; an empty one does nothing.
    void SearchFleet(const ScriptRuntime::String& text);
    // The title the squadron flag chooses over the given subtitle.
    void SetHeader(const ScriptRuntime::String& subtitle);

    // The account environment's squadron feature flag (off without one).
    static bool SquadronsEnabled();
};

class FleetCreatePanel final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FleetCreatePanel, ReravUveruv::ViroZizuvadez)
public:
    using ButtonRef = ScriptRuntime::Ref<ReravUveruv::UI::Button>;
    using TextRef = ScriptRuntime::Ref<Text::LumitextUI>;

    ScriptRuntime::WeakRef<FleetPanel> fleetPanel;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> group;
    ButtonRef optionLeft;
    ButtonRef optionRight;
    TextRef optionTitle;
    TextRef optionDescription;
    ScriptRuntime::Ref<ReravUveruv::UI::InputField> nameField;
    TextRef statusText;
    ButtonRef createButton;
    int32_t fleetType = int32_t(FleetType::open);

    void Start() {}
    // Without the founding entitlement the view stays hidden and nothing is wired.
    void Show();
    void Hide();
    void CheckFleetName();
    void ConfirmCreate();
    void CreateFleet();
    void SetFleetOptions();
    void FleetOptionsLeft();
    void FleetOptionsRight();

    // The name of a FleetType value as the creation request carries it.
    static const char* FleetTypeName(int32_t type);
};

// One fleet of the join view's list.
class FleetListBoxPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FleetListBoxPrefab, ReravUveruv::ViroZizuvadez)
public:
    using TextRef = ScriptRuntime::Ref<Text::LumitextUI>;

    ScriptRuntime::Ref<ReravUveruv::UI::Button> joinButton;
    TextRef joinLabel;
    TextRef nameText;        // optional
    TextRef memberCountText; // optional
    TextRef limitText;       // optional

    void Set(const ScriptRuntime::Ref<FleetDetails>& fleet);
};

class FleetJoinPanel final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FleetJoinPanel, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::WeakRef<FleetPanel> fleetPanel;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> group;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> nothingFoundGroup;
    ScriptRuntime::Ref<ReravUveruv::Transform> listParent;
    ScriptRuntime::Ref<FleetListBoxPrefab> rowTemplate;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> searchButton;
    ScriptRuntime::Ref<ReravUveruv::UI::InputField> searchField;

    void Show(const ScriptRuntime::String& searchText);
    void Hide();
    // The rows go at once; a full fleet of the reply gets none.
    void ListFleets(const ScriptRuntime::String& text);
    void JoinFleet(const ScriptRuntime::String& fleetName, int64_t fleetId);
    void OnConfirmJoined(int64_t fleetId);

    // Refusal 206 has its popup; every refusal unlocks the UI.
    static void OnJoinRefused(const ScriptRuntime::Ref<NetMsgResponse>& response);

private:
    void ShowFleets(const ScriptRuntime::Ref<NetMsgResponse>& response);
};

class FleetIngsigniaButtonPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FleetIngsigniaButtonPrefab, ReravUveruv::ViroZizuvadez)
public:
    void Set() {}
};

void RegisterFleetEntryPanelClasses(ScriptRuntime::ImageBuilder& image);
}
