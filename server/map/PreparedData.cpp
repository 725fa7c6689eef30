#include "server/map/PreparedData.h"

#include "server/base/Digests.h"
#include "server/base/Unfinished.h"

#include <fcntl.h>
#include <nettle/sha2.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <future>
#include <stdexcept>
#include <vector>

namespace Services {
namespace {

/// Changes whenever the layout of the file itself changes; what a section holds has the section's own version.
constexpr std::string_view kMagic = "VELMPREP";
constexpr uint32_t kFormat = 2;
/// Each section's bytes begin at a multiple of this in the file, so that arrays within them can be read where they lie.
constexpr size_t kSectionAlignment = 64;
/// Written as it lies in memory, so that a file of a machine of the other byte order is refused.
constexpr uint32_t kByteOrder = 0x01020304;
constexpr size_t kDigestBytes = SHA256_DIGEST_SIZE;
constexpr size_t kIdentityBytes = 2 * sizeof(uint64_t) + kDigestBytes;
constexpr size_t kReadChunk = 1 << 20;
/// A section is checked by as many threads as it has stretches of this size, up to a few.
constexpr size_t kStretchBytes = 16 << 20;
constexpr size_t kMostStretches = 8;
/// A section of at least this many bytes is checked only once it is asked for, so that a start need not wait for
/// gigabytes to be read through before it can take what it needs first. A smaller one is checked as the file is
/// opened, its stretches (four at most) at once, in about the time of one stretch: some tens of milliseconds. Checked
/// later, a small section's check would only add to the time the routes take to be ready.
constexpr size_t kBytesCheckedWhenAsked = 64 << 20;
constexpr size_t kPathDigestDigits = 16;
/// Of the extract's name in the file's, which leaves room for the place, the suffixes and the temporary's letters
/// within the longest name a folder takes; the place tells apart two extracts whose names begin alike.
constexpr size_t kNameBytes = 200;
/// Of the file while it is written, beside the one that it replaces.
constexpr std::string_view kTemporarySuffix = "XXXXXX";

template <typename T>
void append(std::string& bytes, const T& value) {
    bytes.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

/// Reads forward through the file's bytes; nothing when they end too soon.
class Cursor {
public:
    explicit Cursor(std::string_view bytes) : m_whole(bytes.size()), m_rest(bytes) {}

    std::optional<std::string_view> take(size_t bytes) {
        if (bytes > m_rest.size()) {
            return std::nullopt;
        }
        const std::string_view taken = m_rest.substr(0, bytes);
        m_rest.remove_prefix(bytes);
        return taken;
    }
    template <typename T>
    std::optional<T> number() {
        const std::optional<std::string_view> bytes = take(sizeof(T));
        if (!bytes) {
            return std::nullopt;
        }
        T value{};
        std::memcpy(&value, bytes->data(), sizeof(T));
        return value;
    }
    bool isAtEnd() const { return m_rest.empty(); }
    size_t offset() const { return m_whole - m_rest.size(); }

private:
    size_t m_whole;
    std::string_view m_rest;
};

/// What lies between a section's head, which ends at this offset, and its bytes.
size_t paddingAfter(size_t offset) {
    return (kSectionAlignment - offset % kSectionAlignment) % kSectionAlignment;
}

uint32_t checksumOf(std::string_view bytes, uint32_t before = crc32(0, nullptr, 0)) {
    uLong sum = before;
    for (size_t done = 0; done < bytes.size();) {
        const size_t piece = std::min<size_t>(bytes.size() - done, kReadChunk);
        sum = crc32(sum, reinterpret_cast<const Bytef*>(bytes.data() + done), static_cast<uInt>(piece));
        done += piece;
    }
    return static_cast<uint32_t>(sum);
}

/// The size and modification time, as the file's header keeps them.
std::string sizeAndTimeOf(const std::filesystem::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) {
        throw std::runtime_error("cannot look at " + file.string() + ": " + std::strerror(errno));
    }
    std::string bytes;
    append(bytes, static_cast<uint64_t>(status.st_size));
    append(bytes, static_cast<int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec);
    return bytes;
}

std::string digestOf(const std::filesystem::path& file) {
    std::ifstream input(file, std::ios::binary);
    sha256_ctx context;
    sha256_init(&context);
    std::vector<char> chunk(kReadChunk);
    while (input.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || input.gcount() > 0) {
        sha256_update(&context, static_cast<size_t>(input.gcount()), reinterpret_cast<const uint8_t*>(chunk.data()));
    }
    if (input.bad() || !input.eof()) {
        throw std::runtime_error("cannot read " + file.string());
    }
    std::array<uint8_t, kDigestBytes> digest{};
    sha256_digest(&context, digest.size(), digest.data());
    return {reinterpret_cast<const char*>(digest.data()), digest.size()};
}

void writeAll(int descriptor, std::string_view bytes, const std::filesystem::path& file) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            throw std::runtime_error("cannot write " + file.string() + ": " + std::strerror(errno));
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

} // namespace

PreparedData::PreparedData(const std::filesystem::path& extract, const std::filesystem::path& folder)
    : m_extract(std::filesystem::absolute(extract)) {
    if (folder.empty()) {
        return;
    }
    // Named after the extract's place as well as its name, so that two extracts of one name keep a file each.
    const std::string place = hexadecimal(sha256(m_extract.string())).substr(0, kPathDigestDigits);
    m_file = folder / (m_extract.filename().string().substr(0, kNameBytes) + '-' + place + ".prepared");
    removeUnfinished();
    try {
        // Before the extract is read, so that a map made from one file is never kept as made from its replacement.
        m_sizeAndTime = sizeAndTimeOf(m_extract);
        open();
    } catch (const std::runtime_error&) {
        // An extract that cannot be read is for the map's loading to report.
        close();
        m_file.clear();
    }
}

void PreparedData::removeUnfinished() const {
    // What a start that was stopped while it wrote left behind, which would otherwise stay for good.
    const std::string unfinished = m_file.filename().string() + '.';
    // A start on the same extract that is writing still holds its file locked.
    removeAbandonedIn(m_file.parent_path(), [&](const std::filesystem::path& file) {
        const std::string name = file.filename().string();
        return name.size() == unfinished.size() + kTemporarySuffix.size() && name.starts_with(unfinished);
    });
}

PreparedData::~PreparedData() {
    close();
}

const std::string& PreparedData::identity() {
    if (m_identity.empty()) {
        std::string digest = digestOf(m_extract);
        // Looked at again after the digest, so that a file replaced while it was read through is seen as well.
        if (sizeAndTimeOf(m_extract) != m_sizeAndTime) {
            throw std::runtime_error(m_extract.string() + " has changed since it was read");
        }
        m_identity = m_sizeAndTime + digest;
    }
    return m_identity;
}

void PreparedData::open() {
    const int descriptor = ::open(m_file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        m_mappedBytes = static_cast<size_t>(status.st_size);
        m_mapping = ::mmap(nullptr, m_mappedBytes, PROT_READ, MAP_PRIVATE, descriptor, 0);
        if (m_mapping == MAP_FAILED) {
            m_mapping = nullptr;
        } else {
            // Held as well by what is read where it lies, for as long as that is in use: a file written anew
            // replaces this one by its name, and leaves these bytes as they are.
            m_keptMapping.reset(m_mapping, [bytes = m_mappedBytes](void* mapping) { ::munmap(mapping, bytes); });
        }
    }
    ::close(descriptor);
    if (!m_mapping) {
        return;
    }
    Cursor cursor({static_cast<const char*>(m_mapping), m_mappedBytes});
    const bool isOurs = cursor.take(kMagic.size()) == kMagic && cursor.number<uint32_t>() == kFormat &&
                        cursor.number<uint32_t>() == kByteOrder;
    // The size and time are compared first, so that a changed extract is not read through for its digest.
    const std::optional<std::string_view> identity = isOurs ? cursor.take(kIdentityBytes) : std::nullopt;
    const bool isOfThisExtract = identity && identity->substr(0, kIdentityBytes - kDigestBytes) == m_sizeAndTime &&
                                 *identity == this->identity();
    const std::optional<uint32_t> count = isOfThisExtract ? cursor.number<uint32_t>() : std::nullopt;
    std::map<std::string, Section> sections;
    bool isWhole = count.has_value();
    for (uint32_t i = 0; isWhole && i < count.value_or(0); ++i) {
        const std::optional<uint32_t> nameBytes = cursor.number<uint32_t>();
        const std::optional<std::string_view> name = nameBytes ? cursor.take(*nameBytes) : std::nullopt;
        const std::optional<uint32_t> version = cursor.number<uint32_t>();
        const std::optional<uint64_t> length = cursor.number<uint64_t>();
        const std::optional<uint32_t> checksum = cursor.number<uint32_t>();
        const bool isPadded = cursor.take(paddingAfter(cursor.offset())).has_value();
        const std::optional<std::string_view> bytes = length && isPadded ? cursor.take(*length) : std::nullopt;
        isWhole = name && version && checksum && bytes &&
                  sections.emplace(std::string(*name), Section{*version, *checksum, *bytes, std::nullopt}).second;
        if (isWhole && bytes->size() < kBytesCheckedWhenAsked && !this->isWhole(sections.at(std::string(*name)))) {
            // As if it were not kept: it is made again, and not written again as it is.
            std::fprintf(stderr, "velm-services: the %s section of %s is damaged; preparing it again\n",
                         std::string(*name).c_str(), m_file.filename().c_str());
            sections.erase(std::string(*name));
        }
    }
    if (isWhole && cursor.isAtEnd()) {
        m_sections = std::move(sections);
    } else {
        std::fprintf(stderr, "velm-services: %s does not match %s; preparing the map again\n",
                     m_file.filename().c_str(), m_extract.filename().c_str());
        close();
    }
}

uint32_t PreparedData::checksumOfMapped(std::string_view bytes) const {
    // A piece at a time, each let go once checked: the pages are read again from the file when they are wanted.
    const auto checksumOfStretch = [this](std::string_view stretch) {
        uint32_t sum = checksumOf({});
        for (size_t done = 0; done < stretch.size(); done += kReadChunk) {
            const std::string_view piece = stretch.substr(done, kReadChunk);
            sum = checksumOf(piece, sum);
            letGo(piece);
        }
        return sum;
    };
    // A large section in stretches on threads of their own, whose sums are then joined.
    const size_t stretches = std::clamp<size_t>(bytes.size() / kStretchBytes, 1, kMostStretches);
    const size_t stretchBytes = (bytes.size() / stretches + kReadChunk - 1) / kReadChunk * kReadChunk;
    std::vector<std::future<uint32_t>> sums;
    for (size_t first = stretchBytes; first < bytes.size(); first += stretchBytes) {
        sums.push_back(std::async(std::launch::async, checksumOfStretch, bytes.substr(first, stretchBytes)));
    }
    auto sum = static_cast<uLong>(checksumOfStretch(bytes.substr(0, stretchBytes)));
    for (size_t i = 0; i < sums.size(); ++i) {
        const size_t length = std::min(stretchBytes, bytes.size() - (i + 1) * stretchBytes);
        sum = crc32_combine(sum, sums[i].get(), static_cast<z_off_t>(length));
    }
    return static_cast<uint32_t>(sum);
}

void PreparedData::close() {
    m_sections.clear();
    m_keptMapping.reset();
    m_mapping = nullptr;
}

bool PreparedData::isWhole(const Section& section) const {
    const std::lock_guard lock(m_checking);
    if (!section.isWhole) {
        section.isWhole = checksumOfMapped(section.bytes) == section.checksum;
    }
    return *section.isWhole;
}

std::optional<std::string_view> PreparedData::section(const std::string& name, uint32_t version) const {
    if (const auto added = m_added.find(name); added != m_added.end()) {
        return added->second.first == version ? std::optional<std::string_view>(added->second.second) : std::nullopt;
    }
    const auto found = m_sections.find(name);
    if (found == m_sections.end() || found->second.version != version) {
        return std::nullopt;
    }
    if (!isWhole(found->second)) {
        std::fprintf(stderr, "velm-services: the %s section of %s is damaged; preparing it again\n", name.c_str(),
                     m_file.filename().c_str());
        return std::nullopt;
    }
    return found->second.bytes;
}

bool PreparedData::isChecked(const std::string& name) const {
    const auto found = m_sections.find(name);
    const std::lock_guard lock(m_checking);
    return m_added.contains(name) || found == m_sections.end() || found->second.isWhole.has_value();
}

std::optional<std::string_view> PreparedData::uncheckedSection(const std::string& name, uint32_t version) const {
    if (m_added.contains(name)) {
        return section(name, version);
    }
    const auto found = m_sections.find(name);
    return found != m_sections.end() && found->second.version == version ? std::optional(found->second.bytes)
                                                                         : std::nullopt;
}

bool PreparedData::isMapped(std::string_view bytes) const {
    const auto* const mapped = static_cast<const char*>(m_mapping);
    return mapped && bytes.data() >= mapped && bytes.data() + bytes.size() <= mapped + m_mappedBytes;
}

std::shared_ptr<const void> PreparedData::holderOf(std::string_view bytes) const {
    return isMapped(bytes) ? m_keptMapping : nullptr;
}

void PreparedData::letGo(std::string_view bytes) const {
    if (!isMapped(bytes)) {
        return;
    }
    // Whole pages only; the file is read again should they be wanted.
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<uintptr_t>(bytes.data());
    const uintptr_t first = (start + page - 1) / page * page;
    const uintptr_t end = (start + bytes.size()) / page * page;
    if (first < end) {
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
    }
}

void PreparedData::put(const std::string& name, uint32_t version, std::string bytes) {
    if (!isKept()) {
        return;
    }
    m_sections.erase(name);
    m_added[name] = {version, std::move(bytes)};
}

void PreparedData::save() {
    if (!m_added.empty()) {
        save({}, 0, {});
    }
}

void PreparedData::save(const std::string& name, uint32_t version, const Writing& write) {
    if (!isKept()) {
        return;
    }
    if (write) {
        m_sections.erase(name);
        m_added.erase(name);
    }
    // Damaged bytes are not carried over as if they were sound.
    std::erase_if(m_sections, [this](const auto& entry) { return !isWhole(entry.second); });
    std::string header(kMagic);
    append(header, kFormat);
    append(header, kByteOrder);
    header += identity();
    append(header, static_cast<uint32_t>(m_sections.size() + m_added.size() + (write ? 1 : 0)));

    std::string temporary;
    // Locked from its making until it is in place, so that another start does not take it for one that a stopped
    // start left. Made readable by its owner alone.
    const int descriptor = makeLockedWhileWriting([&](std::filesystem::path& made) {
        temporary = m_file.string() + '.' + std::string(kTemporarySuffix);
        const int madeDescriptor = ::mkstemp(temporary.data());
        made = temporary;
        return madeDescriptor;
    });
    if (descriptor < 0) {
        throw std::runtime_error("cannot write in " + m_file.parent_path().string() + ": " + std::strerror(errno));
    }
    try {
        writeAll(descriptor, header, temporary);
        // Where the file has come to.
        size_t offset = header.size();
        const auto headOf = [](const std::string& name, uint32_t version, uint64_t bytes, uint32_t checksum,
                               size_t at) {
            std::string head;
            append(head, static_cast<uint32_t>(name.size()));
            head += name;
            append(head, version);
            append(head, bytes);
            append(head, checksum);
            head.append(paddingAfter(at + head.size()), '\0');
            return head;
        };
        for (const auto& [name, section] : m_sections) {
            const std::string head = headOf(name, section.version, section.bytes.size(), section.checksum, offset);
            writeAll(descriptor, head, temporary);
            offset += head.size() + section.bytes.size();
            for (size_t done = 0; done < section.bytes.size(); done += kReadChunk) {
                const std::string_view piece = section.bytes.substr(done, kReadChunk);
                writeAll(descriptor, piece, temporary);
                letGo(piece);
            }
        }
        for (const auto& [name, added] : m_added) {
            const std::string head = headOf(name, added.first, added.second.size(), checksumOf(added.second), offset);
            writeAll(descriptor, head, temporary);
            writeAll(descriptor, added.second, temporary);
            offset += head.size() + added.second.size();
        }
        if (write) {
            // The head is written again once the length and checksum are known.
            const off_t headAt = ::lseek(descriptor, 0, SEEK_CUR);
            const std::string placeholder = headOf(name, version, 0, 0, offset);
            writeAll(descriptor, placeholder, temporary);
            uint64_t bytes = 0;
            uLong checksum = crc32(0, nullptr, 0);
            write([&](std::string_view piece) {
                bytes += piece.size();
                checksum = static_cast<uLong>(checksumOf(piece, static_cast<uint32_t>(checksum)));
                writeAll(descriptor, piece, temporary);
            });
            const std::string head = headOf(name, version, bytes, static_cast<uint32_t>(checksum), offset);
            if (headAt < 0 ||
                ::pwrite(descriptor, head.data(), head.size(), headAt) != static_cast<ssize_t>(head.size())) {
                throw std::runtime_error("cannot write " + temporary + ": " + std::strerror(errno));
            }
        }
        // Not synced to the disk: a file that a crash leaves cut short or garbled is refused at the next start and
        // made again, and waiting for the disk would slow every first start.
    } catch (...) {
        ::close(descriptor);
        ::unlink(temporary.c_str());
        throw;
    }
    if (::rename(temporary.c_str(), m_file.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        ::close(descriptor);
        throw std::runtime_error("cannot replace " + m_file.string() + ": " + std::strerror(error));
    }
    // Closed, and so let go, only once it is in place.
    if (::close(descriptor) != 0) {
        const int error = errno;
        ::unlink(m_file.c_str());
        throw std::runtime_error("cannot write " + m_file.string() + ": " + std::strerror(error));
    }
    close();
    m_added.clear();
    open();
}

} // namespace Services
