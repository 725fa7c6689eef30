#pragma once

#include "KTCore/containers/Dictionary.h"
#include "KTCore/containers/Hash.h"
#include "KTCore/file/Path.h"
#include "KTCore/stream/Stream.h"

namespace KTCore {

/// Named groups of text values, read from and saved as XML or INI. Group names and keys ignore case; a nested group
/// goes by its full name, such as "navigation/cache/session".
///
/// Any number of threads may read a configuration while nobody changes it.
class Config : public Object {
public:
    enum class Format {
        Original = 0, ///< The form the configuration was read in.
        XML = 1,
        INI = 2,
    };

    using Groups = Hash<StringIgnoreCase, Dictionary, 64>;

    /// A new configuration with one reference for the caller, or null when the file cannot be opened or its text is
    /// malformed, which is logged with the line.
    static Config* create(const Path& path);
    /// Text whose first byte is '<' is XML, any other INI. A null stream gives an empty configuration.
    static Config* create(Stream* stream);

    /// An empty dictionary when there is no such group.
    const Dictionary& getGroup(const char* group) const;

    /// The getters give the default only when the group or the key is missing.
    const char* getString(const char* group, const char* key, const char* defaultValue = "") const;
    int getInt32(const char* group, const char* key, int defaultValue = 0) const;
    bool getBool(const char* group, const char* key, bool defaultValue = false) const;
    float getFloat(const char* group, const char* key, float defaultValue = 0) const;

    /// Creates the group when it is missing.
    void setString(const char* group, const char* key, const char* value);

    /// Replaces the file. Fails, leaving the old file, when it cannot be written or the form cannot carry a value.
    int save(const Path& path, Format format = Format::Original) const;
    int saveXML(Stream* stream) const;
    int saveINI(Stream* stream) const;

private:
    int initFromStream(Stream& stream);

    Groups m_groups;
    Format m_format = Format::XML;
};

} // namespace KTCore
