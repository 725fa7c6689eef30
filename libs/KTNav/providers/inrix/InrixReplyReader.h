#pragma once

#include "KTNav/providers/ElementReader.h"

namespace KTNav {

/// Reads what all replies of the Inrix service share: the top element and its status.
/// A subclass lists kEnterInrix among its steps and numbers its own elements from kFirstOwnElement.
class InrixReplyReader : public ElementReader {
public:
    /// Sends the request and reads the reply, whatever its HTTP status. Returns the network's error, ERROR_XML_PARSE
    /// for an unreadable reply, or ERROR_HTTP_FAILURE for an HTTP status other than 200.
    int exchange(KTNetwork::HTTPRequest* request);

    /// Not 0 when the service refused, which has been logged.
    int getStatusId() const { return m_statusId; }

protected:
    enum Element { kInrix = kUnknown + 1, kFirstOwnElement };
    static constexpr Step kEnterInrix = {kUnknown, "Inrix", kInrix};

    /// `operation` names the request in the log.
    InrixReplyReader(std::span<const Step> steps, const char* operation)
        : ElementReader(steps), m_operation(operation) {}

    void onEnter(int element, const KTCore::Dictionary& attributes) override;

private:
    const char* m_operation;
    int m_statusId = 0;
};

} // namespace KTNav
