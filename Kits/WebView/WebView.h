#pragma once
// The embedded web browser kit: a component that shows a page and reports each page it loaded.
// This platform has no web view, so navigating only takes the address; whoever plays the view
// (a test) reports loaded pages through RaisePageLoad. The page-load data is a JSON object text
// whose "url" member holds the loaded address. Main thread only.

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

namespace WebView
{
inline constexpr char kAddressMember[] = "url";

class Browser final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(Browser, ReravUveruv::ViroZizuvadez)
public:
    using PageLoadHandler = ScriptRuntime::Delegate<void(ScriptRuntime::String)>;

    // The address last navigated to.
    ScriptRuntime::String url;
    // Raised with the page-load data of each loaded page.
    PageLoadHandler onPageLoad;

    void Navigate(ScriptRuntime::String address);
    // A page finished loading: raises the event with the data as given.
    void RaisePageLoad(ScriptRuntime::String data);
    // The page-load data of an address: {"url":"..."} with the address escaped.
    static ScriptRuntime::String PageLoadData(const std::string& address);
};

void RegisterWebViewClasses(ScriptRuntime::ImageBuilder& image);
}
