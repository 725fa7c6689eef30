#include "KTPlatform/desktop/ApplicationBus.h"

#include "KTPlatform/RunLoop.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>

namespace KTPlatform {
namespace {

const char* const kInterface = "org.freedesktop.Application";
const char* const kIntrospection = R"(<interface name="org.freedesktop.Application">
  <method name="Activate"><arg type="a{sv}" name="platform_data" direction="in"/></method>
  <method name="Open">
    <arg type="as" name="uris" direction="in"/><arg type="a{sv}" name="platform_data" direction="in"/>
  </method>
  <method name="ActivateAction">
    <arg type="s" name="action_name" direction="in"/><arg type="av" name="parameter" direction="in"/>
    <arg type="a{sv}" name="platform_data" direction="in"/>
  </method>
</interface>
)";

} // namespace

/// Answers the desktop's calls. The application has no actions, and is active once it runs.
class ApplicationBus::Object : public QDBusVirtualObject {
public:
    explicit Object(Handler onOpen) : m_onOpen(std::move(onOpen)) {}

    QString introspect(const QString&) const override { return kIntrospection; }

    bool handleMessage(const QDBusMessage& call, const QDBusConnection& bus) override {
        if (call.interface() != kInterface) {
            return false;
        }
        if (call.member() == "Open" && !call.arguments().isEmpty()) {
            for (const QString& uri : call.arguments().first().toStringList()) {
                RunLoop::post([onOpen = m_onOpen, url = uri.toStdString()] { onOpen(url); });
            }
        } else if (call.member() != "Activate" && call.member() != "ActivateAction") {
            return false;
        }
        return bus.send(call.createReply());
    }

private:
    Handler m_onOpen;
};

std::unique_ptr<ApplicationBus> ApplicationBus::claim(Handler onOpen) {
    if (!QCoreApplication::instance()) {
        return nullptr;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    auto object = std::make_unique<Object>(std::move(onOpen));
    if (!bus.isConnected() || !bus.registerVirtualObject(kObjectPath, object.get())) {
        return nullptr;
    }
    // Another home's process may have the name; it keeps it, and this one hears only what its own launches send.
    const auto reply = bus.interface()->registerService(kName, QDBusConnectionInterface::DontQueueService,
                                                        QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        bus.unregisterObject(kObjectPath);
        return nullptr;
    }
    return std::unique_ptr<ApplicationBus>(new ApplicationBus(std::move(object)));
}

ApplicationBus::ApplicationBus(std::unique_ptr<Object> object) : m_object(std::move(object)) {}

ApplicationBus::~ApplicationBus() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(kName);
    bus.unregisterObject(kObjectPath);
}

} // namespace KTPlatform
