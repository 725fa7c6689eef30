#pragma once

#include "app/headunit/HeadUnitLink.h"

#include <optional>

/// Clarion head units: frames that state their length, one touch, and a button that opens the maker's companion
/// application. They are told when the voice speaks.
class ClarionTouch : public HeadUnitLink {
public:
    static const char* supportedProtocolString() { return "com.clarion.appMgr"; }

    void sendVoiceBegin() override;
    void sendVoiceEnd() override;

private:
    void didOpen() override;
    Frame findFrame(Bytes received) const override;
    void processFrame(Bytes frame) override;

    void doSmartAccess();

    std::weak_ptr<KTUI::View> m_offer;
    /// When the companion was last asked for.
    std::optional<std::int64_t> m_smartAccessMs;
};
