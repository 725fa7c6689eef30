#pragma once

#include "KTAudio/AudioTypes.h"
#include "KTCore/math/Fixed.h"
#include "KTCore/string/String.h"

namespace KTCore {
class AssetManager;
class Config;
} // namespace KTCore

namespace KTAudio {

class Shader;
class Sound;

/// The configuration value that names the archive folder of the sounds.
inline constexpr const char* AudioConfigGroup = "Audio";
inline constexpr const char* AudioConfigSoundPath = "SoundPath";

/// Plays sounds on four mixing channels and speaks with the current voice. Main thread only.
///
/// Every play() returns kNoPlayContext when nothing started, and then tells its delegate nothing; otherwise the
/// delegate hears the end exactly once. Without a sound device everything goes on silently, in real time. Before
/// initialize() and after shutdown() nothing plays and there is no voice.
class AudioManager {
public:
    /// The configuration may be null. The engine starts active, with every volume at its maximum and no voice.
    static int initialize(KTCore::Config* config);
    /// Whatever still plays is stopped, and its delegate told.
    static int shutdown();
    static bool isInitialized();

    /// Where sounds are loaded and cached; null when the engine does not exist.
    static KTCore::AssetManager* assets();

    static void activate();
    /// Stops all sounds and silences the voice; nothing starts until activate().
    static void deactivate();

    /// Nothing starts when all channels are busy or the resulting volume is 0. `parameter` has no effect.
    static PlayContext play(Category category, Sound* sound, int volume = VolumeMax, ktFixed parameter = KTXC_ONE,
                            bool loop = false, PlayDelegate* delegate = nullptr);
    static PlayContext play(Category category, Shader* playlist, int volume = VolumeMax, ktFixed parameter = KTXC_ONE,
                            bool loop = false, PlayDelegate* delegate = nullptr);
    /// Speaks an id or a template of the voice's phrase table, after ending the utterance in progress.
    /// `volume` has no effect: speech follows the volume of Category::Voice.
    static PlayContext play(const char* text, int volume = VolumeMax, PlayDelegate* delegate = nullptr);

    /// ERROR_STALE_PLAY_CONTEXT for a sound that has already ended; an old utterance is ignored.
    static int stop(PlayContext context);
    /// Stops the utterance and every sound that would report to this delegate.
    static int stop(PlayDelegate* delegate);

    /// Takes effect at once, and broadcasts EVENT_CATEGORY_VOLUME_CHANGED.
    static void setCategoryVolume(Category category, int volume);
    static int getCategoryVolume(Category category);

    /// Changes to the voice that the configuration describes, at once or when the current utterance has ended.
    /// A voice that cannot be set up leaves none, and gives an error.
    static int queueVoice(KTCore::Config* voice);
    /// Whether the current voice can speak the text.
    static bool canPlay(const char* text);
    /// The name as the current voice would say it; empty when there is no voice or it cannot say the name.
    static KTCore::String translateStreetName(const char* name);
};

} // namespace KTAudio
