#pragma once

#include "KTAudio/AudioTypes.h"
#include "KTAudio/driver/OutputChannel.h"

#include <array>
#include <deque>
#include <optional>
#include <vector>

namespace KTAudio {

class Shader;

/// The audio engine's mixing channels and category volumes. AudioManager describes what callers can rely on.
class Mixer {
public:
    static constexpr unsigned int kChannelCount = 4;

    struct Request {
        Category category = Category::Effects;
        int volume = VolumeMax;
        bool loop = false;
        PlayDelegate* delegate = nullptr;
    };

    Mixer();

    /// Plays the sounds in order on the channel that has been idle longest.
    PlayContext play(const OutputChannel::Sounds& sounds, const Request& request);
    PlayContext play(const Shader& playlist, const Request& request);

    /// False when that playback has already ended.
    bool stop(PlayContext context);
    /// What is playing now for this delegate, or for any when none is given.
    std::vector<PlayContext> contextsOf(std::optional<PlayDelegate*> delegate = std::nullopt) const;

    void setCategoryVolume(Category category, int volume);
    int getCategoryVolume(Category category) const { return m_categoryVolumes.at(static_cast<int>(category)); }

private:
    struct Channel {
        OutputChannel output;
        Request request;
        /// Only while sounds of different formats are played one by one.
        OutputChannel::Sounds sequence;
        size_t soundIndex = 0;
        unsigned int sequenceNumber = 0;
        PlayContext context = kNoPlayContext;
    };

    int calculateChannelVolume(const Request& request) const;
    int start(Channel& channel, const OutputChannel::Sounds& sounds, bool loop);
    bool startNextSound(Channel& channel);
    void channelFinished(Channel& channel);

    std::array<Channel, kChannelCount> m_channels;
    std::deque<Channel*> m_idleChannels;
    std::array<int, kCategoryCount> m_categoryVolumes{};
};

} // namespace KTAudio
