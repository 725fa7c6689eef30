#pragma once

#include "KTCore/file/File.h"
#include "KTCore/object/Object.h"
#include "KTCore/object/ObjectRef.h"
#include "KTCore/string/String.h"
#include "KTCore/system/DateTime.h"
#include "KTNav/Context.h"
#include "KTNav/address/Address.h"
#include "KTNav/geo/GeoPoint.h"

namespace KTNav {

/// Describes one stored guidance log: its file and the header of its first session. It never changes.
class GuidanceLog : public KTCore::Object {
public:
    struct Header {
        GeoPoint m_point;
        Address m_destination;
        /// Of the program that wrote the log.
        KTCore::String m_version;
        KTCore::DateTime m_date;
        /// GuidanceManager::Flag bits.
        int m_flags = 0;
        Context::Type m_context = Context::Type::None;
        KTCore::String m_sessionId;
    };

    /// Reads the header; a file without one leaves it empty. The caller owns one reference. Null when the file cannot
    /// be opened.
    static GuidanceLog* create(KTCore::File::Root root, const char* path);

    GuidanceLog(const char* name, const Header& header) : m_name(name), m_header(header) {}

    /// The file's path below its storage root.
    const char* getName() const { return m_name.c_str(); }
    const Header& getHeader() const { return m_header; }

    /// The names are equal, ignoring case.
    bool operator==(const GuidanceLog& other) const;

    /// For ArrayList::sort: by ascending name.
    static int SortProc_Name(const KTCore::ObjectRef<GuidanceLog>& a, const KTCore::ObjectRef<GuidanceLog>& b, long);
    /// For ArrayList::sort: newest first, then by ascending name.
    static int SortProc_Date(const KTCore::ObjectRef<GuidanceLog>& a, const KTCore::ObjectRef<GuidanceLog>& b, long);

private:
    KTCore::String m_name;
    Header m_header;
};

} // namespace KTNav
