#pragma once

#include "KTCore/file/File.h"
#include "KTPlatform/Http.h"

#include <string>
#include <string_view>

namespace KTNetwork {

/// A download's files beside its destination: ".part" holds the bytes so far, and ".meta" the headers
/// that tell which file they belong to. At every moment the two agree, so a kill loses nothing.
class PartialFile {
public:
    explicit PartialFile(std::string destination);

    /// Opens ".part", creating it when it is missing.
    bool open();
    /// Keeps the bytes when they are of the file that the headers describe and no more than its size;
    /// otherwise starts afresh.
    bool adopt(const KTPlatform::Http::Headers& headers, int totalBytes);
    int size() const { return m_part.getSize(); }
    /// Drops the bytes from the offset on. False for an offset beyond those held.
    bool continueAt(int offset);
    bool append(std::string_view bytes) { return m_part.writeBytes(bytes); }
    void close() { m_part.close(); }
    /// Deletes the bytes.
    void discard();
    /// Moves the bytes over the destination. On failure every file stays as it was.
    bool commit();

private:
    std::string m_destination;
    std::string m_partPath;
    std::string m_metaPath;
    KTCore::File m_part;
};

} // namespace KTNetwork
