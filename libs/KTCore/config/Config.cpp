#include "KTCore/config/Config.h"

#include "KTCore/Errors.h"
#include "KTCore/config/ConfigForms.h"
#include "KTCore/file/AtomicFile.h"

namespace KTCore {

Config* Config::create(const Path& path) {
    File file;
    return file.openRead(path) == ERROR_NONE ? create(&file) : nullptr;
}

Config* Config::create(Stream* stream) {
    auto config = makeRef<Config>();
    return !stream || config->initFromStream(*stream) == ERROR_NONE ? config.detach() : nullptr;
}

int Config::initFromStream(Stream& stream) {
    const unsigned char firstByte = stream.readByte();
    if (firstByte == 0) {
        return ERROR_FAILED;
    }
    stream.seekBegin(0);
    m_format = firstByte == '<' ? Format::XML : Format::INI;
    const auto read = m_format == Format::XML ? ConfigForms::readXML : ConfigForms::readINI;
    return read(stream, m_groups) ? ERROR_NONE : ERROR_FAILED;
}

const Dictionary& Config::getGroup(const char* group) const {
    static const Dictionary kEmptyGroup;
    const Dictionary* values = m_groups.access(group);
    return values ? *values : kEmptyGroup;
}

const char* Config::getString(const char* group, const char* key, const char* defaultValue) const {
    return getGroup(group).getString(key, defaultValue);
}

int Config::getInt32(const char* group, const char* key, int defaultValue) const {
    return getGroup(group).getInt32(key, defaultValue);
}

bool Config::getBool(const char* group, const char* key, bool defaultValue) const {
    return getGroup(group).getBool(key, defaultValue);
}

float Config::getFloat(const char* group, const char* key, float defaultValue) const {
    return getGroup(group).getFloat(key, defaultValue);
}

void Config::setString(const char* group, const char* key, const char* value) {
    m_groups[group].setString(key, value);
}

int Config::save(const Path& path, Format format) const {
    AtomicFile file;
    if (const int error = file.open(path)) {
        return error;
    }
    const bool asINI = (format == Format::Original ? m_format : format) == Format::INI;
    if (const int error = asINI ? saveINI(&file) : saveXML(&file)) {
        return error;
    }
    return file.commit();
}

int Config::saveXML(Stream* stream) const {
    return ConfigForms::writeXML(m_groups, *stream) ? ERROR_NONE : ERROR_FAILED;
}

int Config::saveINI(Stream* stream) const {
    return ConfigForms::writeINI(m_groups, *stream) ? ERROR_NONE : ERROR_FAILED;
}

} // namespace KTCore
