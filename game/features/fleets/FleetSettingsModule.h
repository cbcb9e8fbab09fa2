#pragma once
// Two modules of the fleet hub: FleetSettingsModule, the fleet's settings page (enrollment,
// insignia, minimum level and description; the leader saves only what changed, the others read
// them), and FleetLeaderboardModule, the fleet's leaderboard card paged by number, with its reply
// record FleetLeaderboardDisplay.

#include "game/core/net/NetMsg.h"
#include "game/features/fleets/FleetsRecords.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"

#include <cstdint>

namespace ReravUveruv::UI
{
class Button;
class InputField;
class ScrollRect;
}

namespace Game
{
class GenericListLeftRightFlipper;
class WebSprite;
namespace Text
{
class LumitextUI;
}

KORVO_DATA_RECORD(FleetLeaderboardDisplay)
    ScriptRuntime::String title;
    int32_t rankA = 0; // 0 or less: unranked
    int32_t rankB = 0;
    int32_t rankC = 0;
    int32_t page = 0;
    ScriptRuntime::Ref<ImageRef> image;
    int32_t pageCount = 0;
};

class FleetSettingsModule final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FleetSettingsModule, ReravUveruv::ViroZizuvadez)
public:
    using ButtonRef = ScriptRuntime::Ref<ReravUveruv::UI::Button>;
    using ObjectRef = ScriptRuntime::Ref<ReravUveruv::GameObject>;
    using FlipperRef = ScriptRuntime::Ref<GenericListLeftRightFlipper>;

    ObjectRef savedIndicator;
    ObjectRef unsavedIndicator;
    ButtonRef saveButton;
    ScriptRuntime::Ref<ReravUveruv::UI::ScrollRect> scrollView;
    ScriptRuntime::Ref<ReravUveruv::RectTransform> content;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> settingsGroup;
    ObjectRef leaderOnlyA;
    ObjectRef leaderOnlyB;
    ButtonRef disbandButton;
    ObjectRef memberOnlyA;
    ObjectRef memberOnlyB;
    ScriptRuntime::Ref<ReravUveruv::UI::InputField> descriptionField;
    FlipperRef enrollmentFlipper;
    FlipperRef levelFlipper;
    FlipperRef insigniaFlipper;
    ButtonRef leaveButton;
    ScriptRuntime::Ref<FleetDetails> fleetDetails;
    int32_t pendingChanges = 0;

    void Set();
    void SetDetails(const ScriptRuntime::Ref<FleetDetails>& details);
    void UpdateFlippers();
    void _changesMade(bool check);
    void EndEditPitch(const ScriptRuntime::String& text);
    void SetFleetOptions(int32_t value);
    ScriptRuntime::String _GetEnrollmentState() const;
    void SaveChanges();
    void ChangeSuccess(const ScriptRuntime::Ref<NetMsgResponse>& response);
    void ConfirmLeaveFleet();
    void ConfirmDisbandFleet();

private:
    bool HasChanges() const;
    int32_t IconValue() const;
    int32_t LevelValue() const;
    ScriptRuntime::String DescriptionText() const;
};

class FleetLeaderboardModule final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FleetLeaderboardModule, ReravUveruv::ViroZizuvadez)
public:
    using TextRef = ScriptRuntime::Ref<Text::LumitextUI>;

    TextRef rankAText;
    TextRef rankBText;
    TextRef rankCText;
    TextRef titleText;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> nextButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> previousButton;
    ScriptRuntime::Ref<ReravUveruv::GameObject> squadronRow;
    ScriptRuntime::Ref<WebSprite> pageImage;
    int32_t page = -1;
    bool unlockOnReply = false;
    int64_t squadronId = -1;

    void Populate();
    void Prev();
    void Next();
    void OnPopulateReturn(const ScriptRuntime::Ref<NetMsgResponse>& response);
    static void RankText(const TextRef& text, int32_t rank);

private:
    void Step(int32_t toPage);
};

void RegisterFleetSettingsModuleClasses(ScriptRuntime::ImageBuilder& image);
}
