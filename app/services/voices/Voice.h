#pragma once

#include "KTCore/config/Config.h"
#include "KTCore/object/ObjectRef.h"

#include <memory>
#include <string>
#include <vector>

/// A voice that can speak: the standard one, or one that is installed. Each reload of the list makes new objects, so
/// compare voices by identifier.
struct Voice {
    std::string name;
    /// Also the name of its folder.
    std::string identifier;
    /// Below the home; empty for the standard voice.
    std::string configPath;
    std::string version;
    KTCore::ObjectRef<KTCore::Config> config;
};

using VoicePtr = std::shared_ptr<const Voice>;
using VoiceList = std::vector<VoicePtr>;
