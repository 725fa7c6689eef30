#include "app/services/usage/UsageTracker.h"

#include "KTCore/file/File.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTCore/system/Console.h"
#include "KTCore/system/Platform.h"
#include "KTCore/xml/XMLWriter.h"
#include "KTPlatform/Device.h"
#include "app/core/AppDelegate.h"
#include "app/core/Utilities.h"

#include <array>
#include <map>
#include <nettle/md5.h>
#include <random>
#include <sqlite3.h>

using KTCore::File;
using KTCore::XMLWriter;

namespace {

using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

sqlite3* openDatabase() {
    sqlite3* database = nullptr;
    sqlite3_open(File::buildPath(File::Root::Documents, "UsageLog.db"), &database);
    return database;
}

/// Null when the database cannot run it.
Statement prepare(sqlite3* database, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(database, sql, -1, &statement, nullptr);
    return {statement, sqlite3_finalize};
}

void execute(sqlite3* database, const char* sql) {
    sqlite3_exec(database, sql, nullptr, nullptr, nullptr);
}

bool nextRow(const Statement& statement) {
    return statement && sqlite3_step(statement.get()) == SQLITE_ROW;
}

std::string columnText(const Statement& statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement.get(), column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

std::string md5(const std::string& text) {
    md5_ctx state;
    md5_init(&state);
    md5_update(&state, text.size(), reinterpret_cast<const std::uint8_t*>(text.data()));
    std::array<std::uint8_t, MD5_DIGEST_SIZE> digest;
    md5_digest(&state, digest.size(), digest.data());
    std::string digits;
    for (const std::uint8_t byte : digest) {
        digits += KTCore::String::formatted("%02X", byte).view();
    }
    return digits;
}

std::string generateUUID() {
    return md5(AppDelegate::deviceIDReplacement() + std::to_string(static_cast<std::int32_t>(std::random_device()())));
}

} // namespace

UsageTracker::UsageTracker() : m_database(openDatabase(), sqlite3_close) {
    setupTables();
    m_uuid = loadUUID();
    KTCore::Console::print("App", "UUID is %s", m_uuid.c_str());
}

void UsageTracker::setupTables() {
    execute(m_database.get(), "create table entry (dtime integer, event text, lvg integer);");
    execute(m_database.get(), "create table meta (uuid  text);");
    if (const Statement insert =
            prepare(m_database.get(), "insert into meta (uuid) select ? where not exists (select * from meta);")) {
        sqlite3_bind_text(insert.get(), 1, generateUUID().c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert.get());
    }
}

std::string UsageTracker::loadUUID() const {
    const Statement query = prepare(m_database.get(), "select uuid from meta;");
    return nextRow(query) ? columnText(query, 0) : "";
}

const char* UsageTracker::stringForEvent(int event) {
    static const std::map<int, const char*> names = {
        {USAGE_EVENT_STARTUP, "startup"},
        {USAGE_EVENT_MAP, "map"},
        {USAGE_EVENT_MENU, "menu"},
        {USAGE_EVENT_GOTO, "goto"},
        {USAGE_EVENT_ADDRESS, "address"},
        {USAGE_EVENT_ADDR_RESULTS, "addr_results"},
        {USAGE_EVENT_DEST_DETAILS, "dest_details"},
        {USAGE_EVENT_NAVIGATION, "navigation"},
        {USAGE_EVENT_MAP_3D, "map_3D"},
        {USAGE_EVENT_MAP_3D_PLUS, "map_3D+"},
        {USAGE_EVENT_MAP_3D_ZOOM, "map_3D_Zoom"},
        {USAGE_EVENT_ARRIVAL, "arrival"},
        {USAGE_EVENT_STOP_NAV, "stop_nav"},
    };
    const auto name = names.find(event);
    return name == names.end() ? "Unknown" : name->second;
}

void UsageTracker::writeXML(KTCore::Stream* stream) const {
    XMLWriter writer;
    writer.open(XMLWriter::Indented, stream);
    writer.writeStartElement("log");
    writer.writeAttributeString("uuid", m_uuid.c_str());
    writer.writeAttributeString("app", KTPlatform::Device::bundleIdentifier().c_str());
    writer.writeAttributeString("appVersion", KTCore::getVersionString());
    writer.writeAttributeString("osVersion", KTPlatform::Device::kSystemVersion);
    writer.writeAttributeString("deviceType", Utilities::getHardwareString().c_str());

    enum Column { kTime, kEvent, kGuidance };
    const Statement entries = prepare(m_database.get(), "select dtime,event,lvg from entry order by dtime;");
    while (nextRow(entries)) {
        writer.writeStartElement("event");
        writer.writeAttributeInt32("utime", sqlite3_column_int(entries.get(), kTime));
        writer.writeAttributeString("type", columnText(entries, kEvent).c_str());
        writer.writeAttributeBool("lvg", sqlite3_column_int(entries.get(), kGuidance) != 0);
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.close();
}

void UsageTracker::clearLog() {
    execute(m_database.get(), "delete from entry;");
}

void UsageTracker::debugPrintLog() const {
    const auto text = KTCore::makeRef<KTCore::MemoryStream>();
    writeXML(text);
    KTCore::Console::print("App", text);
}
