#include "KTCore/Errors.h"
#include "KTCore/file/ArchiveManager.h"
#include "KTCore/file/AtomicFile.h"
#include "KTCore/string/Substitution.h"
#include "KTPlatform/Device.h"
#include "KTPlatform/Storage.h"
#include "tests/support/core/CoreFixture.h"
#include "tests/support/core/FullDisk.h"

#include <gmock/gmock.h>

using namespace KTCore;
using Root = File::Root;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

namespace {

class Files : public Testing::CoreFixture {
protected:
    static std::vector<std::string> namesIn(Root root, const char* folder) {
        ArrayList<String> names;
        File::getDirectoryContents(root, folder, names);
        return {names.begin(), names.end()};
    }

    static std::string fromArchives(const char* name) {
        const auto stream = adoptRef(ArchiveManager::openFileStream(name));
        return stream ? stream->readToEnd() : "(missing)";
    }
};

TEST(Paths, JoinWithOneSlashAndAreCut) {
    EXPECT_EQ(Path::combine("a", "b"), "a/b");
    EXPECT_EQ(Path::combine("a/", "b"), "a/b");
    EXPECT_EQ(Path::combine("", "b"), "b");
    EXPECT_EQ(Path::combine("a\\b", "c\\d"), "a/b/c/d");
    EXPECT_EQ(Path(Root::Caches, std::string(300, 'x').c_str()).getName(), std::string(255, 'x'));
}

TEST(Paths, OutsideTextCannotLeaveAFolderOrActAsAFormat) {
    for (const char* name : {"", ".", "..", "../x", "a/b", "a\\b", "/etc", "a\nb"}) {
        EXPECT_FALSE(Path::isPlainFileName(name)) << name;
    }
    EXPECT_FALSE(Path::isPlainFileName(std::string_view("a\0b", 3)));
    EXPECT_TRUE(Path::isPlainFileName("Café menu-1.2.xml"));

    for (const char* path : {"..", "../x", "a/../../b", "a\\..\\..", "/etc", "\\etc", "a\nb"}) {
        EXPECT_FALSE(Path::staysBelow(path)) << path;
    }
    for (const char* path : {"", "a", "a/b/", "..a/b..", "a/./b"}) {
        EXPECT_TRUE(Path::staysBelow(path)) << path;
    }

    EXPECT_EQ(substitute("/%n%20/%s?x=%s", "a%sb"), "/%n%20/a%sb?x=%s");
}

TEST_F(Files, RootsLieInAPrivateHomeAndBesideTheProgram) {
    EXPECT_EQ(File::buildPath(Root::Documents, "a.xml"), (home() / "Documents/a.xml").string());
    EXPECT_EQ(File::buildPath(Root::Caches, "a.xml"), (home() / "Library/Caches/a.xml").string());
    EXPECT_TRUE(File::doesExist(Root::Bundle, "voice/zivad/voice_zivad.xml"));
    EXPECT_EQ(File::buildPath(Root::Caches, "../../Documents"), "");
    EXPECT_FALSE(File::doesExist(Root::Caches, "../Caches"));
    EXPECT_EQ(File::createDirectory(Root::Caches, "../../../outside"), ERROR_FAILED);
    EXPECT_FALSE(std::filesystem::exists(home().parent_path() / "outside"));

    setenv("HOME", home().c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    EXPECT_FALSE(KTPlatform::Storage::setHomeDirectory(home()));
    KTPlatform::Storage::setHomeDirectory("");
    EXPECT_EQ(KTPlatform::Storage::homeDirectory(), home() / ".local/share/velm");
    EXPECT_TRUE(File::doesExist(Root::Documents, ""));
}

TEST_F(Files, TheHomeAndTheUsersOwnFilesAreTheOwnersAloneWhoeverMadeTheHome) {
    namespace fs = std::filesystem;
    const fs::path shared = home() / "shared";
    fs::create_directories(shared / "Documents");
    fs::permissions(shared, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read |
                                fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(shared / "Documents", fs::perms::all);
    ASSERT_TRUE(KTPlatform::Storage::setHomeDirectory(shared));

    ASSERT_EQ(AtomicFile::replace(Path(Root::Documents, "Destinations.xml"), "<Destinations/>"), ERROR_NONE);
    KTPlatform::Device::identifier();
    for (const char* folder : {"", "Documents", "Library", "Library/Caches"}) {
        EXPECT_EQ(fs::status(shared / folder).permissions(), fs::perms::owner_all) << folder;
    }
    for (const char* file : {"Documents/Destinations.xml", "Library/identifier"}) {
        EXPECT_EQ(fs::status(shared / file).permissions(), fs::perms::owner_read | fs::perms::owner_write) << file;
    }
    KTPlatform::Storage::setHomeDirectory(home());
}

TEST_F(Files, AreCreatedAppendedListedMovedAndDeleted) {
    ASSERT_EQ(File::createDirectory(Root::Caches, "server\\xml"), ERROR_NONE);
    EXPECT_EQ(File::createDirectory(Root::Caches, "server/xml"), ERROR_NONE);
    writeFile("Library/Caches/server/.log", "one");

    File file;
    ASSERT_EQ(file.open(Root::Caches, "server/.log", File::Write | File::Append | File::Create), ERROR_NONE);
    file.writeBytes("two");
    EXPECT_EQ(File::readContents({Root::Caches, "server/.log"}), "onetwo");
    EXPECT_TRUE(file.truncate() && file.writeBytes("x"));
    File::Attributes attributes;
    EXPECT_EQ(File::getAttributes(Root::Caches, "server/.log", File::AttributeSize, attributes), ERROR_NONE);
    EXPECT_EQ(attributes.size, 1);
    EXPECT_EQ(attributes.time.getAbsoluteTime(), 0);
    EXPECT_THAT(namesIn(Root::Caches, "server"), UnorderedElementsAre("xml", ".log"));

    EXPECT_EQ(File::rename(Root::Caches, "server/.log", Root::Documents, "log"), ERROR_NONE);
    EXPECT_EQ(File::createDirectory(Root::Documents, "log"), ERROR_FAILED);
    EXPECT_EQ(File::unlink(Root::Documents, "log"), ERROR_NONE);
}

TEST_F(Files, FailuresAreReported) {
    File file;
    EXPECT_EQ(file.openRead(Root::Documents, "missing"), ERROR_FILE_ACCESS);
    EXPECT_STREQ(file.getName(), "");
    EXPECT_EQ(file.write("x", 1), -1);
    EXPECT_EQ(file.openRead(Root::Home, "Documents"), ERROR_FILE_ACCESS);
    EXPECT_EQ(File::rename(Root::Documents, "missing", Root::Documents, "b"), ERROR_FILE_ACCESS);
    EXPECT_EQ(File::touch(Root::Documents, "missing"), ERROR_FILE_ACCESS);
    EXPECT_EQ(File::unlink(Root::Home, "Documents"), ERROR_FAILED);
}

TEST_F(Files, AHighResolutionScreenReadsTheTwin) {
    writeFile("Documents/a.PNG", "plain");
    writeFile("Documents/a@2x.PNG", "twin");
    writeFile("Documents/b.png", "only");
    EXPECT_EQ(File::readContents({Root::Documents, "a.PNG"}), "plain");

    KTPlatform::Device::configure(KTPlatform::Device::Edition::Phone, 2);
    File file;
    file.openRead(Root::Documents, "a.PNG");
    EXPECT_EQ(file.readToEnd(), "twin");
    EXPECT_TRUE(file.isHighResolutionTwin());
    EXPECT_THAT(file.getName(), testing::EndsWith("/a.PNG"));
    EXPECT_EQ(File::readContents({Root::Documents, "b.png"}), "only");
    file.openWrite(Root::Documents, "a.PNG");
    EXPECT_EQ(readFile("Documents/a@2x.PNG"), "twin");
    KTPlatform::Device::configure(KTPlatform::Device::Edition::Tablet, 1);
}

TEST_F(Files, AReplacementIsAllOrNothing) {
    const Path path(Root::Documents, "store");
    ASSERT_EQ(AtomicFile::replace(path, "old"), ERROR_NONE);
    {
        AtomicFile abandoned;
        abandoned.open(path);
        abandoned.writeBytes("half");
    }
    {
        const Testing::FullDisk disk(8);
        AtomicFile cutShort;
        cutShort.open(path);
        cutShort.writeBytes("more than there is room for");
        EXPECT_NE(cutShort.commit(), ERROR_NONE);
    }
    EXPECT_EQ(readFile("Documents/store"), "old");
    EXPECT_THAT(namesIn(Root::Documents, ""), ElementsAre("store"));

    EXPECT_EQ(AtomicFile::replace(path, "new"), ERROR_NONE);
    EXPECT_EQ(readFile("Documents/store"), "new");
}

TEST_F(Files, TheNewestArchiveThatHasAFileWins) {
    writeFile("shipped/a.txt", "shipped");
    writeFile("Documents/a.txt", "update");
    Archive* update = nullptr;
    ArchiveManager::loadDirectory(Root::Home, "shipped");
    ArchiveManager::loadDirectory(Root::Documents, "", &update);
    EXPECT_EQ(ArchiveManager::loadDirectory(Root::Home, "missing"), ERROR_NONE);

    EXPECT_EQ(fromArchives("a.txt"), "update");
    EXPECT_THAT(*ArchiveManager::getArchivesWithFile("a.txt"), ElementsAre(update, testing::_));
    File::unlink(Root::Documents, "a.txt");
    EXPECT_EQ(fromArchives("a.txt"), "shipped");
    EXPECT_EQ(fromArchives("b.txt"), "(missing)");
    update->release();
}

} // namespace
