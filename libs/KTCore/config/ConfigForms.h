#pragma once

#include "KTCore/config/Config.h"

/// The two text forms of a configuration. Readers add to `groups` and log the first error with its line; writers fail
/// when the stream takes no more bytes or the form cannot carry a text.
namespace KTCore::ConfigForms {

bool readXML(Stream& stream, Config::Groups& groups);
bool writeXML(const Config::Groups& groups, Stream& stream);

bool readINI(Stream& stream, Config::Groups& groups);
bool writeINI(const Config::Groups& groups, Stream& stream);

} // namespace KTCore::ConfigForms
