#include "KTNav/address/CityDatabaseFetcher.h"

#include "KTCore/file/File.h"
#include "KTNetwork/HTTPRequest.h"
#include "KTNetwork/NetworkManager.h"

#include <zlib.h>

#include <array>
#include <memory>

namespace KTNav {

namespace {

using KTCore::File;

int failAndCleanUp() {
    cleanupTmpDBFiles();
    return KTCore::ERROR_FAILED;
}

/// An archive that is cut short reads like one that has ended, and only its error tells them apart.
bool endedCleanly(gzFile archive) {
    int error = Z_OK;
    gzerror(archive, &error);
    return error == Z_OK && gzeof(archive);
}

} // namespace

const char* CityDatabaseFetcher::getURL(const KTCore::Config& config) {
    return config.getString("navigation", "citydburl");
}

int CityDatabaseFetcher::execute() {
    if (File::doesExist(File::Root::Caches, kArchiveName)) {
        return decompress();
    }
    const char* url = getURL(*m_config);
    if (*url == '\0') {
        return KTCore::ERROR_ARCHIVE_OPEN;
    }
    return download(url) ? decompress() : failAndCleanUp();
}

int CityDatabaseFetcher::decompress() {
    return inflateArchive() ? KTCore::ERROR_NONE : failAndCleanUp();
}

bool CityDatabaseFetcher::download(const char* url) const {
    const auto archive = KTCore::makeRef<File>();
    if (archive->openWrite(File::Root::Caches, kArchiveName) != KTCore::ERROR_NONE) {
        return false;
    }
    const auto request = KTCore::adoptRef(KTNetwork::HTTPRequest::alloc());
    request->setURL(url);
    request->setMethod("GET");
    request->setRequestHeader("Accept-Encoding", "identity");
    request->setResponseStream(archive);
    return KTNetwork::NetworkManager::sendRequest(request) == KTCore::ERROR_NONE &&
           request->getStatusCode() == KTNetwork::HTTPRequest::kStatusOK;
}

bool CityDatabaseFetcher::inflateArchive() const {
    constexpr unsigned kBlockBytes = 4096;

    const std::unique_ptr<gzFile_s, decltype(&gzclose)> archive(
        gzopen(File::buildPath(File::Root::Caches, kArchiveName), "rb"), gzclose);
    File inflated;
    if (!archive || inflated.openWrite(File::Root::Caches, kInflatedName) != KTCore::ERROR_NONE) {
        return false;
    }
    std::array<char, kBlockBytes> block;
    while (!isCancelled()) {
        const int count = gzread(archive.get(), block.data(), kBlockBytes);
        if (count <= 0) {
            return count == 0 && endedCleanly(archive.get()) && inflated.sync();
        }
        if (inflated.write(block.data(), count) != count) {
            return false;
        }
    }
    return false;
}

void cleanupTmpDBFiles() {
    File::unlink(File::Root::Caches, CityDatabaseFetcher::kArchiveName);
    File::unlink(File::Root::Caches, CityDatabaseFetcher::kInflatedName);
}

} // namespace KTNav
