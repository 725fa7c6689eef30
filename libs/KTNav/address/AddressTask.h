#pragma once

#include "KTCore/task/Task.h"
#include "KTNav/address/AddressManager.h"

namespace KTNav {

/// One queued query of the address manager. It copies its arguments, runs the blocking form of the query on the worker
/// and hands the code and the results to its delegate, which also serves as the query's identity.
class AddressTask : public KTCore::Task {
public:
    using ResultDelegate = AddressManager::ResultDelegate;

    const ResultDelegate& getResultDelegate() const { return m_resultDelegate; }

    int execute() final { return execute(&m_results); }
    void finish() final { m_resultDelegate(getError(), &m_results); }

protected:
    explicit AddressTask(const ResultDelegate& delegate) : m_resultDelegate(delegate) {}

    virtual int execute(AddressResults* results) = 0;

private:
    ResultDelegate m_resultDelegate;
    AddressResults m_results;
};

class AddressSearchTask : public AddressTask {
public:
    AddressSearchTask(const char* text, AddressCategory* category, int startIndex, const GeoPoint& center,
                      const ResultDelegate& delegate);

private:
    int execute(AddressResults* results) override;

    KTCore::String m_text;
    KTCore::ObjectRef<AddressCategory> m_category;
    int m_startIndex;
    GeoPoint m_center;
};

class AddressReverseGeocodeTask : public AddressTask {
public:
    AddressReverseGeocodeTask(const GeoPoint& point, const ResultDelegate& delegate);

private:
    int execute(AddressResults* results) override;

    GeoPoint m_point;
};

class AddressGeocodeTask : public AddressTask {
public:
    AddressGeocodeTask(const Address* address, const ResultDelegate& delegate);
    AddressGeocodeTask(const char* text, const ResultDelegate& delegate);

private:
    int execute(AddressResults* results) override;

    Address m_address;
    KTCore::String m_text;
};

class AddressQueryCitiesTask : public AddressTask {
public:
    AddressQueryCitiesTask(const char* prefix, const char* country, const char* state, int maxCount,
                           const ResultDelegate& delegate);

private:
    int execute(AddressResults* results) override;

    KTCore::String m_prefix;
    KTCore::String m_country;
    KTCore::String m_state;
    int m_maxCount;
};

class AddressQueryPostalCodesTask : public AddressTask {
public:
    AddressQueryPostalCodesTask(const char* prefix, const char* country, int maxCount, const ResultDelegate& delegate);

private:
    int execute(AddressResults* results) override;

    KTCore::String m_prefix;
    KTCore::String m_country;
    int m_maxCount;
};

/// Selects tasks by their result delegate. Only for a queue that holds nothing but address tasks.
class AddressTaskFilter : public KTCore::TaskFilter {
public:
    explicit AddressTaskFilter(const KTCore::DelegateFilter& filter) : m_resultFilter(filter) {}

    bool compare(const KTCore::Task& task) const override;

private:
    KTCore::DelegateFilter m_resultFilter;
};

} // namespace KTNav
