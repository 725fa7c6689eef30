#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace Services {

/// What was made of an extract, kept in a folder so that the next start on the same extract need not make it again.
/// It is one file of named sections, each with a version and a checksum of its own. A file that is cut short, of
/// another format, or made from an extract of another size, time or digest is not used at all, and is replaced at
/// `save`; a section whose bytes are damaged is not used, and is left out at `save`.
class PreparedData {
public:
    /// Keeps nothing when `folder` is empty.
    PreparedData(const std::filesystem::path& extract, const std::filesystem::path& folder);
    ~PreparedData();
    PreparedData(const PreparedData&) = delete;
    PreparedData& operator=(const PreparedData&) = delete;

    bool isKept() const { return !m_file.empty(); }
    /// Empty when nothing is kept.
    const std::filesystem::path& file() const { return m_file; }
    /// The bytes of a section kept with this version, valid until `save`. The first asking reads them through for
    /// their checksum; nothing when it does not match.
    std::optional<std::string_view> section(const std::string& name, uint32_t version) const;
    /// The same bytes before their checksum is read, for a reader that checks what it takes of them by itself: of a
    /// section of gigabytes, what must be checked at once may be a small part. `section` still says whether the rest
    /// may be trusted.
    std::optional<std::string_view> uncheckedSection(const std::string& name, uint32_t version) const;
    /// Whether `section` would answer at once, without reading the bytes through for their checksum.
    bool isChecked(const std::string& name) const;
    /// What keeps these bytes of a section where they lie for as long as it is held, even past `save` and the end of
    /// this; nothing for bytes that do not lie in the kept file, such as those of a section put since.
    std::shared_ptr<const void> holderOf(std::string_view bytes) const;
    /// Says that these bytes of a section will not be wanted again soon, so that they need not stay in memory.
    void letGo(std::string_view bytes) const;
    /// Adds or replaces a section, written at the next `save`.
    void put(const std::string& name, uint32_t version, std::string bytes);
    /// Writes the file anew, all at once and readable by its owner alone. Throws std::runtime_error when that fails,
    /// or when the extract has changed since this was made.
    void save();
    /// Writes the file anew with one more section, whose bytes `write` hands over a piece at a time, so that they
    /// need never all be in memory.
    using Writing = std::function<void(const std::function<void(std::string_view)>& write)>;
    void save(const std::string& name, uint32_t version, const Writing& write);

private:
    struct Section {
        uint32_t version = 0;
        uint32_t checksum = 0;
        std::string_view bytes;
        /// Whether the bytes match their checksum; not yet known when empty.
        mutable std::optional<bool> isWhole;
    };

    const std::string& identity();
    void open();
    void close();
    void removeUnfinished() const;
    uint32_t checksumOfMapped(std::string_view bytes) const;
    /// Whether these bytes lie in the kept file as it is mapped now.
    bool isMapped(std::string_view bytes) const;
    bool isWhole(const Section& section) const;

    std::filesystem::path m_extract;
    std::filesystem::path m_file;
    /// The extract's size and time when this was made, before the extract was read.
    std::string m_sizeAndTime;
    /// The extract's size, time and digest, as the file's header gives them; worked out when first needed.
    std::string m_identity;
    void* m_mapping = nullptr;
    std::shared_ptr<void> m_keptMapping;
    size_t m_mappedBytes = 0;
    std::map<std::string, Section> m_sections;
    /// Over the checks of sections, which a start may ask for on several threads.
    mutable std::mutex m_checking;
    std::map<std::string, std::pair<uint32_t, std::string>> m_added;
};

} // namespace Services
