#include "KTExtras/advertisement/AdvertisementThread.h"

#include "KTCore/Errors.h"
#include "KTCore/config/Config.h"
#include "KTCore/file/AtomicFile.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTCore/string/Substitution.h"
#include "KTCore/system/Platform.h"
#include "KTExtras/advertisement/AdvertisementConfig.h"
#include "KTExtras/advertisement/AdvertisementParser.h"
#include "KTNetwork/NetworkManager.h"

#include <algorithm>

using KTCore::File;
using KTCore::Path;
using KTCore::substitute;
using KTNetwork::HTTPRequest;

namespace KTExtras {
namespace {

constexpr int kRetryCount = 3;
constexpr int kReplyBufferBytes = 8192;

/// The body of an answer with status 200; otherwise null.
KTCore::ObjectRef<KTCore::Stream> fetch(const std::string& url) {
    const auto request = KTCore::adoptRef(HTTPRequest::alloc());
    request->setMethod("GET");
    request->setURL(url.c_str());
    request->setRetryCount(kRetryCount);
    request->setResponseStream(KTCore::makeRef<KTCore::MemoryStream>(kReplyBufferBytes, kReplyBufferBytes));
    const bool succeeded = KTNetwork::NetworkManager::sendRequest(request) == KTCore::ERROR_NONE &&
                           request->getStatusCode() == HTTPRequest::kStatusOK;
    return succeeded ? request->getResponseStream() : nullptr;
}

std::optional<AdvertisementList> readList(KTCore::Stream* stream) {
    AdvertisementList list;
    if (!stream || !AdvertisementParser(list).parse(stream, nullptr, KTCore::XMLParser::Quiet)) {
        return std::nullopt;
    }
    return list;
}

/// Each listed advertisement takes the place of the first cached one of its id; the images of the others go.
void deleteImagesNoLongerListed(AdvertisementList cached, const AdvertisementList& listed) {
    for (const Advertisement* advertisement : listed) {
        const auto isSame = [advertisement](const Advertisement* old) {
            return KTCore::String::icmp(old->getId(), advertisement->getId()) == 0;
        };
        if (const auto same = std::find_if(cached.begin(), cached.end(), isSame); same != cached.end()) {
            cached.removeAt(static_cast<int>(same - cached.begin()));
        }
    }
    for (const Advertisement* old : cached) {
        File::unlink(File::Root::Caches, old->getFilename());
    }
}

} // namespace

AdvertisementThread::AdvertisementThread(const KTCore::Config& config, bool tablet) {
    const auto setting = [&](const char* key) { return config.getString(AdvertisementConfigGroup, key); };
    const std::string applicationId =
        substitute(setting(tablet ? AdvertisementConfigAppIdTablet : AdvertisementConfigAppId),
                   KTCore::getBundleVersionNumberString());
    m_listUrl = substitute(setting(AdvertisementConfigListURL), applicationId);
    m_bannerUrlPattern = setting(AdvertisementConfigBannerURL);

    const Path folder(File::Root::Caches, setting(AdvertisementConfigCachePath));
    m_listFile = Path::combine(folder, "ads.xml");
    File::createDirectory(folder);
    File::createDirectory(File::Root::Caches, Advertisement::kImageFolder);
}

int AdvertisementThread::run() {
    const AdvertisementList cached = loadClientList();
    const std::optional<AdvertisementList> listed = loadServerList();
    if (listed) {
        deleteImagesNoLongerListed(cached, *listed);
    }
    for (const auto& advertisement : listed ? *listed : cached) {
        if (!isStopping() && retrieveImage(*advertisement)) {
            m_result.add(advertisement);
        }
    }
    if (!isStopping()) {
        saveClientList();
    }
    return KTCore::ERROR_NONE;
}

AdvertisementList AdvertisementThread::loadClientList() const {
    File file;
    return readList(file.openRead(m_listFile) == 0 ? &file : nullptr).value_or(AdvertisementList());
}

std::optional<AdvertisementList> AdvertisementThread::loadServerList() const {
    const auto reply = fetch(m_listUrl);
    // An empty body would parse as a list without advertisements, and cost the cached images.
    return readList(reply && reply->getSize() > 0 ? reply.get() : nullptr);
}

bool AdvertisementThread::retrieveImage(const Advertisement& advertisement) const {
    const Path file(File::Root::Caches, advertisement.getFilename());
    if (File::doesExist(file)) {
        return true;
    }
    KTCore::String id = advertisement.getId();
    id.encodeURL();
    const auto image = fetch(substitute(m_bannerUrlPattern, id));
    return image && KTCore::AtomicFile::replace(file, image->contents()) == KTCore::ERROR_NONE;
}

void AdvertisementThread::saveClientList() const {
    const auto file = KTCore::makeRef<KTCore::AtomicFile>();
    if (file->open(m_listFile) == KTCore::ERROR_NONE && AdvertisementParser::write(m_result, file)) {
        file->commit();
    }
}

} // namespace KTExtras
