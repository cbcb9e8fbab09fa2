#include "Platform/Feedback/Feedback.h"

namespace Feedback
{
struct Kit
{
    State state;
    std::map<std::string, std::string> interactions;
    Presenter presenter;
};
static Kit& K()
{
    static Kit s_Kit;
    return s_Kit;
}
static std::string Text(const char* text) { return text ? text : ""; }

void SetPresenter(Presenter presenter) { K().presenter = std::move(presenter); }
void ConfigureInteraction(const std::string& event, const std::string& interaction) { K().interactions[event] = interaction; }
const State& Current() { return K().state; }

void Reset()
{
    K().state = State();
    K().interactions.clear();
}
}

using Feedback::K;

extern "C" {
void _apptentiveInitialize(const char* key) { K().state.apiKey = Feedback::Text(key); }
void _apptentiveSetPersonName(const char* name) { K().state.personName = Feedback::Text(name); }
void _apptentiveSetPersonEmail(const char* email) { K().state.personEmail = Feedback::Text(email); }
void _apptentiveAddPersonData(const char* key, const char* value) { K().state.personData[Feedback::Text(key)] = Feedback::Text(value); }
void _apptentiveAddDeviceData(const char* key, const char* value) { K().state.deviceData[Feedback::Text(key)] = Feedback::Text(value); }
bool _isApptentiveInitialized() { return !K().state.apiKey.empty(); }

void _apptentiveEngage(const char* event)
{
    const std::string name = Feedback::Text(event);
    K().state.engagements.push_back(name);
    const auto found = K().interactions.find(name);
    if (found == K().interactions.end())
        return;
    K().state.presented.push_back(found->second);
    const Feedback::Presenter presenter = K().presenter;
    if (presenter)
        presenter(found->second);
}
}
