#include "KTCore/Errors.h"
#include "KTCore/config/Config.h"
#include "KTCore/file/File.h"
#include "KTCore/stream/MemoryStream.h"
#include "tests/support/core/CoreFixture.h"
#include "tests/support/core/FullDisk.h"

#include <gmock/gmock.h>

using namespace KTCore;

namespace {

class Configs : public Testing::CoreFixture {
protected:
    ObjectRef<Config> read(const std::string& text) {
        writeFile("Documents/settings", text);
        return adoptRef(Config::create(path));
    }

    const Path path{File::Root::Documents, "settings"};
};

TEST_F(Configs, ReadTheINIForm) {
    const auto config = read("; comment\r\n[Audio] ignored\r\nVolume = 5\r\nname = a b ; note\n"
                             "quoted = \"x=1;y\"\nbare\nblank = \n\n  [ indented ]\nkey=abc");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->getInt32("audio", "VOLUME", 9), 5);
    EXPECT_STREQ(config->getString("audio", "name"), "a b");
    EXPECT_STREQ(config->getString("audio", "quoted"), "x=1;y");
    EXPECT_STREQ(config->getString("audio", "bare", "default"), "");
    EXPECT_STREQ(config->getString("audio", "blank", "default"), "");
    EXPECT_EQ(config->getInt32("indented", "key", 9), 0);
    EXPECT_EQ(config->getInt32("missing", "key", 9), 9);
}

TEST_F(Configs, MalformedTextIsLoggedWithNameAndLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"key=1", "settings(1): error: missing group\n"},
        {"\n<config/>", "settings(2): error: missing group\n"},
        {"[a]\n[ ]", "settings(2): error: missing group name\n"},
        {"[a", "settings(1): error: missing closing '['\n"},
        {"[", "settings(1): error: missing opening '['\n"},
        {"[a]\nkey =", "settings(2): error: missing value for key 'key'\n"},
        {"[a]\nkey ]", "settings(2): error: missing equal sign for key 'key'\n"},
        {"<group>\n<value><b/></value></group>",
         "XML: Config(2): error: implementation of 'onStartElement' reported error\n"},
        {"", ""},
    };
    for (const auto& [text, message] : cases) {
        const Testing::LogCapture log;
        EXPECT_TRUE(read(text).isNull()) << text;
        EXPECT_THAT(log.text(), testing::EndsWith(message));
    }
}

TEST_F(Configs, NestedGroupsSurviveTheXMLForm) {
    const auto config = read("<config><group name='a'><group name='b'><value name='k'> v&amp;w </value></group>"
                             "<value name='top'>1</value></group></config>");
    EXPECT_STREQ(config->getString("a/b", "k"), "v&w");
    config->setString("a b", "k", "spaced");
    ASSERT_EQ(config->save(path), ERROR_NONE);
    EXPECT_THAT(readFile("Documents/settings"), testing::HasSubstr("\t\t<group name=\"b\">\n"
                                                                   "\t\t\t<value name=\"k\">v&amp;w</value>\n"));

    const auto reread = adoptRef(Config::create(path));
    EXPECT_STREQ(reread->getString("a/b", "k"), "v&w");
    EXPECT_STREQ(reread->getString("a b", "k"), "spaced");
    EXPECT_TRUE(reread->getBool("a", "top"));
}

TEST_F(Configs, ValuesSurviveTheINIFormOrTheSaveFails) {
    const auto config = read("[a]\n");
    for (const char* value : {"plain", "", ";", "http://host/?a=1#top", "[x]"}) {
        config->setString("a", "##", value);
        ASSERT_EQ(config->save(path), ERROR_NONE);
        EXPECT_STREQ(adoptRef(Config::create(path))->getString("a", "##", "lost"), value);
    }
    const std::string saved = readFile("Documents/settings");
    EXPECT_EQ(saved, "[a]\r\n\"##\"=\"[x]\"\r\n\r\n");

    for (const char* value : {"two\nlines", " padded", "a\"quote"}) {
        config->setString("a", "##", value);
        EXPECT_NE(config->save(path), ERROR_NONE) << value;
    }
    EXPECT_EQ(readFile("Documents/settings"), saved);
}

TEST_F(Configs, AFailedWriteIsReportedAndKeepsTheOldFile) {
    const auto config = read("[a]\nk=v");
    int result = ERROR_NONE;
    {
        const Testing::FullDisk disk(50);
        result = config->save(path, Config::Format::XML);
    }
    EXPECT_NE(result, ERROR_NONE);
    EXPECT_EQ(readFile("Documents/settings"), "[a]\nk=v");
}

} // namespace
