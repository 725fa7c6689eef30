#include "KTNav/providers/bing/BingSearchContext.h"

#include "KTCore/file/ArchiveManager.h"
#include "KTCore/file/AtomicFile.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTNav/address/AddressManager.h"
#include "KTNav/providers/ServiceRequest.h"
#include "KTNav/providers/bing/BingConfig.h"
#include "KTNav/providers/bing/BingRequestBuilder.h"
#include "KTNav/providers/bing/BingResponseParser.h"

namespace KTNav {

namespace {

using KTCore::File;
using KTCore::Path;
using KTCore::String;

/// The application mounts this folder of the documents as an archive.
const Path& downloadFolder() {
    static const Path folder(File::Root::Documents, "server/xml");
    return folder;
}

} // namespace

void BingSearchContext::shutdown() {
    KTNetwork::NetworkManager::cancel(KTCore::DelegateFilter(this), true);
}

KTCore::Stream* BingSearchContext::openCategoryStream() {
    const String name = categoryFileName();
    if (name.isEmpty()) {
        return nullptr;
    }
    KTCore::ObjectRef<KTCore::Stream> best;
    int bestVersion = -1;
    const auto archives = KTCore::ArchiveManager::getArchivesWithFile(name);
    for (KTCore::Archive* archive : *archives) {
        const auto stream = KTCore::adoptRef(archive->openFileStream(name));
        const int version = static_cast<int>(AddressManager::getCategoryFileVersion(stream));
        if (stream && version > bestVersion) {
            best = stream;
            bestVersion = version;
        }
    }
    if (best) {
        best->seekBegin(0);
    }
    return best.detach();
}

bool BingSearchContext::categoryStreamResults(int failed, unsigned version) {
    if (failed) {
        return deleteDownloadedCategories();
    }
    if (version < static_cast<unsigned>(getBingConfigGroup(getType()).getInt32(BingConfigCategoryFileVersion))) {
        updateCategories();
    }
    return false;
}

int BingSearchContext::search(const char* text, AddressCategory* category, int startIndex, const GeoPoint& center,
                              AddressResults* results) {
    return sendAndRead(BingRequestBuilder::searchRequest(getType(), text, category, startIndex, center),
                       BingResponseParser::searchResponse, results);
}

String BingSearchContext::categoryFileName() const {
    const char* name = getBingConfigGroup(getType()).getString(BingConfigCategoryFilename);
    return Path::isPlainFileName(name) ? name : "";
}

bool BingSearchContext::deleteDownloadedCategories() const {
    const String name = categoryFileName();
    const Path copy = Path::combine(downloadFolder(), name);
    return !name.isEmpty() && File::unlink(copy.getRoot(), copy.getName()) == KTCore::ERROR_NONE;
}

void BingSearchContext::updateCategories() {
    constexpr int kStepBytes = 1024;
    const auto request = KTCore::adoptRef(KTNetwork::HTTPRequest::alloc());
    request->setURL(getBingConfigGroup(getType()).getString(BingConfigCategoryServerURL));
    request->setMethod("GET");
    request->setResponseStream(KTCore::makeRef<KTCore::MemoryStream>(kStepBytes, kStepBytes));
    KTNetwork::NetworkManager::sendRequest(request, {this, &BingSearchContext::onUpdateCategoryResponse});
}

void BingSearchContext::onUpdateCategoryResponse(int result, KTNetwork::HTTPRequest* request) {
    if (result != KTCore::ERROR_NONE || request->getStatusCode() != KTNetwork::HTTPRequest::kStatusOK) {
        return;
    }
    const String name = categoryFileName();
    if (!name.isEmpty() && File::createDirectory(downloadFolder()) == KTCore::ERROR_NONE) {
        KTCore::AtomicFile::replace(Path::combine(downloadFolder(), name), request->getResponseStream()->contents());
    }
}

} // namespace KTNav
