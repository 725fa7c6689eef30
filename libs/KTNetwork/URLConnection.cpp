#include "KTNetwork/URLConnection.h"

#include "KTCore/Errors.h"
#include "KTCore/system/Thread.h"
#include "KTPlatform/RunLoop.h"

#include <optional>

namespace KTNetwork {

namespace Http = KTPlatform::Http;
namespace RunLoop = KTPlatform::RunLoop;

class URLConnection::Transfer : public KTCore::Thread {
public:
    Transfer(Http::Request request, Handlers handlers)
        : m_request(std::move(request)), m_handlers(std::move(handlers)) {}

    void begin() {
        m_work.emplace();
        if (start() != KTCore::ERROR_NONE) {
            report({Http::Outcome::Unusable, {}, "No thread"});
        }
    }

    void cancel() {
        m_cancelled = true;
        // Inside a handler the thread is waiting for us; its last report joins it instead.
        stop(m_insideHandler ? kDoNotWait : kWaitForever);
    }

private:
    int run() override {
        Http::Receiver receiver;
        receiver.onResponse = [this](const Http::Response& answer) { return deliver(m_handlers.onResponse, answer); };
        receiver.onData = [this](std::string_view bytes) { return deliver(m_handlers.onData, bytes); };
        receiver.shouldContinue = [this] { return !m_cancelled; };
        report(Http::perform(m_request, receiver));
        return KTCore::ERROR_NONE;
    }

    template <class Handler, class Value>
    bool deliver(const Handler& handler, const Value& value) {
        const bool delivered = !handler || RunLoop::callAndWait([&] {
            if (!m_cancelled) {
                m_insideHandler = true;
                handler(value);
                m_insideHandler = false;
            }
        });
        return delivered && !m_cancelled;
    }

    void report(Http::Result result) {
        RunLoop::post([self = KTCore::ObjectRef<Transfer>(this), result = std::move(result)] {
            self->wait();
            if (!self->m_cancelled && self->m_handlers.onFinished) {
                self->m_handlers.onFinished(result);
            }
        });
        m_work.reset();
    }

    const Http::Request m_request;
    const Handlers m_handlers;
    std::optional<RunLoop::BackgroundWork> m_work;
    std::atomic<bool> m_cancelled{false};
    bool m_insideHandler = false;
};

URLConnection::URLConnection(Http::Request request, Handlers handlers)
    : m_transfer(KTCore::makeRef<Transfer>(std::move(request), std::move(handlers))) {
    m_transfer->begin();
}

URLConnection::~URLConnection() {
    m_transfer->cancel();
}

} // namespace KTNetwork
