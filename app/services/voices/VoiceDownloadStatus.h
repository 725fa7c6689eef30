#pragma once

/// Each change is announced by EVENT_VOICE_DOWNLOAD_STATUS_CHANGED.
enum class VoiceDownloadStatus : int {
    Idle = 0,
    Downloading = 1,
    /// The archive has arrived and is being installed.
    Downloaded = 2,
    Installed = 3,
    /// Or interrupted. The voice is still in the queue.
    Failed = 4,
};
