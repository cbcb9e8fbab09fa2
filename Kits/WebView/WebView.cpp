#include "Kits/WebView/WebView.h"

#include <cstdio>

namespace WebView
{
void Browser::Navigate(ScriptRuntime::String address) { url = address; }

void Browser::RaisePageLoad(ScriptRuntime::String data)
{
    // Copied: a handler may change the event while it runs.
    const PageLoadHandler handlers = onPageLoad;
    if (handlers)
        handlers(data);
}

ScriptRuntime::String Browser::PageLoadData(const std::string& address)
{
    std::string text = std::string("{\"") + kAddressMember + "\":\"";
    for (const char c : address)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            text += {'\\', c};
        else if (byte < 0x20)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", byte);
            text += escaped;
        }
        else
            text += c;
    }
    return ScriptRuntime::String(text + "\"}");
}

void RegisterWebViewClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Browser>("", "Browser").Field("url", &Browser::url);
}
}
