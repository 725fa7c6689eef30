#pragma once

#include "KTNav/Context.h"

namespace KTNav {

class AddressResults;

/// A provider that completes city names, states and postal codes from their first characters, without a network.
/// The queries run on any thread and append to `results`. Country and state may be null.
class DatabaseContext : public Context {
public:
    /// A new provider (one reference for the caller), or null when the type has no database.
    static DatabaseContext* alloc(Type type);

    /// `prefix` is in upper case. A two-letter `state` restricts the cities to that state.
    virtual int queryCities(const char* prefix, const char* country, const char* state, int maxCount,
                            AddressResults* results) = 0;
    virtual int queryStates(const char* prefix, const char* country, int maxCount, AddressResults* results) = 0;
    virtual int queryPostalCodes(const char* prefix, const char* country, int maxCount, AddressResults* results) = 0;
};

} // namespace KTNav
