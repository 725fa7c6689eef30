#pragma once

#include "KTNav/Context.h"
#include "KTNav/providers/dds/DDSMessage.h"

namespace KTNav {

/// A keyword message that travels as XML over HTTP.
class DDSXMLMessage : public DDSMessage {
public:
    /// Sends all requests in one exchange and blocks until they hold their answers. A request that the reply leaves
    /// out has no output groups. Fails with the network's code, ERROR_HTTP_FAILURE or ERROR_XML_PARSE.
    int send(Context::Type type);
};

} // namespace KTNav
