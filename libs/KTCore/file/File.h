#pragma once

#include "KTCore/containers/ArrayList.h"
#include "KTCore/file/Path.h"
#include "KTCore/stream/Stream.h"
#include "KTCore/system/DateTime.h"

#include <optional>
#include <string>

namespace KTCore {

/// A stream over one open file, and the operations on files and folders below the storage roots.
///
/// Results are codes of KTCore/Errors.h, 0 for success; nothing is logged. The static operations may be called from
/// any thread. To replace a file that must survive a crash, use AtomicFile.
class File : public Stream {
public:
    using Root = StorageRoot;

    enum OpenFlag : unsigned char {
        Read = 1,
        Write = 2,
        Append = 4, ///< Start at the end.
        Truncate = 8,
        Create = 16,
    };

    enum AttributeMask : unsigned char {
        AttributeTime = 1,
        AttributeSize = 2,
    };

    struct Attributes {
        DateTime time; ///< Of the last modification.
        int size = 0;
    };

    File() = default;
    ~File() override;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    /// On a high-resolution screen, reading a .png, .jpg or .xml file prefers its "@2x" twin.
    int open(Root root, const char* path, unsigned char flags);
    int openRead(Root root, const char* path);
    int openRead(const Path& path);
    /// Creates or empties the file, but creates no folder.
    int openWrite(Root root, const char* path);
    int openWrite(const Path& path);
    void close();
    bool isOpen() const { return m_descriptor != kClosed; }
    /// Whether the last open found and took the "@2x" twin.
    bool isHighResolutionTwin() const { return m_isHighResolutionTwin; }
    /// Waits until what was written is on the disk.
    bool sync();

    /// The full path that was asked for, never the twin's; empty after a failed open.
    const char* getName() const override { return m_name.c_str(); }
    int getSize() const override;
    int getPosition() const override;
    int seekBegin(int offset) override;
    int seekCurrent(int offset) override;
    int seekEnd(int offset) override;
    int read(void* buffer, unsigned int count) override;
    int write(const void* buffer, unsigned int count) override;
    bool truncate() override;

    /// The full path on this machine. Below a root, a path with a ".." component names nothing: the result is empty,
    /// and every operation on it fails.
    static String buildPath(Root root, const char* path);
    static String buildPath(const Path& path);
    /// Creates every missing level; a folder that exists is a success.
    static int createDirectory(Root root, const char* path);
    static int createDirectory(const Path& path);
    /// Deletes a file, never a folder.
    static int unlink(Root root, const char* path);
    /// Whether a file or a folder has that name.
    static bool doesExist(Root root, const char* path);
    static bool doesExist(const Path& path);
    /// Appends the name of every entry but "." and "..", in no particular order.
    static int getDirectoryContents(Root root, const char* path, ArrayList<String, 16>& names);
    /// Sets the file's times to now; does not create it.
    static int touch(Root root, const char* path);
    /// Fills only the fields that the mask asks for.
    static int getAttributes(Root root, const char* path, unsigned char mask, Attributes& attributes);
    /// Moves a file or folder, replacing a file of the new name.
    static int rename(Root fromRoot, const char* from, Root toRoot, const char* to);
    /// Whether the path, with every link on the disk followed, is its root or lies below it. Missing levels count as
    /// plain folders. Always false for Root::None.
    static bool isInsideRoot(const Path& path);
    /// The whole file, or nothing when it cannot be opened or read.
    static std::optional<std::string> readContents(const Path& path);
    /// The same, and nothing for a file larger than `largest` bytes, which is not read.
    static std::optional<std::string> readContents(const Path& path, size_t largest);

private:
    static constexpr int kClosed = -1;

    String m_name;
    int m_descriptor = kClosed;
    bool m_isHighResolutionTwin = false;
};

} // namespace KTCore
