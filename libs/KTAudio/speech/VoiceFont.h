#pragma once

#include "KTCore/string/String.h"
#include "KTPlatform/audio/SpeechSynthesiser.h"

#include <optional>

namespace KTAudio {

/// Finds the synthesiser's voice that a voice configuration names as its font; the rate is left to the caller.
///
/// A font is a file "<name>.voice" in a "Voices" folder, or in a folder directly inside one. Those folders are, in this
/// order, the installed voices', the caches' and the bundle's. The file is a configuration:
///
///     [font]
///     voice=en-gb+f3
///     pitch=60
///
/// A name without such a file may be one of the synthesiser's own voices.
std::optional<KTPlatform::SpeechSynthesiser::Voice> findVoiceFont(const KTCore::String& name);

} // namespace KTAudio
