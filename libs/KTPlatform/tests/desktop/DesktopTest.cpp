#include "KTPlatform/RunLoop.h"
#include "KTPlatform/Storage.h"
#include "KTPlatform/desktop/Contacts.h"
#include "KTPlatform/desktop/Credentials.h"
#include "KTPlatform/desktop/SingleInstance.h"
#include "tests/support/desktop/TestDesktop.h"

#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <gmock/gmock.h>
#include <unistd.h>

namespace KTPlatform {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;

TEST(Desktop, NeverOpensALocalFileOrAnOption) {
    for (const char* address : {"file:///etc/passwd", "/etc/passwd", "--manual", ""}) {
        EXPECT_FALSE(Desktop::current().openURL(address)) << address;
    }
}

TEST(Desktop, AMailsTextCannotAddFieldsToIt) {
    Testing::TestDesktop desktop;
    EXPECT_TRUE(desktop.composeMail("Café", "a&bcc=x\n"));
    EXPECT_THAT(desktop.openedURLs, ElementsAre("mailto:?subject=Caf%C3%A9&body=a%26bcc%3Dx%0A"));
}

TEST(Credentials, WithoutAKeyringTheyLieInAFileThatOnlyTheOwnerReads) {
    const QTemporaryDir home;
    ASSERT_TRUE(Storage::setHomeDirectory(home.path().toStdString()));

    EXPECT_TRUE(Credentials::write("Username", "ada"));
    EXPECT_TRUE(Credentials::write("Password", "se\"cret\n"));
    EXPECT_EQ(Credentials::read("Password"), "se\"cret\n");
    EXPECT_FALSE(QFile::permissions(home.filePath("credentials.json")) & (QFile::ReadGroup | QFile::ReadOther));

    EXPECT_TRUE(Credentials::write("Password", ""));
    EXPECT_EQ(Credentials::read("Password"), "");
    EXPECT_EQ(Credentials::read("Username"), "ada");
}

TEST(SingleInstance, ASecondLaunchHandsItsLinkToTheFirst) {
    const QTemporaryDir home;
    const QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    ASSERT_TRUE(Storage::setHomeDirectory(home.path().toStdString()));
    std::string received;
    auto first = SingleInstance::claim([&](const std::string& message) {
        received = message;
        RunLoop::quit();
    });
    ASSERT_TRUE(first);

    EXPECT_FALSE(SingleInstance::claim({}));
    ASSERT_TRUE(SingleInstance::send("quorvelgpsvelm://dest?name=A"));
    RunLoop::run();
    EXPECT_EQ(received, "quorvelgpsvelm://dest?name=A");

    EXPECT_FALSE(SingleInstance::send(std::string(SingleInstance::kLongestMessage + 1, 'x')));

    first.reset();
    EXPECT_FALSE(SingleInstance::send("anyone?"));
    EXPECT_TRUE(SingleInstance::claim({}));
    qunsetenv("XDG_RUNTIME_DIR");
}

TEST(SingleInstance, LivesInAFolderThatOnlyItsUserCanEnter) {
    namespace fs = std::filesystem;
    const QTemporaryDir home;
    const QTemporaryDir runtime;
    const QTemporaryDir temporary;
    ASSERT_TRUE(Storage::setHomeDirectory(home.path().toStdString()));
    const fs::path fallback = temporary.path().toStdString() + "/velm-" + std::to_string(getuid());
    qputenv("TMPDIR", temporary.path().toUtf8());

    // A runtime folder that others may enter is no place for it; nor is a folder left open to others at the fallback.
    fs::permissions(runtime.path().toStdString(), fs::perms::all);
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    fs::create_directory(fallback);
    fs::permissions(fallback, fs::perms::all);
    EXPECT_TRUE(SingleInstance::claim({}));
    EXPECT_TRUE(fs::is_empty(runtime.path().toStdString()));
    EXPECT_TRUE(fs::is_empty(fallback));

    fs::remove(fallback);
    const auto claimed = SingleInstance::claim({});
    ASSERT_TRUE(claimed);
    EXPECT_FALSE(SingleInstance::claim({}));
    EXPECT_EQ(fs::status(fallback).permissions(), fs::perms::owner_all);
    EXPECT_TRUE(SingleInstance::send("quorvelgpsvelm://dest?name=A"));

    fs::permissions(runtime.path().toStdString(), fs::perms::owner_all);
    const auto inRuntime = SingleInstance::claim({});
    ASSERT_TRUE(inRuntime);
    const fs::path folder = runtime.path().toStdString() + "/velm";
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
    EXPECT_FALSE(fs::is_empty(folder));
    qunsetenv("XDG_RUNTIME_DIR");
    qunsetenv("TMPDIR");
}

TEST(Contacts, ReadsFoldedEscapedAndLabelledCardsAndSkipsOneCutShort) {
    const std::vector<Contact> contacts = parseVCards("BEGIN:VCARD\r\n"
                                                      "FN:Dr Zoë Lee\r\n"
                                                      "N:Lee;Zoë;;;\r\n"
                                                      "item1.ADR;TYPE=WORK;LABEL=\"a:b\":;;12 Ma\r\n"
                                                      " in St\\, Unit 4\\;B;Springfield;CA;95060;USA\r\n"
                                                      "TEL;TYPE=\"voice,home\":tel:555-0100\r\n"
                                                      "END:VCARD\r\n"
                                                      "begin:vcard\norg:Acme;Sales\nend:vcard\n"
                                                      "BEGIN:VCARD\nFN:Cut short");
    ASSERT_EQ(contacts.size(), 2U);
    EXPECT_THAT(contacts[0],
                FieldsAre("Zoë", "Lee", "",
                          ElementsAre(FieldsAre("work", "12 Main St, Unit 4;B", "Springfield", "CA", "95060", "USA")),
                          ElementsAre(FieldsAre("home", "555-0100"))));
    EXPECT_EQ(contacts[1].organisation, "Acme");
}

} // namespace
} // namespace KTPlatform
