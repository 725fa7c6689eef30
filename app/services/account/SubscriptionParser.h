#pragma once

#include "KTCore/xml/XMLParser.h"
#include "app/services/account/SubscriptionParserDelegate.h"
#include "app/services/voices/VoicePackage.h"

class VoiceManager;

/// Reads one reply of the account service. What it says of the account goes to the delegate; the voice catalogue and
/// the list of updates go to the voice manager, and are skipped when there is none.
///
/// An unknown element is transparent: its children are read as if they stood at the top.
class SubscriptionParser : public KTCore::XMLParser {
public:
    SubscriptionParser(SubscriptionParserDelegate& delegate, VoiceManager* voiceManager)
        : m_delegate(delegate), m_voiceManager(voiceManager) {}

private:
    using Attributes = KTCore::Dictionary;

    int onStartElement(const char* name, const Attributes& attributes, int parentType) override;
    bool onContent(int type, const char* text, int length) override;
    bool onEndElement(int type) override;

    int startAtTop(const char* name, const Attributes& attributes);
    int startInAccount(const char* name);
    int startInCatalogue(const char* name, const Attributes& attributes, int parentType);
    void readError(const char* name, const Attributes& attributes);
    void readListEntry(const char* name, const Attributes& attributes, int parentType);

    SubscriptionParserDelegate& m_delegate;
    VoiceManager* m_voiceManager;
    VoicePackage m_package;
    VoiceFile m_voiceFile;
    std::string m_messageTitle;
};
