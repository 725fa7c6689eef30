#pragma once

#include "KTNav/providers/AddressReader.h"

namespace KTNav::DDSXMLParser {

/// The envelope of an OpenLS reply. A reader numbers its own elements from kFirstOwnElement, which leaves room for
/// those of an AddressReader too.
enum Element { kXLS = AddressReader::kFirstOwnElement, kResponseHeader, kResponse, kFirstOwnElement };

inline constexpr ElementReader::Step kEnterXLS = {ElementReader::kUnknown, "XLS", kXLS};
inline constexpr ElementReader::Step kEnterResponseHeader = {kXLS, "ResponseHeader", kResponseHeader};
inline constexpr ElementReader::Step kEnterResponse = {kXLS, "Response", kResponse};

} // namespace KTNav::DDSXMLParser
