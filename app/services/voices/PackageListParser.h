#pragma once

#include "KTCore/xml/XMLParser.h"
#include "app/services/voices/VoicePackage.h"

#include <functional>

namespace KTCore {
class XMLWriter;
}

/// Reads the cached catalogue. A package that is left without voices is dropped.
class PackageListParser : public KTCore::XMLParser {
public:
    using VoiceFilter = std::function<bool(const std::string& voiceId)>;

    /// Keeps only the voices that the filter accepts.
    explicit PackageListParser(VoiceFilter keepsVoice) : m_keepsVoice(std::move(keepsVoice)) {}

    /// After an error, those that were complete before it.
    const VoicePackageList& GetPackages() const { return m_packages; }

    /// Writes what this class reads: one top-level element for each package, without the addresses.
    static void write(KTCore::XMLWriter& writer, const VoicePackageList& packages);

private:
    int onStartElement(const char* name, const KTCore::Dictionary& attributes, int parentType) override;
    bool onContent(int type, const char* text, int length) override;
    bool onEndElement(int type) override;

    VoiceFilter m_keepsVoice;
    VoicePackageList m_packages;
    VoicePackage m_package;
    VoiceFile m_voice;
};
