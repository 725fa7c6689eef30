#pragma once

#include "KTNav/address/AddressResults.h"

#include <functional>
#include <string>

/// The cities or postal codes of the device's database that begin as a typed text does. A new query replaces the
/// pending one, and a failed one changes nothing. Main thread only.
class Completions {
public:
    /// Shorter texts are not worth a query.
    static constexpr size_t kShortestPrefix = 3;

    /// `onChange` follows every change of the rows.
    explicit Completions(std::function<void()> onChange);
    Completions(const Completions&) = delete;
    Completions& operator=(const Completions&) = delete;
    ~Completions();

    /// `state` is an abbreviation, or empty for all states.
    void queryCities(const std::string& prefix, const std::string& state = {});
    void queryPostalCodes(const std::string& prefix);
    void clear();

    int count() const { return m_addresses.getCount(); }
    /// Null for a row that does not exist.
    KTCore::ObjectRef<KTNav::Address> at(int row) const;
    /// "City, State", or the city alone where there is no state, and the postal code if there is one; empty for a row
    /// that does not exist.
    std::string textAt(int row) const;

private:
    void onAddressResults(int result, KTNav::AddressResults* answer);

    std::function<void()> m_onChange;
    KTNav::AddressList m_addresses;
};
