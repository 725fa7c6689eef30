#include "KTNav/address/AddressTask.h"

namespace KTNav {

namespace {

const char* nullIfEmpty(const KTCore::String& text) {
    return text.isEmpty() ? nullptr : text.c_str();
}

} // namespace

AddressSearchTask::AddressSearchTask(const char* text, AddressCategory* category, int startIndex,
                                     const GeoPoint& center, const ResultDelegate& delegate)
    : AddressTask(delegate), m_text(text), m_category(category), m_startIndex(startIndex), m_center(center) {}

int AddressSearchTask::execute(AddressResults* results) {
    return AddressManager::search(m_text, m_category, m_startIndex, m_center, results);
}

AddressReverseGeocodeTask::AddressReverseGeocodeTask(const GeoPoint& point, const ResultDelegate& delegate)
    : AddressTask(delegate), m_point(point) {}

int AddressReverseGeocodeTask::execute(AddressResults* results) {
    return AddressManager::reverseGeocode(m_point, results);
}

AddressGeocodeTask::AddressGeocodeTask(const Address* address, const ResultDelegate& delegate)
    : AddressTask(delegate), m_address(address ? *address : EmptyAddress) {}

AddressGeocodeTask::AddressGeocodeTask(const char* text, const ResultDelegate& delegate)
    : AddressTask(delegate), m_text(text) {}

int AddressGeocodeTask::execute(AddressResults* results) {
    return m_text.isEmpty() ? AddressManager::geocode(&m_address, results)
                            : AddressManager::geocode(m_text.c_str(), results);
}

AddressQueryCitiesTask::AddressQueryCitiesTask(const char* prefix, const char* country, const char* state, int maxCount,
                                               const ResultDelegate& delegate)
    : AddressTask(delegate), m_prefix(prefix), m_country(country), m_state(state), m_maxCount(maxCount) {}

int AddressQueryCitiesTask::execute(AddressResults* results) {
    return AddressManager::queryCities(m_prefix, nullIfEmpty(m_country), nullIfEmpty(m_state), m_maxCount, results);
}

AddressQueryPostalCodesTask::AddressQueryPostalCodesTask(const char* prefix, const char* country, int maxCount,
                                                         const ResultDelegate& delegate)
    : AddressTask(delegate), m_prefix(prefix), m_country(country), m_maxCount(maxCount) {}

int AddressQueryPostalCodesTask::execute(AddressResults* results) {
    return AddressManager::queryPostalCodes(m_prefix, nullIfEmpty(m_country), m_maxCount, results);
}

bool AddressTaskFilter::compare(const KTCore::Task& task) const {
    return static_cast<const AddressTask&>(task).getResultDelegate() == m_resultFilter;
}

} // namespace KTNav
