#pragma once

#include "KTCore/file/File.h"

#include <string>
#include <string_view>

namespace KTCore {

/// Replaces a file so that a crash or a full disk leaves the old content or the new, never a mixture.
///
/// The bytes go to a hidden file beside the target; commit() syncs it and renames it over the target, which only its
/// owner may then read and write. Without a
/// commit, or after any failed write, the target stays as it was.
class AtomicFile : public Stream {
public:
    AtomicFile() = default;
    ~AtomicFile() override;

    /// The target's folder must exist. Returns 0 or the file layer's error.
    int open(File::Root root, const char* path);
    int open(const Path& path);
    /// Returns 0 when the target now holds everything that was written.
    int commit();
    /// Drops what was written.
    void discard();

    /// Opens, writes and commits.
    static int replace(const Path& path, std::string_view contents);
    /// Deletes what killed processes left half written, directly in that folder. Nobody may be writing there.
    static void removeAbandoned(const std::string& folder);

    /// The target's full path.
    const char* getName() const override { return m_targetPath.c_str(); }
    int getSize() const override { return m_aside.getSize(); }
    int getPosition() const override { return m_aside.getPosition(); }
    int seekBegin(int offset) override { return m_aside.seekBegin(offset); }
    int seekCurrent(int offset) override { return m_aside.seekCurrent(offset); }
    int seekEnd(int offset) override { return m_aside.seekEnd(offset); }
    int read(void* buffer, unsigned int count) override { return m_aside.read(buffer, count); }
    int write(const void* buffer, unsigned int count) override;
    bool truncate() override;

private:
    File m_aside;
    std::string m_targetPath;
    bool m_writeFailed = false;
};

} // namespace KTCore
