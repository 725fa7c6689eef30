#pragma once

#include <functional>
#include <vector>

#include "KTCore/xml/XMLWriter.h"
#include "app/stores/Destination.h"

/// The stored destinations as XML.
class DestinationFile {
public:
    struct Record {
        Destination::Ref destination;
        bool isHome = false;
        bool isOrigin = false;
    };

    using RecordHandler = std::function<void(const Record&)>;

    DestinationFile() = delete;

    /// Hands over each complete record. False when it stopped early: at a version that is too old, an unknown element
    /// or broken markup. The name labels the message that is logged then.
    static bool read(KTCore::Stream& stream, const char* name, const RecordHandler& onRecord);
    static void write(KTCore::XMLWriter& writer, const std::vector<Record>& records);

private:
    class DestinationParser;

    static void writeRecord(KTCore::XMLWriter& writer, const Record& record);
};
