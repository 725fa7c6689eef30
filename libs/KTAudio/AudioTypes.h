#pragma once

namespace KTAudio {

/// What a sound is for. Each category has a volume of its own; only Effects and Voice carry sound.
enum class Category : int {
    Effects = 0,
    Spare1 = 1,
    Spare2 = 2,
    Spare3 = 3,
    Voice = 4,
};
inline constexpr int kCategoryCount = 5;

inline constexpr int VolumeMin = 0;
inline constexpr int VolumeMax = 100;

/// param1: the Category whose volume was set, changed or not.
inline constexpr int EVENT_CATEGORY_VOLUME_CHANGED = 6000;
/// A new voice is ready to speak.
inline constexpr int EVENT_VOICE_CHANGED = 6001;

/// Names one playback or utterance: a channel in the high byte and that channel's sequence number below it.
using PlayContext = unsigned int;
/// Nothing was started.
inline constexpr PlayContext kNoPlayContext = 0;
inline constexpr int kPlayContextSequenceBits = 24;

constexpr unsigned int playContextChannelId(PlayContext context) {
    return context >> kPlayContextSequenceBits;
}

constexpr unsigned int playContextSequenceId(PlayContext context) {
    return context & ((1U << kPlayContextSequenceBits) - 1);
}

constexpr PlayContext makePlayContext(unsigned int channelId, unsigned int sequence) {
    return channelId << kPlayContextSequenceBits | playContextSequenceId(sequence);
}

/// The sequence number after `sequence`; never 0, which on the first channel would mean that nothing plays.
constexpr unsigned int nextPlaySequence(unsigned int sequence) {
    return playContextSequenceId(sequence + 1) == 0 ? 1 : sequence + 1;
}

/// Hears the end of what it started. Before it dies it calls AudioManager::stop() with itself.
class PlayDelegate {
public:
    /// Called once for every playback that started, on the main thread: never inside the play() that started it, but
    /// inside stop() when it is stopped.
    virtual void onFinishedPlaying(PlayContext context) = 0;

protected:
    ~PlayDelegate() = default;
};

} // namespace KTAudio
