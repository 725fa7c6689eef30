#pragma once

#include "KTPlatform/accessory/Accessory.h"
#include "app/core/ExternalTouchDeviceInterface.h"
#include "app/headunit/ExternalTouchManager.h"

#include <memory>
#include <vector>

/// What the links to all makes of head unit share: their life, the received bytes, and the hand-over of touches.
/// A make adds its framing and its messages. A link may be dropped inside any event that it sends.
class HeadUnitLink : public ExternalTouchDeviceInterface, public std::enable_shared_from_this<HeadUnitLink> {
public:
    /// The link of the first make whose protocol the accessory lists, or null. It opens on the next pass of the run
    /// loop. The router must outlive it.
    static std::shared_ptr<HeadUnitLink> create(const std::shared_ptr<KTPlatform::Accessory>& accessory,
                                                ExternalTouchManager& router);

    KTPlatform::Accessory* accessory() const override { return m_accessory.get(); }
    bool authComplete() const override { return m_authComplete; }
    void disconnect() override;

protected:
    using Bytes = KTPlatform::Accessory::Bytes;
    using Message = std::vector<std::uint8_t>;

    /// The external window, into which each make scales its own coordinates.
    static constexpr float kScreenWidth = 854;
    static constexpr float kScreenHeight = 480;

    /// Where the first frame lies among the received bytes.
    struct Frame {
        size_t start = 0;  ///< Nothing before it can belong to a frame.
        size_t length = 0; ///< 0 while the frame is incomplete.
    };

    /// The numbers that a make uses for the phases; any other cancels the touch.
    struct PhaseCodes {
        std::uint8_t began;
        std::uint8_t moved;
        std::uint8_t ended;

        KTUI::TouchPhase touchPhaseMapping(std::uint8_t code) const;
    };

    virtual void didOpen() { becomeReady(); }
    virtual Frame findFrame(Bytes received) const = 0;
    virtual void processFrame(Bytes frame) = 0;

    /// Announces the link when it was not ready before.
    void becomeReady();
    void setAuthComplete(bool isComplete) { m_authComplete = isComplete; }
    void write(const Message& bytes) const;

    /// Touches are numbered 0 and 1.
    void reportTouch(int id, KTUI::TouchPhase phase, KTUI::Point point);
    KTUI::Point lastPoint(int id) const { return m_lastPoints[id]; }
    /// Whether the touch has begun and not yet ended.
    bool isTouching(int id) const { return m_isTouching[id]; }
    /// The one touch of a unit whose panel is that wide. It lifts where it last was.
    void reportSingleTouch(KTUI::TouchPhase phase, Bytes x, Bytes y, double panelWidth);

    static std::uint32_t bigEndian(Bytes bytes);

private:
    void open(std::shared_ptr<KTPlatform::Accessory> accessory, ExternalTouchManager& router);
    void readInBuffer(Bytes arrived);

    std::shared_ptr<KTPlatform::Accessory> m_accessory;
    ExternalTouchManager* m_router = nullptr;
    Message m_inBuffer;
    /// Since when the first of m_inBuffer's bytes has waited for the rest of its frame.
    std::int64_t m_waitingSinceMs = 0;
    KTUI::Point m_lastPoints[2];
    bool m_isTouching[2] = {};
    bool m_authComplete = false;
};
