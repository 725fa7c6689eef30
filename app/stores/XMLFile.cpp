#include "app/stores/XMLFile.h"

#include "KTCore/Errors.h"
#include "KTCore/file/AtomicFile.h"
#include "KTCore/string/Convert.h"
#include "KTCore/system/Console.h"

using namespace KTCore;

namespace {

int writeAside(File::Root root, const char* fileName, const std::function<void(XMLWriter&)>& writeContent) {
    AtomicFile file;
    if (file.open(root, fileName) != ERROR_NONE) {
        return ERROR_FILE_ACCESS;
    }
    XMLWriter writer;
    writer.open(XMLWriter::Indented, &file);
    writeContent(writer);
    return writer.close() && file.commit() == ERROR_NONE ? ERROR_NONE : ERROR_FAILED;
}

} // namespace

void writeCoordinates(XMLWriter& writer, const KTNav::GeoPoint& point) {
    writer.writeElementFloat(kLatitudeElement, static_cast<float>(point.getLatitude()));
    writer.writeElementFloat(kLongitudeElement, static_cast<float>(point.getLongitude()));
}

void readCoordinate(const char* element, const char* text, KTNav::GeoPoint& point) {
    if (isElement(element, kLatitudeElement)) {
        point.setLatitude(Convert::toFloat(text));
    } else if (isElement(element, kLongitudeElement)) {
        point.setLongitude(Convert::toFloat(text));
    }
}

int replaceXMLFile(const char* fileName, const std::function<void(XMLWriter&)>& writeContent, File::Root root) {
    const int result = writeAside(root, fileName, writeContent);
    if (result != ERROR_NONE) {
        Console::printError("App", "Couldn't write %s; the previous file stays.", fileName);
    }
    return result;
}
