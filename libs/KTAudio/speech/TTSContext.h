#pragma once

#include "KTAudio/speech/TTSTranslator.h"
#include "KTCore/config/Config.h"

#include <functional>

namespace KTAudio {

/// Turns the words of a prompt into sound for one voice. Main thread only.
///
/// The group "voice" of a voice's configuration holds:
/// - "context": which subclass speaks, "dictionary" or "acapela";
/// - "translation": the name of the phrase table;
/// - "translator_streetname": the street-name rules; the phrase table may name them under the same id instead.
class TTSContext {
public:
    static constexpr const char* kVoiceGroup = "voice";

    virtual ~TTSContext() = default;

    /// Fails without a phrase table's name. A voice without street-name rules is valid.
    virtual int initialize(KTCore::Config* voice);
    /// Called exactly once for every play() that succeeded, never inside it. It may destroy the context.
    void setCompletion(std::function<void()> onFinished) { m_onFinished = std::move(onFinished); }

    /// What the phrase table makes of an id or a template.
    KTCore::String expand(const char* text) const;

    /// Starts to speak expanded text; the utterance before must have ended.
    virtual int play(const char* text) = 0;
    /// Ends the utterance and reports that at once.
    virtual void stop() = 0;
    virtual bool canPlay(const char* text);
    /// Empty when the rules do not cover the name, or there are none.
    virtual KTCore::String translateStreetName(const char* name);

    virtual void activate() {}
    virtual void deactivate() {}
    /// The volume of Category::Voice.
    virtual void setVolume(int /*volume*/) {}

protected:
    const KTCore::Config& config() const { return *m_config; }
    void reportFinished() const;

private:
    KTCore::ObjectRef<KTCore::Config> m_config;
    KTCore::String m_tableName;
    KTCore::ObjectRef<TTSTranslator> m_translator;
    std::function<void()> m_onFinished;
};

} // namespace KTAudio
