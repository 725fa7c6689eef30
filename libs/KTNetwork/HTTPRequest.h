#pragma once

#include "KTCore/containers/Hash.h"
#include "KTCore/object/ObjectRef.h"
#include "KTCore/stream/Stream.h"
#include "KTCore/string/String.h"

#include <cstdint>

namespace KTNetwork {

/// One HTTP exchange: what to send and where the answer goes. It can be sent again unchanged. Leave it
/// alone while the NetworkManager has it.
class HTTPRequest : public KTCore::Object {
public:
    using Headers = KTCore::Hash<KTCore::String, KTCore::String>;
    using StatusCode = int;

    static constexpr StatusCode kStatusOK = 200;
    static constexpr int kDefaultTimeoutMs = 60000;
    /// Far more than any answer that is kept in memory needs (a route across a continent, a picture); a few kilobytes
    /// of gzip data could otherwise fill gigabytes. An answer that grows past it fails.
    static constexpr size_t kLargestAnswerInMemory = 64 * 1024 * 1024;

    /// A new request with one reference for the caller.
    static HTTPRequest* alloc() { return new HTTPRequest(); }

    void setURL(const KTCore::String& url) { m_url = url; }
    const char* getURL() const { return m_url.c_str(); }
    void setMethod(const KTCore::String& method) { m_method = method; }
    const char* getMethod() const { return m_method.c_str(); }

    /// A user name makes the request carry basic credentials.
    void setUsername(const KTCore::String& username) { m_username = username; }
    const char* getUsername() const { return m_username.c_str(); }
    void setPassword(const KTCore::String& password) { m_password = password; }
    const char* getPassword() const { return m_password.c_str(); }
    bool isAuthenticated() const { return !m_username.isEmpty(); }

    /// Adds the header, or replaces the one with exactly this name.
    void setRequestHeader(const KTCore::String& name, const KTCore::String& value) { m_headers.set(name, value); }
    const Headers& getRequestHeader() const { return m_headers; }

    void setContentType(const KTCore::String& type) { m_contentType = type; }
    const char* getContentType() const { return m_contentType.c_str(); }
    /// The whole stream is sent, wherever its position stands.
    void setContent(KTCore::Stream* content) { m_content = content; }
    /// Copies the bytes.
    void setContent(const void* bytes, unsigned int count);
    KTCore::Stream* getContentStream() const { return m_content; }

    /// Receives the answer's body, decompressed, and stands at its start after the send. Without one
    /// the body is dropped.
    void setResponseStream(KTCore::Stream* response) { m_response = response; }
    KTCore::Stream* getResponseStream() const { return m_response; }
    /// The status of the last answer that arrived.
    StatusCode getStatusCode() const { return m_statusCode; }
    void setStatusCode(StatusCode status) { m_statusCode = status; }

    /// Extra attempts after a time-out or a failed exchange.
    void setRetryCount(int count) { m_retryCount = count; }
    int getRetryCount() const { return m_retryCount; }
    /// The longest time without a byte in either direction; not a limit on the total. A body that moves slower
    /// than the transport's lowest speed for that long also times out.
    void setTimeout(int timeoutMs) { m_timeoutMs = timeoutMs; }
    int getTimeout() const { return m_timeoutMs; }
    /// A value of the caller's, wide enough for a pointer.
    void setUserData(std::intptr_t userData) { m_userData = userData; }
    std::intptr_t getUserData() const { return m_userData; }

    /// Whether the calling thread's task is cancelled, or the calling Thread is being stopped.
    bool isCancelled() const;

private:
    KTCore::String m_url;
    KTCore::String m_username;
    KTCore::String m_password;
    KTCore::String m_method;
    Headers m_headers;
    KTCore::String m_contentType = "application/octet-stream";
    KTCore::ObjectRef<KTCore::Stream> m_content;
    KTCore::ObjectRef<KTCore::Stream> m_response;
    StatusCode m_statusCode = kStatusOK;
    int m_retryCount = 0;
    int m_timeoutMs = kDefaultTimeoutMs;
    std::intptr_t m_userData = 0;
};

} // namespace KTNetwork
