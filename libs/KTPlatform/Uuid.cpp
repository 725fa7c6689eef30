#include "KTPlatform/Uuid.h"

#include <QUuid>

namespace KTPlatform {

std::string createUuid() {
    return QUuid::createUuid().toByteArray(QUuid::WithoutBraces).toUpper().toStdString();
}

bool isUuid(std::string_view text) {
    return !QUuid::fromString(QLatin1String(text.data(), static_cast<qsizetype>(text.size()))).isNull();
}

} // namespace KTPlatform
