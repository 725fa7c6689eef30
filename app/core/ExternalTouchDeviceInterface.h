#pragma once

namespace KTPlatform {
class Accessory;
}

/// The link to a car head unit. Main thread only.
class ExternalTouchDeviceInterface {
public:
    virtual ~ExternalTouchDeviceInterface() = default;

    /// Null once the link is disconnected.
    virtual KTPlatform::Accessory* accessory() const = 0;
    /// Whether the link is ready for use; EVENT_EXTERNAL_TOUCH_READY announces it.
    virtual bool authComplete() const = 0;
    /// Cancels the touches in progress. The link cannot be opened again.
    virtual void disconnect() = 0;

    /// Tell the unit that speech begins and ends, so that it can turn its own sound down. Not every make listens.
    virtual void sendVoiceBegin() {}
    virtual void sendVoiceEnd() {}
};
