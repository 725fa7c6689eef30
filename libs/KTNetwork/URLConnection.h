#pragma once

#include "KTCore/object/ObjectRef.h"
#include "KTPlatform/Http.h"

#include <functional>

namespace KTNetwork {

/// One HTTP exchange that runs in the background and reports on the main thread, where it is also created
/// and destroyed. Destroying it, also inside a handler, cancels it: no handler is called afterwards.
class URLConnection {
public:
    /// Each may be empty. The transfer waits for the first two, so data never piles up.
    struct Handlers {
        std::function<void(const KTPlatform::Http::Response&)> onResponse;
        std::function<void(std::string_view)> onData;
        std::function<void(const KTPlatform::Http::Result&)> onFinished;
    };

    /// Starts at once. No handler is called before the constructor returns; a failure to start is
    /// reported to onFinished as Outcome::Unusable.
    URLConnection(KTPlatform::Http::Request request, Handlers handlers);
    URLConnection(const URLConnection&) = delete;
    URLConnection& operator=(const URLConnection&) = delete;
    ~URLConnection();

private:
    class Transfer;

    KTCore::ObjectRef<Transfer> m_transfer;
};

} // namespace KTNetwork
