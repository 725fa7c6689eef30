#include "KTAudio/Mixer.h"

#include "KTAudio/Shader.h"
#include "KTCore/Errors.h"
#include "KTCore/math/Math.h"

#include <utility>

namespace KTAudio {

Mixer::Mixer() {
    m_categoryVolumes.fill(VolumeMax);
    for (Channel& channel : m_channels) {
        m_idleChannels.push_back(&channel);
    }
}

PlayContext Mixer::play(const Shader& playlist, const Request& request) {
    const OutputChannel::Sounds& sounds = playlist.getSounds();
    if (sounds.empty()) {
        return kNoPlayContext;
    }
    if (playlist.getSoundSelector() == Shader::SoundSelector::Sequence) {
        return play(sounds, request);
    }
    return play({sounds[KTCore::Math::Integer::random(0, playlist.getSoundCount() - 1)]}, request);
}

PlayContext Mixer::play(const OutputChannel::Sounds& sounds, const Request& request) {
    if (m_idleChannels.empty() || calculateChannelVolume(request) <= 0) {
        return kNoPlayContext;
    }
    Channel& channel = *m_idleChannels.front();
    channel.request = request;
    if (request.category == Category::Voice) {
        channel.output.preparePrompt();
    }
    int result = start(channel, sounds, request.loop);
    const bool playsOneByOne = result == KTCore::ERROR_NOT_SUPPORTED;
    if (playsOneByOne) {
        result = start(channel, {sounds.front()}, false);
    }
    if (result != KTCore::ERROR_NONE) {
        return kNoPlayContext;
    }

    m_idleChannels.pop_front();
    channel.sequence = playsOneByOne ? sounds : OutputChannel::Sounds();
    channel.soundIndex = 0;
    channel.sequenceNumber = nextPlaySequence(channel.sequenceNumber);
    channel.context = makePlayContext(&channel - m_channels.data(), channel.sequenceNumber);
    return channel.context;
}

bool Mixer::stop(PlayContext context) {
    const unsigned int index = playContextChannelId(context);
    if (context == kNoPlayContext || index >= kChannelCount || m_channels[index].context != context) {
        return false;
    }
    m_channels[index].sequence.clear();
    m_channels[index].output.stop();
    return true;
}

std::vector<PlayContext> Mixer::contextsOf(std::optional<PlayDelegate*> delegate) const {
    std::vector<PlayContext> contexts;
    for (const Channel& channel : m_channels) {
        if (channel.context != kNoPlayContext && (!delegate || channel.request.delegate == *delegate)) {
            contexts.push_back(channel.context);
        }
    }
    return contexts;
}

void Mixer::setCategoryVolume(Category category, int volume) {
    m_categoryVolumes.at(static_cast<int>(category)) = volume;
    for (Channel& channel : m_channels) {
        if (channel.request.category == category) {
            channel.output.setVolume(calculateChannelVolume(channel.request));
        }
    }
}

int Mixer::calculateChannelVolume(const Request& request) const {
    return static_cast<int>(int64_t{request.volume} * getCategoryVolume(request.category) / VolumeMax);
}

int Mixer::start(Channel& channel, const OutputChannel::Sounds& sounds, bool loop) {
    return channel.output.play(sounds, calculateChannelVolume(channel.request), loop,
                               [this, &channel] { channelFinished(channel); });
}

bool Mixer::startNextSound(Channel& channel) {
    ++channel.soundIndex;
    if (channel.request.loop && channel.soundIndex >= channel.sequence.size()) {
        channel.soundIndex = 0;
    }
    return channel.soundIndex < channel.sequence.size() &&
           start(channel, {channel.sequence[channel.soundIndex]}, false) == KTCore::ERROR_NONE;
}

void Mixer::channelFinished(Channel& channel) {
    if (startNextSound(channel)) {
        return;
    }
    const PlayContext context = std::exchange(channel.context, kNoPlayContext);
    channel.sequence.clear();
    m_idleChannels.push_back(&channel);
    if (PlayDelegate* delegate = std::exchange(channel.request.delegate, nullptr)) {
        delegate->onFinishedPlaying(context);
    }
}

} // namespace KTAudio
