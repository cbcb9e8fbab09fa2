#pragma once
// The in-app feedback service, a layer of our own: the API key (the service counts as started
// while the key is present and not empty), the person's name and e-mail address, custom person
// and device data, and engagements, recorded in order. An event configured with an interaction
// (a survey, a rating prompt) presents it through the presenter the shell installs, over the
// root view controller. Main thread only; links nothing of the engine.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Feedback
{
// Presents the interaction's view controller; installed by the shell.
using Presenter = std::function<void(const std::string& interaction)>;
void SetPresenter(Presenter presenter);

// An engagement of this event presents the interaction (the service's operators attach them).
void ConfigureInteraction(const std::string& event, const std::string& interaction);

struct State
{
    std::string apiKey, personName, personEmail;
    std::map<std::string, std::string> personData, deviceData;
    std::vector<std::string> engagements;
    std::vector<std::string> presented; // interactions, in order
};
const State& Current();
void Reset();
}

// The native entries the script side calls; a null text is the empty text.
extern "C" {
void _apptentiveInitialize(const char* key);
void _apptentiveSetPersonName(const char* name);
void _apptentiveSetPersonEmail(const char* email);
void _apptentiveAddPersonData(const char* key, const char* value);
void _apptentiveAddDeviceData(const char* key, const char* value);
bool _isApptentiveInitialized();
void _apptentiveEngage(const char* event);
}
