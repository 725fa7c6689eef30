#include "ProviderFixture.h"

#include "KTNav/providers/generic/GenericRequestBuilder.h"
#include "KTNav/providers/generic/GenericResponseParser.h"

namespace {

using namespace KTNav;
using namespace Testing;
using namespace testing;

using GenericSearch = ProviderFixture;

TEST_F(GenericSearch, AsksForArticlesWithPicturesOfThePreferredSize) {
    const auto body = [] {
        return bodyOf(KTCore::adoptRef(
            GenericRequestBuilder::searchRequest(Context::Type::GenericSearch, "unsent", nullptr, 16, {1.5, -2})));
    };
    EXPECT_EQ(body(), compact(R"(<search version="1.1">
        <location><lat>1.500000</lat><lon>-2.000000</lon></location>
        <index>16</index> <count>8</count> <bounds><radius>10000.0</radius></bounds> <domain>wiki</domain>
        <imagesize tag="full" maxheight="100" maxwidth="100"/>
      </search>)"));

    AddressManager::setPreferedThumbnailSize({120, 90});
    EXPECT_THAT(body(), HasSubstr(R"(maxheight="90" maxwidth="120")"));
}

TEST_F(GenericSearch, ReadsArticlesAndPrefersTheMobilePage) {
    AddressResults results;
    ASSERT_EQ(GenericResponseParser::searchResponse(answered(R"(<reply><results more="yes">
        <result>
          <name>Lighthouse</name><phone>555</phone><lat>1.5</lat><lon>-2</lon>
          <addr><street>1 Cliff Dr</street><city>Taft</city><zip>93268</zip><state>ca</state></addr>
          <text>Built in 1869.</text><image>http://i.test/1.png</image>
          <url>A</url><url tag="mobile">B</url><url>C</url>
        </result>
        <result><name>Pier</name><url>A</url><url tag="Mobile">B</url></result>
      </results></reply>)"),
                                                    &results),
              0);
    ASSERT_THAT(linesOf(results), ElementsAre("Lighthouse @ 1 Cliff Dr, Taft, ca 93268", "Pier"));
    EXPECT_TRUE(results.moreResults);
    EXPECT_THAT(results[0]->getPoint(), IsAt(1.5, -2));
    EXPECT_STREQ(results[0]->getNote(), "Built in 1869.");
    EXPECT_STREQ(results[0]->getImgURL(), "http://i.test/1.png");
    EXPECT_STREQ(results[0]->getWebsite(), "B");
    EXPECT_STREQ(results[1]->getWebsite(), "A");
}

} // namespace
