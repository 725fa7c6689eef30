#include "KTCore/stream/MemoryStream.h"
#include "KTCore/xml/XMLParser.h"
#include "KTCore/xml/XMLWriter.h"
#include "KTPlatform/Storage.h"
#include "tests/support/core/CoreFixture.h"

#include <gmock/gmock.h>

using namespace KTCore;
using testing::ElementsAre;

namespace {

using XML = Testing::CoreFixture;

/// Writes down what it hears, as "name(attribute=value)[text]/"; an element's type is its depth.
class Transcriber : public XMLParser {
public:
    std::string read(const std::string& document, unsigned char flags = 0) {
        m_heard.clear();
        MemoryStream stream(document);
        return parse(&stream, "test.xml", flags) ? m_heard : "error " + std::to_string(getLastError());
    }

private:
    int onStartElement(const char* name, const Dictionary& attributes, int parentType) override {
        m_heard += name;
        for (const auto& [key, value] : attributes) {
            m_heard += "(" + key.str() + "=" + value.str() + ")";
        }
        return String(name) == "unwanted" ? kReject : parentType + 1;
    }

    bool onContent(int, const char* text, int length) override {
        m_heard += "[" + std::string(text, length) + "]";
        return true;
    }

    bool onEndElement(int type) override {
        m_heard += "/" + std::to_string(type);
        return true;
    }

    std::string m_heard;
};

TEST_F(XML, WellFormedDocumentsReachTheHooksInOrder) {
    const struct {
        std::string document;
        unsigned char flags;
        std::string heard;
    } cases[] = {
        {" \n", 0, ""},
        {"<?xml version='1.0'?><a X='x&amp;y'><b/>t</A ><c/>", 0, "a(x=x&y)b/2[t]/1c/1"},
        {"<a>  x &lt; &#x1F697;  </a>", 0, "a[x < \xF0\x9F\x9A\x97]/1"},
        {"<a>x<!-- <b> -->y</a>", 0, "a[x][y]/1"},
        {"<a> x <b/></a>", XMLParser::KeepWhitespace, "a[ x ]b/2[]/1"},
        {"<soap:Body n:k=\"1\"></Body>", XMLParser::StripNamespaces, "Body(n:k=1)/1"},
        {"<" + std::string(127, 'n') + "/>", 0, std::string(127, 'n') + "/1"},
    };
    for (const auto& [document, flags, heard] : cases) {
        EXPECT_EQ(Transcriber().read(document, flags), heard) << document;
    }
}

TEST_F(XML, MalformedDocumentsAreLoggedWithNameAndLine) {
    std::string deep;
    for (int level = 0; level < 100'000; ++level) {
        deep += "<a>";
    }
    const std::pair<std::string, std::string> cases[] = {
        {"\xEF\xBB\xBF<a/>", "(1): error: missing begin tag token '<'"},
        {"<a>\ntext", "(2): error: missing end tag token '>'"},
        {"<" + std::string(128, 'n') + "/>", "(1): error: missing element name"},
        {"<a>\n\n</b>", "(3): error: mismatched closing element"},
        {"<a %s/>\n", "(2): error: missing equal for attribute '%s/>'"},
        {"<a b=1/>", "(1): error: missing quote for attribute 'b'"},
        {"<a b='1/>", "(1): error: missing value for attribute 'b'"},
        {"<a><![CDATA[x]]></a>", "(1): error: malformed comment begin '<!--'"},
        {"<!-- x", "(1): error: missing comment end '-->'"},
        {"<?xml", "(1): error: missing declaration end '?>'"},
        {"<a>&foo;</a>", "(1): error: invalid reference '&foo;'"},
        {"<a>\n<unwanted/></a>", "(2): error: implementation of 'onStartElement' reported error"},
        {deep, "(1): error: elements are nested too deeply"},
    };
    for (const auto& [document, message] : cases) {
        const Testing::LogCapture log;
        Transcriber parser;
        parser.read(document, XMLParser::Quiet);
        EXPECT_EQ(log.text(), "");
        parser.printError();
        parser.read(document);
        EXPECT_THAT(log.lines(), ElementsAre("XML: test.xml" + message, "XML: test.xml" + message));
    }
}

TEST_F(XML, EveryCutOfADocumentFails) {
    const std::string document = R"(<a k="v&amp;"><?pi?><!-- c --><b j='1'/>t&#65;</a>)";
    for (size_t length = 1; length < document.size(); ++length) {
        EXPECT_THAT(Transcriber().read(document.substr(0, length), XMLParser::Quiet), testing::StartsWith("error"));
    }
}

TEST_F(XML, ValidationChecksNamesAgainstTheSchema) {
    writeFile("bundle/trip.xsd", R"(<xs:schema><xs:element name="trip"><xs:complexType>
        <xs:sequence><xs:element name="stop"><xs:complexType><xs:attribute name="name" type="xs:string"/>
        </xs:complexType></xs:element></xs:sequence></xs:complexType></xs:element></xs:schema>)");
    KTPlatform::Storage::setBundleDirectory(home() / "bundle");
    const auto validate = [](const std::string& schema, const std::string& body) {
        return Transcriber().read("<trip xsi:noNamespaceSchemaLocation='" + schema + "'>" + body + "</trip>",
                                  XMLParser::Validate | XMLParser::Quiet);
    };
    EXPECT_EQ(validate("trip.xsd", "<stop name='a'/><STOP/>"), "tripstop(name=a)/2STOP/2/1");
    EXPECT_EQ(validate("trip.xsd", "<stop><stop/></stop>"), "error 20");
    EXPECT_EQ(validate("trip.xsd", "<stop size='1'/>"), "error 21");
    EXPECT_EQ(validate("missing.xsd", "<any/>"), "tripany/2/1");
    KTPlatform::Storage::setBundleDirectory("");
}

bool writeSample(unsigned char flags, Stream& stream) {
    XMLWriter writer;
    writer.open(flags, &stream);
    writer.writeStartElement("a");
    writer.writeStartElement("b");
    writer.writeAttributeString("text", "\"x\" & 'y'");
    writer.writeAttributeFixed("half", KTXC_ONE_HALF, 2);
    writer.writeEndElement();
    writer.writeElementString("c", "1<2");
    writer.writeElementBool("d", false);
    writer.writeEndElement();
    writer.writeEndElement();
    return writer.close();
}

TEST_F(XML, TheWriterIndentsEscapesAndRemembersAFailedWrite) {
    MemoryStream indented;
    EXPECT_TRUE(writeSample(XMLWriter::Indented, indented));
    std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<a>\n"
                           "\t<b text=\"&quot;x&quot; &amp; &apos;y&apos;\" half=\"0.50\"/>\n"
                           "\t<c>1&lt;2</c>\n"
                           "\t<d>false</d>\n"
                           "</a>\n";
    EXPECT_EQ(indented.view(), expected);

    MemoryStream compact;
    writeSample(XMLWriter::Compact, compact);
    std::erase_if(expected, [](char character) { return character == '\t' || character == '\n'; });
    EXPECT_EQ(compact.view(), expected);

    MemoryStream tooSmall(60, 0);
    EXPECT_FALSE(writeSample(XMLWriter::Indented, tooSmall));
}

} // namespace
