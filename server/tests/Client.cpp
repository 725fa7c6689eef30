#include "server/tests/Client.h"

#include "server/base/Text.h"
#include "server/protocols/Wire.h"

namespace Testing {
namespace {

std::string tokensXml(const std::map<std::string, std::string>& tokens) {
    std::string xml;
    for (const auto& token : tokens) {
        xml += "<xls:Token keyword='" + token.first + "' value='" + token.second + "'/>";
    }
    return xml;
}

} // namespace

Xml::Xml(const HttpReply& reply) {
    EXPECT_EQ(reply.status, 200) << reply.body;
    EXPECT_NO_THROW(m_document = Services::parseXml(reply.body));
}

std::vector<std::string> Xml::all(const std::string& path) const {
    pugi::xpath_node_set nodes = m_document.select_nodes(path.c_str());
    nodes.sort();
    std::vector<std::string> texts;
    for (const pugi::xpath_node& node : nodes) {
        texts.emplace_back(node.attribute() ? node.attribute().value() : node.node().child_value());
    }
    return texts;
}

std::string Xml::operator[](const std::string& path) const {
    const std::vector<std::string> texts = all(path);
    return texts.empty() ? "" : texts.front();
}

std::filesystem::path sampleTownFile() {
    return LocalServices::servedFiles() / "town.osm.pbf";
}

std::string ServerTest::text(SampleTown::Point point) {
    return Services::format("%f,%f", point.latitude, point.longitude);
}

std::string ServerTest::ddsMessage(const std::string& requests, const std::string& configuration) {
    return "<xls:XLS><xls:RequestHeader clientName='velm' clientPassword='local-dds' configuration='" + configuration +
           "'/>" + requests + "</xls:XLS>";
}

std::string ServerTest::keywordRequest(const std::string& query, const Tokens& input, const Tokens& control) {
    return "<xls:Request methodName='DDSXMLRequest'><xls:DDSXMLRequest queryToken='" + query + "'><xls:Input>" +
           tokensXml(input) + "</xls:Input><xls:Control>" + tokensXml(control) +
           "</xls:Control></xls:DDSXMLRequest></xls:Request>";
}

Xml ServerTest::dds(const std::string& method, const std::string& body) const {
    return Xml(server.post("/dds", ddsMessage("<xls:Request methodName='" + method + "'><xls:" + method + '>' + body +
                                              "</xls:" + method + "></xls:Request>")));
}

Xml ServerTest::keywords(const std::string& query, const Tokens& input, const Tokens& control) const {
    return Xml(server.post("/dds", ddsMessage(keywordRequest(query, input, control))));
}

Xml ServerTest::bing(const std::string& service, const std::string& operation, const std::string& body) const {
    return Xml(server.post("/bing/" + service,
                           "<soap:Envelope><soap:Body><m:" + operation +
                               "><m:request><m0:Credentials><m0:ApplicationId>local-bing</m0:ApplicationId>"
                               "</m0:Credentials>" +
                               body + "</m:request></m:" + operation + "></soap:Body></soap:Envelope>",
                           {{"SOAPAction", "contracts/IService/" + operation}}));
}

std::string ServerTest::targetOf(const std::string& url) const {
    EXPECT_THAT(url, testing::StartsWith(server.url("/")));
    return url.substr(std::min(url.size(), server.url().size()));
}

} // namespace Testing
