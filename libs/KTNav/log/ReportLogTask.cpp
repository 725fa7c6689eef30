#include "KTNav/log/ReportLogTask.h"

#include "KTCore/Errors.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTCore/string/Substitution.h"
#include "KTCore/system/Platform.h"
#include "KTNetwork/HTTPRequest.h"
#include "KTNetwork/MultipartWriter.h"
#include "KTNetwork/NetworkManager.h"

namespace KTNav {

namespace {

using KTCore::String;
using KTNetwork::MultipartWriter;

/// Room for the text parts, beside the file.
constexpr int kFormBytes = 8192;
constexpr int kStatusCreated = 201;

void writeField(MultipartWriter& form, const char* name, const char* text) {
    form.startPart("text/plain");
    form.addPartHeader("Content-Disposition", String::formatted("form-data; name=\"%s\"", name));
    form.appendPartBodyContent(text);
}

void writeOptionalField(MultipartWriter& form, const char* name, const String& text) {
    if (!text.isEmpty()) {
        writeField(form, name, text);
    }
}

String fileNameFor(const KTCore::DateTime& recorded) {
    KTCore::DateTime::Gregorian date;
    recorded.toGregorian(date);
    return String::formatted("guidance_%02d_%02d_%04d_%02d_%02d_%02d.bin", date.month, date.day, date.year, date.hour,
                             date.minute, date.second);
}

} // namespace

ReportLogTask::ReportLogTask(GuidanceLog* log, const GuidanceLogManager::ReportHeader& header,
                             const KTCore::Config& config)
    : m_log(log), m_header(header), m_deviceId(KTCore::getDeviceUUID()),
      m_url(KTCore::substitute(config.getString(GuidanceConfigGroup, GuidanceConfigLogReportURL), m_deviceId.view())),
      m_username(config.getString(GuidanceConfigGroup, GuidanceConfigLogReportUsername)),
      m_password(config.getString(GuidanceConfigGroup, GuidanceConfigLogReportPassword)) {}

int ReportLogTask::execute() {
    const auto file = KTCore::makeRef<KTCore::File>();
    if (const int error = file->openRead(KTCore::File::Root::Caches, m_log->getName())) {
        return error;
    }
    const auto body = KTCore::makeRef<KTCore::MemoryStream>(file->getSize() + kFormBytes, kFormBytes);
    MultipartWriter form;
    form.open(body);
    writeFields(form);
    writeFile(form, file);
    form.close();
    body->seekBegin(0);
    return post(body, form.boundary());
}

void ReportLogTask::writeFields(MultipartWriter& form) const {
    const GuidanceLog::Header& log = m_log->getHeader();
    writeField(form, "deviceid", m_deviceId);
    writeField(form, "version", log.m_version);
    writeField(form, "destination", log.m_destination.toLongString(true, false));
    writeField(form, "date", String::formatted("%d", log.m_date.getAbsoluteTime()));
    writeOptionalField(form, "realname", m_header.m_name);
    writeOptionalField(form, "email", m_header.m_email);
    writeOptionalField(form, "message", m_header.m_message);
    writeOptionalField(form, "topic", m_header.m_topic);
    writeOptionalField(form, "application", m_header.m_application);
    writeOptionalField(form, "subscriptionToken", m_header.m_subscriptionToken);
}

void ReportLogTask::writeFile(MultipartWriter& form, KTCore::Stream* file) const {
    const String fileName = fileNameFor(m_log->getHeader().m_date);
    form.startPart("application/octet-stream");
    form.addPartHeader("Content-Disposition",
                       String::formatted("form-data; name=\"./*\"; filename=\"%s\"", fileName.c_str()));
    form.addPartHeader("Content-Transfer-Encoding", "binary");
    form.appendPartBodyContent(file);
}

int ReportLogTask::post(KTCore::Stream* body, const char* boundary) const {
    const auto request = KTCore::makeRef<KTNetwork::HTTPRequest>();
    request->setURL(m_url);
    request->setMethod("POST");
    request->setContentType(String::formatted("multipart/form-data; boundary=\"%s\"", boundary));
    request->setContent(body);
    request->setUsername(m_username);
    request->setPassword(m_password);
    if (const int error = KTNetwork::NetworkManager::sendRequest(request)) {
        return error;
    }
    const int status = request->getStatusCode();
    return status == KTNetwork::HTTPRequest::kStatusOK || status == kStatusCreated ? KTCore::ERROR_NONE
                                                                                   : GuidanceLogManager::kReportRefused;
}

} // namespace KTNav
