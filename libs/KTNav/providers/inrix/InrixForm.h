#pragma once

#include "KTCore/object/ObjectRef.h"
#include "KTCore/string/String.h"
#include "KTNetwork/HTTPRequest.h"

namespace KTNav {

/// The form that every request to the Inrix service posts. Forms hold tokens: never log one.
class InrixForm {
public:
    explicit InrixForm(const char* action);

    static KTCore::String encoded(KTCore::String value);

    /// Percent-encodes the value.
    InrixForm& add(const char* name, const KTCore::String& value);
    /// For a value whose commas and bars the service wants as they are.
    InrixForm& addVerbatim(const char* name, const KTCore::String& value);

    /// An unsent POST of the form, whose reply is kept in memory.
    KTCore::ObjectRef<KTNetwork::HTTPRequest> requestTo(const char* url) const;

private:
    KTCore::String m_text;
};

} // namespace KTNav
