#include "KTPlatform/desktop/SessionBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>

namespace KTPlatform {

std::optional<QVariantList> callSessionBus(const QString& service, const QString& path, const QString& interface,
                                           const QString& method, const QVariantList& arguments) {
    // The caller is the main thread, which a hung program must not hold up for long.
    constexpr int kTimeoutMs = 500;

    if (!QCoreApplication::instance()) {
        return std::nullopt;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(arguments);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        return std::nullopt;
    }
    return reply.arguments();
}

} // namespace KTPlatform
