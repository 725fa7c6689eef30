#pragma once

#include "KTCore/string/String.h"

namespace KTNav {

/// The installation's identity with the Inrix service: registers the device once, keeps its identifiers in a file,
/// and holds the token and the addresses that every other request needs. Safe on any thread; each call may block
/// while another thread talks to the service.
class InrixTokenService {
public:
    InrixTokenService() = delete;

    /// Makes sure that a valid token is held, registering first when the service does not know the device.
    /// Fails with the network's code, ERROR_XML_PARSE, or ERROR_HTTP_FAILURE after a refusal; the next call tries
    /// again.
    static int fetchToken();

    /// Empty until known.
    static KTCore::String getToken();
    static KTCore::String getMobileURL();
    static KTCore::String getTTSURL();

    /// Made and saved on first use.
    static KTCore::String getHardwareID();

    /// Forgets what is held in memory, as at a new launch. The file stays.
    static void reset();

    /// The signature that the service checks: SHA-1 of the text in lower case, in hexadecimal.
    static KTCore::String stringToSHA1(KTCore::String text);
};

} // namespace KTNav
