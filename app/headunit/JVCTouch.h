#pragma once

#include "app/headunit/HeadUnitLink.h"

/// JVC head units: numbered, acknowledged frames and one touch. They are told when the voice speaks.
class JVCTouch : public HeadUnitLink {
public:
    static const char* supportedProtocolString() { return "jp.jvc.car_electronics.QuorvelVelm_link_v1.0"; }

    void sendVoiceBegin() override;
    void sendVoiceEnd() override;

private:
    Frame findFrame(Bytes received) const override;
    void processFrame(Bytes frame) override;

    void handleTouchData(Bytes payload);
    void queueMessageData(const Message& payload, std::uint8_t sequence, bool isAcknowledgement) const;

    std::uint8_t m_nextSeq = 0;
};
