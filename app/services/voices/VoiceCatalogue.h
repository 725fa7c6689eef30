#pragma once

#include "KTCore/system/ScopedTimer.h"
#include "app/services/voices/VoicePackage.h"

namespace KTNetwork {
class HTTPRequest;
}
class VoiceManager;

/// The voices on offer: asks the account service for them, keeps them in a cache file for when it does not answer, and
/// fetches their previews and icons. Main thread only.
class VoiceCatalogue {
public:
    static constexpr int kTimeoutMs = 20000;

    explicit VoiceCatalogue(const VoiceManager& manager) : m_manager(manager) {}
    ~VoiceCatalogue();

    const VoicePackageList& voicePackages() const { return m_packages; }
    void populateVoicePackageList();
    bool outstandingPackageListRequest() const { return m_productTimer.isRunning(); }
    /// Takes the cached catalogue, reduced to the installed voices.
    void deserializePackageList();

    // A reply arrives in these steps.
    void clearVoicePackageList() { m_packages.clear(); }
    /// Leaves out each voice whose identifier cannot name a folder.
    void addVoicePackage(VoicePackage package);
    /// Also ends a request that has failed.
    void doneAddingVoicePackages();

private:
    /// What differs between fetching a preview and fetching an icon.
    struct Attachment;
    static const Attachment kPreview;
    static const Attachment kIcon;

    void handleFailureToRetrieveProductList(int error);
    void serializePackageList() const;
    void download(const Attachment& attachment, const VoiceFilePtr& voice);
    static void onDownload(const Attachment& attachment, VoiceFile& voice, int result, KTNetwork::HTTPRequest& request);

    const VoiceManager& m_manager;
    VoicePackageList m_packages;
    KTCore::ScopedTimer m_productTimer;
};
