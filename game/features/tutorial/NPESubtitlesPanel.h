#pragma once
// The subtitle under a scene animation, the tutorial's or an animation quest's. In the tutorial's
// core library, so the quests below the tutorial's own screens can show it.

#include "game/ui/framework/UIPanel.h"

namespace Game
{
namespace Text
{
class LumitextUI;
}

class NPESubtitlesPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(NPESubtitlesPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 4;
    ScriptRuntime::Ref<Text::LumitextUI> subtitleText;
    int32_t get_Layer() override { return kLayer; }
};
} // namespace Game
