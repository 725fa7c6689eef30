#include "app/services/voices/PackageListParser.h"

#include "KTCore/xml/XMLWriter.h"

#include <string_view>
#include <utility>

using KTCore::XMLWriter;

namespace {

enum Element : int { Package = 1, Voices, Voice, PackageDescription, VoiceDescription };

constexpr const char* kPackageElement = "package";
constexpr const char* kVoicesElement = "voices";
constexpr const char* kVoiceElement = "voice";
constexpr const char* kDescriptionElement = "desc";
constexpr const char* kIdAttribute = "id";
constexpr const char* kTitleAttribute = "title";
constexpr const char* kSizeAttribute = "fileSize";
constexpr const char* kCategoryAttribute = "category";

void writeAttribute(XMLWriter& writer, const char* name, const std::string& value) {
    if (!value.empty()) {
        writer.writeAttributeString(name, value.c_str());
    }
}

void endWithDescription(XMLWriter& writer, const std::string& description) {
    if (!description.empty()) {
        writer.writeElementString(kDescriptionElement, description.c_str());
    }
    writer.writeEndElement();
}

void writeVoice(XMLWriter& writer, const VoiceFile& voice) {
    writer.writeStartElement(kVoiceElement);
    writeAttribute(writer, kIdAttribute, voice.voice_id);
    writeAttribute(writer, kTitleAttribute, voice.title);
    writer.writeAttributeInt32(kSizeAttribute, static_cast<int>(voice.fileSize));
    writeAttribute(writer, kCategoryAttribute, voice.category);
    endWithDescription(writer, voice.description);
}

} // namespace

void PackageListParser::write(XMLWriter& writer, const VoicePackageList& packages) {
    for (const VoicePackagePtr& package : packages) {
        writer.writeStartElement(kPackageElement);
        writeAttribute(writer, kIdAttribute, package->package_id);
        writeAttribute(writer, kTitleAttribute, package->title);
        writer.writeStartElement(kVoicesElement);
        for (const VoiceFilePtr& voice : package->voiceFiles) {
            writeVoice(writer, *voice);
        }
        writer.writeEndElement();
        endWithDescription(writer, package->description);
    }
}

int PackageListParser::onStartElement(const char* name, const KTCore::Dictionary& attributes, int parentType) {
    const std::string_view element = name;
    if (parentType == kDocument && element == kPackageElement) {
        m_package = {};
        m_package.package_id = attributes.getString(kIdAttribute);
        m_package.title = attributes.getString(kTitleAttribute);
        return Package;
    }
    if (parentType == Package && element == kVoicesElement) {
        m_package.voiceFiles.clear();
        return Voices;
    }
    if (parentType == Voices && element == kVoiceElement) {
        m_voice = {};
        m_voice.voice_id = attributes.getString(kIdAttribute);
        m_voice.fileSize = attributes.getInt32(kSizeAttribute);
        m_voice.title = attributes.getString(kTitleAttribute);
        m_voice.category = attributes.getString(kCategoryAttribute, VoiceFile::kDefaultCategory);
        return Voice;
    }
    if (parentType == Package && element == kDescriptionElement) {
        return PackageDescription;
    }
    return parentType == Voice && element == kDescriptionElement ? VoiceDescription : kDocument;
}

bool PackageListParser::onContent(int type, const char* text, int /*length*/) {
    if (type == PackageDescription) {
        m_package.description = text;
    } else if (type == VoiceDescription) {
        m_voice.description = text;
    }
    return true;
}

bool PackageListParser::onEndElement(int type) {
    if (type == Voice && m_keepsVoice(m_voice.voice_id)) {
        m_package.voiceFiles.push_back(std::make_shared<VoiceFile>(m_voice));
    } else if (type == Package && !m_package.voiceFiles.empty()) {
        m_packages.push_back(std::make_shared<VoicePackage>(std::exchange(m_package, {})));
    }
    return true;
}
