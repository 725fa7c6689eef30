#include "KTAudio/speech/TTSContext.h"

#include "KTCore/Errors.h"
#include "KTCore/file/ArchiveManager.h"

namespace KTAudio {
namespace {

using namespace KTCore;

constexpr const char* kTranslatorKey = "translator_streetname";

ObjectRef<Stream> openInArchivesOrBundle(const char* name) {
    if (const auto stream = adoptRef(ArchiveManager::openFileStream(name))) {
        return stream;
    }
    const auto file = makeRef<File>();
    return file->openRead(File::Root::Bundle, name) == ERROR_NONE ? file : nullptr;
}

ObjectRef<TTSTranslator> initializeTranslator(const String& name) {
    const ObjectRef<Stream> stream = name.isEmpty() ? nullptr : openInArchivesOrBundle(name);
    const auto translator = makeRef<TTSTranslator>();
    return stream && translator->initialize(stream) == ERROR_NONE ? translator : nullptr;
}

} // namespace

int TTSContext::initialize(Config* voice) {
    const char* tableName = voice->getString(kVoiceGroup, "translation", nullptr);
    if (!tableName) {
        return ERROR_FAILED;
    }
    m_config = voice;
    m_tableName = tableName;
    m_translator = initializeTranslator(voice->getString(kVoiceGroup, kTranslatorKey));
    if (!m_translator) {
        m_translator = initializeTranslator(expand(kTranslatorKey));
    }
    return ERROR_NONE;
}

String TTSContext::expand(const char* text) const {
    return String::load(m_tableName, text);
}

bool TTSContext::canPlay(const char*) {
    return true;
}

String TTSContext::translateStreetName(const char* name) {
    return m_translator ? m_translator->translate(name) : String();
}

void TTSContext::reportFinished() const {
    // A copy, because the call may destroy this context.
    if (const std::function<void()> onFinished = m_onFinished) {
        onFinished();
    }
}

} // namespace KTAudio
