#pragma once

#include "KTCore/system/ScopedTimer.h"
#include "app/headunit/HeadUnitLink.h"

/// Pioneer head units: checked frames, an authentication before anything else, two touches and one key.
/// The only link that announces its own disconnection, with EVENT_EXTERNAL_TOUCH_DISCONNECTED.
class PioneerTouch : public HeadUnitLink {
public:
    static const char* supportedProtocolString() { return "jp.pioneer.mbg.cargateway.carhome"; }

    void disconnect() override;
    /// Asks the unit to end the connection.
    void stop();

private:
    void didOpen() override;
    Frame findFrame(Bytes received) const override;
    void processFrame(Bytes frame) override;

    void doMsgInData(Bytes message);
    void handleAuthResponseData();
    void handleTouchData(Bytes message);
    void queueMessageData(Message message) const;

    KTCore::ScopedTimer m_authTimer;
    int m_authRetryCount = 0;
};
