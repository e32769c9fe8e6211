#pragma once

#include "settings/MirvelLLMSettings.h"

#include <map>
#include <string>

namespace mirvel {

using EnvironmentVariables = std::map<std::string, std::string>;

// The variables of this process. The seeding variables are taken out of its environment on the
// way, so that a key handed over in MIRVEL_API_KEY reaches no program that Mirvel starts (the
// desktop's settings, a file manager): whichever reader comes first gets them. The key's value is
// also blanked in the environment block the process started with, which every program of the user
// could otherwise still read from /proc.
EnvironmentVariables takeProcessEnvironment();

// Settings built from MIRVEL_ENDPOINT, MIRVEL_API_KEY, MIRVEL_MODEL and MIRVEL_ORGANIZATION, so
// that a provider can be configured before the settings window is ever opened. The endpoint's
// host decides the provider; without an endpoint a key alone selects OpenAI; with neither the
// default value comes back.
MirvelLLMSettings seededLLMSettings(const EnvironmentVariables& environment);

// Turns a selection of the `local` kind into the same endpoint selected as `api`.
MirvelLLMSettings normalizedLLMSettings(MirvelLLMSettings settings);

}  // namespace mirvel
