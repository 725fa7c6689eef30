#pragma once

#include "KTAudio/driver/OutputChannel.h"
#include "KTCore/file/Path.h"

namespace KTAudio {

/// A short sound of the user interface, such as a button's click. It takes none of the engine's channels and plays at
/// its own level, whether or not the engine is active. The file is read when the sound is first asked for, so that
/// one which is never played costs a start nothing. Main thread only.
class SystemSound {
public:
    explicit SystemSound(const KTCore::Path& file);

    /// False when the file is missing or damaged; play() then does nothing.
    bool isLoaded();
    /// Starts from the beginning, also when it is still playing.
    void play();

private:
    KTCore::Path m_file;
    bool m_read = false;
    KTCore::ObjectRef<Sound> m_sound;
    OutputChannel m_channel;
};

} // namespace KTAudio
