#include "KTNav/log/GuidanceLog.h"

#include "KTCore/Errors.h"
#include "KTCore/math/Truncate.h"
#include "KTNav/log/GuidanceLogReader.h"

namespace KTNav {

namespace {

struct HeaderReader final : GuidanceLogReader::Delegate {
    int readHeader(const GuidanceLog::Header* found) override {
        header = *found;
        return KTCore::ERROR_CANCELLED;
    }

    GuidanceLog::Header header;
};

} // namespace

GuidanceLog* GuidanceLog::create(KTCore::File::Root root, const char* path) {
    const auto reader = KTCore::adoptRef(GuidanceLogReader::create(root, path));
    if (reader.isNull()) {
        return nullptr;
    }
    HeaderReader delegate;
    reader->read(&delegate);
    return new GuidanceLog(path, delegate.header);
}

bool GuidanceLog::operator==(const GuidanceLog& other) const {
    return m_name.icmp(other.m_name) == 0;
}

int GuidanceLog::SortProc_Name(const KTCore::ObjectRef<GuidanceLog>& a, const KTCore::ObjectRef<GuidanceLog>& b, long) {
    return b->m_name.icmp(a->m_name);
}

int GuidanceLog::SortProc_Date(const KTCore::ObjectRef<GuidanceLog>& a, const KTCore::ObjectRef<GuidanceLog>& b,
                               long userValue) {
    const double seconds = static_cast<double>(a->m_header.m_date.getAbsoluteTime()) -
                           static_cast<double>(b->m_header.m_date.getAbsoluteTime());
    return seconds == 0 ? SortProc_Name(a, b, userValue) : KTCore::truncateToInt32(seconds);
}

} // namespace KTNav
