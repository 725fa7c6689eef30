#pragma once

#include <functional>
#include <optional>

/// Whether, and how, the online services can be reached. Main thread only.
namespace KTPlatform::Reachability {

enum class Link { None, Broadband, Cellular };

/// Asks the machine for a route out; nothing is sent.
Link current();

/// Services on this machine can be reached without a route out. Set it once the configuration is known.
void setServicesAreLocal(bool local);
/// Answers in place of the machine, or hands the question back. For tests.
void setOverride(std::optional<Link> link);

/// Reports the link at once, and again every few seconds and after each setting above, changed or not.
/// An empty listener ends the reports.
void setListener(std::function<void(Link)> listener);

} // namespace KTPlatform::Reachability
