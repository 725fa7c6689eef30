#include "KTCore/file/FileCacheState.h"

#include "KTCore/Errors.h"
#include "KTCore/file/File.h"
#include "KTCore/string/Convert.h"
#include "KTCore/xml/XMLParser.h"
#include "KTCore/xml/XMLWriter.h"

#include <cstdlib>

namespace KTCore {
namespace {

constexpr const char* kStateFileName = ".cache";
constexpr const char* kSizeElement = "size";
constexpr const char* kCountElement = "count";

class StateParser : public XMLParser {
public:
    std::optional<FileCacheState> read(Stream& stream) {
        if (!parse(&stream, nullptr, Quiet) || m_state.sizeBytes < 0 || m_state.count < 0) {
            return std::nullopt;
        }
        return m_state;
    }

private:
    enum Type { Other, Size, Count };
    static constexpr int kNotRead = -1;

    int onStartElement(const char* name, const Dictionary&, int) override {
        if (String::icmp(name, kSizeElement) == 0) {
            return Size;
        }
        return String::icmp(name, kCountElement) == 0 ? Count : Other;
    }

    bool onContent(int type, const char* text, int) override {
        constexpr int kDecimal = 10;
        if (type == Size) {
            m_state.sizeBytes = std::strtoll(text, nullptr, kDecimal);
        } else if (type == Count) {
            m_state.count = Convert::toInt32(text);
        }
        return true;
    }

    FileCacheState m_state{kNotRead, kNotRead};
};

} // namespace

std::optional<FileCacheState> FileCacheState::load(const Path& directory) {
    File file;
    if (file.openRead(Path::combine(directory, kStateFileName)) != ERROR_NONE) {
        return std::nullopt;
    }
    return StateParser().read(file);
}

void FileCacheState::save(const Path& directory) const {
    File file;
    if (file.openWrite(Path::combine(directory, kStateFileName)) != ERROR_NONE) {
        return;
    }
    XMLWriter writer;
    writer.open(XMLWriter::Indented, &file);
    writer.writeStartElement("cache");
    writer.writeElementString(kSizeElement, std::to_string(sizeBytes).c_str());
    writer.writeElementInt32(kCountElement, count);
    writer.writeEndElement();
}

void FileCacheState::forget(const Path& directory) {
    File::unlink(directory.getRoot(), Path::combine(directory, kStateFileName).getName());
}

} // namespace KTCore
