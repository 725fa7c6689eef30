#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace KTPlatform {

/// The desktop's music player, reached over MPRIS. Without one nothing plays, commands do nothing and the volume is
/// full. Use on the main thread.
class MusicPlayer {
public:
    struct Track {
        std::string artist;
        std::string title;
        std::string artworkPath; ///< A local image file, or empty.
        double durationSeconds = 0;

        bool operator==(const Track&) const = default;
    };

    struct Status {
        bool isPlaying = false;
        bool shuffles = false;
        bool repeatsAll = false;
        std::optional<Track> track;
        double elapsedSeconds = 0;
        float volume = 1; ///< 0 to 1.
    };

    struct Playlist {
        std::string identifier;
        std::string name;
    };

    /// Reports for as long as it is held.
    using Observation = std::shared_ptr<void>;

    /// The real player, unless another was put in its place.
    static MusicPlayer& current();
    /// Null puts the real player back.
    static void setCurrent(MusicPlayer* player);

    virtual ~MusicPlayer() = default;

    /// Read afresh on each call.
    virtual Status status() = 0;
    /// `onChange` is called from the run loop after the track, the playback state or the volume has changed.
    virtual Observation observe(std::function<void()> onChange) = 0;

    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void skipToNext() = 0;
    virtual void skipToPrevious() = 0;
    virtual void skipToBeginning() = 0;
    virtual void setShuffles(bool shuffles) = 0;
    virtual void setRepeatsAll(bool repeatsAll) = 0;
    virtual void setVolume(float volume) = 0;

    /// Empty when the player offers none.
    virtual std::vector<Playlist> playlists() = 0;
    virtual void playPlaylist(const Playlist& playlist) = 0;
};

} // namespace KTPlatform
