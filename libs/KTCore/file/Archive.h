#pragma once

#include "KTCore/stream/Stream.h"

namespace KTCore {

/// A source of read-only content, looked up by relative name.
class Archive : public Object {
public:
    /// A new stream with one reference for the caller, or null when the archive has no such file.
    virtual Stream* openFileStream(const char* name) = 0;
    virtual bool doesFileExist(const char* name) const = 0;
    virtual int getVersion() const = 0;
};

} // namespace KTCore
