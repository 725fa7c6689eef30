#include "app/core/ParkingSpotSaver.h"

#include "KTCore/Errors.h"
#include "KTCore/event/EventListener.h"
#include "KTNav/address/AddressManager.h"
#include "KTNav/location/LocationManager.h"
#include "KTPlatform/Clock.h"
#include "KTPlatform/DateText.h"
#include "KTUI/Alert.h"
#include "app/core/Strings.h"
#include "app/core/Utilities.h"
#include "app/stores/AppEvents.h"
#include "app/stores/DestinationManager.h"
#include "app/stores/PrefsManager.h"

#include <memory>

namespace {

using KTNav::AddressManager;

/// One save while it waits for the point's address, for the user's consent, or both. It keeps itself alive until
/// it has both answers, and ends exactly once.
class PendingSave {
public:
    enum class Consent { Given, ToBeAsked };

    static void begin(const KTNav::GeoPoint& point, Consent consent) {
        const auto save = std::make_shared<PendingSave>(point);
        save->m_self = save;
        if (consent == Consent::ToBeAsked) {
            save->offerToUseLastGPSFix();
        }
        if (AddressManager::reverseGeocode(point, {save.get(), &PendingSave::onAddressResults}) != KTCore::ERROR_NONE) {
            save->onAddressResults(KTCore::ERROR_FAILED, nullptr);
        }
    }

    explicit PendingSave(const KTNav::GeoPoint& point) : m_point(point) {
        m_events.on(EVENT_APP_TERMINATE, [this] { onTerminate(); });
    }

private:
    void offerToUseLastGPSFix() {
        m_question = std::make_shared<KTUI::Alert>("", getString("ParkingSpotSaveUseLastFix"),
                                                   std::vector{getString("Cancel"), getString("OK")});
        m_question->onClick = [this](int button) { onAnswer(button != m_question->cancelButton()); };
        // Heard only when the question was taken away unanswered.
        m_question->onDismiss = [this](int) { onAnswer(false); };
        m_question->show();
    }

    void onAnswer(bool agreed) {
        const std::shared_ptr<PendingSave> alive = m_self;
        m_question->onClick = {};
        m_question->onDismiss = {};
        m_question.reset();
        m_aborted = !agreed;
        if (m_aborted) {
            AddressManager::cancel(this, false);
        }
        checkCompletion();
    }

    void onAddressResults(int, KTNav::AddressResults* results) {
        m_awaitingAddress = false;
        if (results && !results->isEmpty()) {
            m_address = results->first();
        }
        checkCompletion();
    }

    /// A spot that needs no consent is still stored, with whatever is known.
    void onTerminate() {
        const std::shared_ptr<PendingSave> alive = m_self;
        m_terminating = true;
        if (m_question) {
            onAnswer(false);
        }
        AddressManager::cancel(this, true);
    }

    void checkCompletion() {
        if (!m_self || m_awaitingAddress || m_question) {
            return;
        }
        const std::shared_ptr<PendingSave> alive = std::move(m_self);
        if (m_aborted) {
            return;
        }
        if (m_address) {
            ParkingSpotSaver::saveAddressAsParkingSpot(m_address);
        } else {
            ParkingSpotSaver::saveGeoPointAsParkingSpot(m_point);
        }
        if (!m_terminating) {
            Utilities::showSimpleAlertWithMessageID("ParkingSpotSaveComplete");
        }
    }

    std::shared_ptr<PendingSave> m_self;
    KTNav::GeoPoint m_point;
    KTCore::ObjectRef<KTNav::Address> m_address;
    std::shared_ptr<KTUI::Alert> m_question;
    bool m_awaitingAddress = true;
    bool m_aborted = false;
    bool m_terminating = false;
    KTCore::EventListener m_events;
};

} // namespace

void ParkingSpotSaver::saveActivePointAsAddressParkingSpot() {
    const KTNav::GeoPoint lastGoodFix = PrefsManager::get(PrefGeopointName::LastKnownGPSFix);
    if (KTNav::LocationManager::hasUsableSignal()) {
        findAddressAndSaveParkingSpot(KTNav::LocationManager::getPoint(KTNav::Location::Type::Sensor));
    } else if (lastGoodFix.isValid()) {
        PendingSave::begin(lastGoodFix, PendingSave::Consent::ToBeAsked);
    } else {
        showParkingSpotNoSignalWarning();
    }
}

void ParkingSpotSaver::findAddressAndSaveParkingSpot(const KTNav::GeoPoint& point) {
    PendingSave::begin(point, PendingSave::Consent::Given);
}

void ParkingSpotSaver::saveAddressAsParkingSpot(const KTNav::Address* address) {
    if (!address) {
        return;
    }
    KTNav::Address named = *address;
    named.setName(generateNameForParkingSpot().c_str());
    DestinationManager& destinations = *DestinationManager::get();
    destinations.findOrAddDestination(KTCore::makeRef<Destination>(named))->setParkingSpot(true);
    destinations.saveState();
}

void ParkingSpotSaver::saveGeoPointAsParkingSpot(const KTNav::GeoPoint& point) {
    const KTNav::Address address(point);
    saveAddressAsParkingSpot(&address);
}

std::string ParkingSpotSaver::generateNameForParkingSpot() {
    using KTPlatform::DateStyle;
    const auto now = static_cast<std::int64_t>(KTPlatform::Clock::calendarSeconds());
    return getString("DefaultParkingSpotName") + ' ' + KTPlatform::dateText(now, DateStyle::Short, DateStyle::Short);
}

void ParkingSpotSaver::showParkingSpotNoSignalWarning() {
    Utilities::showSimpleAlertWithMessageID("ParkingSpotSaveErrorNoGPS");
}
