#pragma once

/// The link to a car head unit.
class ExternalTouchDeviceInterface {
public:
    virtual ~ExternalTouchDeviceInterface() = default;

    /// Tell the unit that speech begins and ends, so that it can turn its own sound down. Not every make listens.
    virtual void sendVoiceBegin() {}
    virtual void sendVoiceEnd() {}
};
