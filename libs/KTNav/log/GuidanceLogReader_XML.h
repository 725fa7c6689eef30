#pragma once

#include "KTNav/log/GuidanceLogReader.h"

namespace KTNav {

/// Reads the guidance logs that early versions wrote as XML.
class GuidanceLogReader_XML : public GuidanceLogReader {
public:
    explicit GuidanceLogReader_XML(KTCore::Stream* stream) : GuidanceLogReader(stream) {}

    int read(Delegate* delegate) override;
};

} // namespace KTNav
