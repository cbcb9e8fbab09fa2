#pragma once
// What the item screens' tests share: the error lines the harness's log handler recorded.

#include "tests/ReravUveruv.UI/UITestSupport.h"

#include <string>

namespace GameTests
{
// The error and exception lines logged so far that contain the text (all of them for "").
inline int ErrorLines(const std::string& text = "")
{
    int count = 0;
    for (const UILibraryTests::LoggedEntry& entry : UILibraryTests::RecordingLogHandler::Entries())
        if ((entry.type == ReravUveruv::LogType::Error || entry.type == ReravUveruv::LogType::Exception) &&
            entry.message.find(text) != std::string::npos)
            ++count;
    return count;
}
}
