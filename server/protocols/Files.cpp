#include "server/protocols/Files.h"

#include "server/base/Digests.h"
#include "server/base/Text.h"
#include "server/base/Unfinished.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>
#include <system_error>

namespace Services {
namespace {

constexpr const char* kHttpDate = "%a, %d %b %Y %H:%M:%S GMT";
/// What a file is written as until it is whole.
constexpr const char* kAside = ".part";
/// What is written here holds what people sent or reset links, so only the user reads it, whatever the folder allows.
constexpr mode_t kNewFileMode = S_IRUSR | S_IWUSR;

std::string contentTypeOf(const std::filesystem::path& file) {
    static const std::map<std::string, std::string> types = {
        {".png", "image/png"}, {".wav", "audio/wav"}, {".xml", "text/xml; charset=utf-8"}, {".zip", "application/zip"}};
    const auto type = types.find(file.extension());
    return type == types.end() ? "application/octet-stream" : type->second;
}

bool isUnchangedSince(const std::string& date, std::time_t modified) {
    std::tm fields{};
    return strptime(date.c_str(), kHttpDate, &fields) && timegm(&fields) >= modified;
}

} // namespace

std::filesystem::path fileIn(const std::filesystem::path& folder, const std::string& name) {
    if (name.empty() || name.starts_with('.') || name.find('/') != name.npos || name.find('\0') != name.npos) {
        throw HttpError(kNotFound, "no such file");
    }
    return folder / name;
}

Response fileResponse(const Request& request, const std::filesystem::path& file) {
    struct stat facts {};
    std::optional<std::string> contents = readFile(file);
    if (!contents || stat(file.c_str(), &facts) != 0) {
        throw HttpError(kNotFound, "no such file");
    }
    if (isUnchangedSince(request.headers["If-Modified-Since"], facts.st_mtime)) {
        return Response::text("", kNotModified);
    }
    Response response{kOk, contentTypeOf(file), std::move(*contents)};
    response.headers = {
        {"Last-Modified", formatTime(kHttpDate, std::chrono::system_clock::from_time_t(facts.st_mtime))},
        {"Content-Md5", base64(md5(response.body))}};
    return response;
}

std::filesystem::path newFileIn(const std::filesystem::path& folder, const std::string& extension) {
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    return folder / (formatTime("%Y%m%d-%H%M%S-", std::chrono::system_clock::now()) + randomToken() + extension);
}

void removeUnfinishedIn(const std::filesystem::path& folder) {
    removeAbandonedIn(folder, [](const std::filesystem::path& file) { return file.extension() == kAside; });
}

void writeFile(const std::filesystem::path& file, const std::string& contents) {
    std::filesystem::path aside = file;
    aside += kAside;
    // Locked until it is closed, after the rename or the removal, so that no start clears it meanwhile.
    const int descriptor = makeLockedWhileWriting([&](std::filesystem::path& made) {
        made = aside;
        return ::open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode);
    });
    const std::unique_ptr<FILE, int (*)(FILE*)> stream(descriptor < 0 ? nullptr : ::fdopen(descriptor, "wb"),
                                                       std::fclose);
    if (!stream) {
        const int error = errno;
        if (descriptor >= 0) {
            std::remove(aside.c_str());
            ::close(descriptor);
        }
        throw std::system_error(error, std::generic_category(), "cannot write " + file.string());
    }
    const bool isWritten = std::fwrite(contents.data(), 1, contents.size(), stream.get()) == contents.size() &&
                           std::fflush(stream.get()) == 0 && fsync(fileno(stream.get())) == 0;
    std::error_code failure(isWritten ? 0 : errno, std::generic_category());
    if (isWritten) {
        std::filesystem::rename(aside, file, failure);
    }
    if (!isWritten || failure) {
        // Every write has a name of its own, so no later one would take up what a failed one leaves.
        std::remove(aside.c_str());
        throw std::system_error(failure, "cannot write " + file.string());
    }
}

} // namespace Services
