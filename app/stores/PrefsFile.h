#pragma once

#include "KTCore/xml/XMLWriter.h"
#include "app/stores/PrefValues.h"

/// The preferences as XML, together with the libraries' settings that share their file. Some element names begin with
/// a digit, so no strict parser reads it.
namespace PrefsFile {

/// Reads over the values, applies the libraries' settings and brings older files up to date. False for a document
/// that is not well formed; what came before the error has been taken.
bool read(KTCore::Stream& stream, PrefValues& values);
void write(KTCore::XMLWriter& writer, PrefValues& values);

} // namespace PrefsFile
