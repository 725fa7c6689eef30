#pragma once

#include <functional>
#include <string>
#include <vector>

namespace KTUI {

/// Reports a mistake in the application's own resources: a missing image, string, style, outlet or action.
/// It goes to the log, and the application carries on without the thing. Any thread.
void reportFault(const std::string& message);
/// While one exists, faults on its thread start with a place in a file. The place must outlive it.
class FaultPlace {
public:
    explicit FaultPlace(const std::string& place);
    ~FaultPlace();
    FaultPlace(const FaultPlace&) = delete;
    FaultPlace& operator=(const FaultPlace&) = delete;

private:
    /// The place that was current before, which is current again after.
    const std::string* m_outer;
};
/// Hands faults to `handler` in place of the log; tests fail on them this way. Null restores the log.
void setFaultHandler(std::function<void(const std::string& message)> handler);

/// The text of a key in the application's string table, with its arguments filled in and each written "\n" turned
/// into a line break. A missing key is a fault and gives the key itself.
std::string localized(const std::string& key, const std::vector<std::string>& arguments = {});
/// Whether the table has the key; for lists of numbered keys, which end at the first that is missing.
bool hasLocalized(const std::string& key);

/// Looks for layouts/ and images/ in this folder before the bundle. For tests.
void addResourceFolder(const std::string& folder);
/// The full path of a file of the bundle, such as "eula.html"; empty when there is none.
std::string findResource(const std::string& relativePath);

} // namespace KTUI
