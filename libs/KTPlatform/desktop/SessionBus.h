#pragma once

#include <optional>

class QString;
class QVariant;
template <class T>
class QList;

namespace KTPlatform {

/// Calls a method on the desktop's message bus and waits briefly. Gives its results, or nothing when there is no bus,
/// no such service or no answer. For this folder's source files only.
std::optional<QList<QVariant>> callSessionBus(const QString& service, const QString& path, const QString& interface,
                                              const QString& method, const QList<QVariant>& arguments);

} // namespace KTPlatform
