#pragma once

#include <cstdint>
#include <string>

/// The account service's permission to download one voice.
struct VoiceDownloadTicket {
    /// The name under which the archive is kept. It comes from outside: check it.
    std::string filename() const { return url.substr(url.rfind('/') + 1); }

    std::string voiceId;
    /// The password of the download.
    std::string token;
    std::string url;
    /// In seconds since 1970.
    std::int64_t expiration = 0;
};
