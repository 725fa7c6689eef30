#pragma once

#include "KTCore/config/Config.h"
#include "KTCore/task/Task.h"
#include "KTNav/log/GuidanceLogManager.h"

namespace KTNetwork {
class MultipartWriter;
}

namespace KTNav {

/// Posts one guidance log, with what the user says about it, to the report server as a form.
class ReportLogTask : public KTCore::Task {
public:
    /// Takes the server's address and login from the configuration at once.
    ReportLogTask(GuidanceLog* log, const GuidanceLogManager::ReportHeader& header, const KTCore::Config& config);

    GuidanceLog* getLog() const { return m_log; }

    int execute() override;

private:
    void writeFields(KTNetwork::MultipartWriter& form) const;
    void writeFile(KTNetwork::MultipartWriter& form, KTCore::Stream* file) const;
    int post(KTCore::Stream* body, const char* boundary) const;

    KTCore::ObjectRef<GuidanceLog> m_log;
    GuidanceLogManager::ReportHeader m_header;
    KTCore::String m_deviceId;
    KTCore::String m_url;
    KTCore::String m_username;
    KTCore::String m_password;
};

} // namespace KTNav
