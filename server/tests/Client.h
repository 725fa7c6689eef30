#pragma once

#include "server/base/Geo.h"
#include "tests/support/LocalServices.h"
#include "tests/support/SampleTown.h"

#include <gmock/gmock.h>
#include <pugixml.hpp>

#include <map>
#include <string>
#include <vector>

namespace Testing {

/// A reply's XML, with the namespace prefixes removed.
class Xml {
public:
    /// Fails the test unless the status is 200 and the body well-formed.
    explicit Xml(const HttpReply& reply);

    /// The text of each element or attribute that an XPath selects.
    std::vector<std::string> all(const std::string& path) const;
    /// The first of them, or an empty text.
    std::string operator[](const std::string& path) const;
    std::string nameOf(const std::string& path) const { return m_document.select_node(path.c_str()).node().name(); }

private:
    pugi::xml_document m_document;
};

std::filesystem::path sampleTownFile();

/// A test that speaks to the real server, which serves the sample town.
class ServerTest : public testing::Test {
protected:
    using Tokens = std::map<std::string, std::string>;

    static Services::LatLon at(SampleTown::Point point) { return point.as<Services::LatLon>(); }
    static std::string text(SampleTown::Point point);
    static std::string ddsMessage(const std::string& requests, const std::string& configuration = "velm-road");
    static std::string keywordRequest(const std::string& query, const Tokens& input, const Tokens& control = {});

    Xml dds(const std::string& method, const std::string& body) const;
    Xml keywords(const std::string& query, const Tokens& input, const Tokens& control = {}) const;
    Xml bing(const std::string& service, const std::string& operation, const std::string& body) const;
    /// The part of one of the server's addresses that follows the port.
    std::string targetOf(const std::string& url) const;

    LocalServices server;
};

} // namespace Testing
