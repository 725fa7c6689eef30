#include "ProviderFixture.h"

#include "KTCore/task/TaskQueue.h"
#include "KTNav/KTNav.h"
#include "KTNav/address/CityDatabaseFetcher.h"
#include "KTNav/address/DatabaseContext.h"
#include "KTPlatform/Storage.h"

#include <sqlite3.h>

namespace {

using namespace KTNav;
using namespace Testing;
using namespace testing;

constexpr const char* kWorkingCopy = "Library/Caches/cities.sql";
constexpr const char* kArchive = "Library/Caches/cities.sqlite3.gz";
constexpr const char* kInflated = "Library/Caches/cities.sql.tmp";

class Cities : public OnlineFixture {
protected:
    Cities() {
        std::filesystem::create_directory(home() / "bundle");
        KTPlatform::Storage::setBundleDirectory(home() / "bundle");
    }
    ~Cities() override { KTPlatform::Storage::setBundleDirectory(""); }

    /// Version 1, and without the sample town.
    void writeDatabase(const std::string& path) const {
        sqlite3* database = nullptr;
        sqlite3_open((home() / path).c_str(), &database);
        EXPECT_EQ(sqlite3_exec(database, R"(pragma synchronous = off;
            create table version(value); insert into version values (0), (1);
            create table cities(name, up_name, state, city_id);
            insert into cities values ('O''Fallon', 'O''FALLON', 'MO', 1), ('O''Fallon', 'O''FALLON', 'IL', 2),
                ('Oz', 'OZ', 'KS', 3), ('Ozark', 'OZARK', 'MO', 4), ('Paris', 'PARIS', 'TX', 5);
            create table postal_codes(postal_code text, city_id);
            insert into postal_codes values ('65721', 4), ('63366', 1), ('75460', 5);)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(database);
    }

    Texts complete(const char* prefix, const char* state = nullptr, int maxCount = 10) {
        AddressManager::queryCities(prefix, "US", state, maxCount, listener.delegate());
        EXPECT_EQ(listener.await(), 0);
        EXPECT_EQ(listener.results.resultCount, listener.results.getCount());
        return linesOf(listener.results);
    }

    void startWantingVersion(int version) {
        set("navigation", "citydbversion", std::to_string(version));
        restartAddressManager();
        settle();
    }

    bool hasLeftovers() const {
        return std::filesystem::exists(home() / kArchive) || std::filesystem::is_regular_file(home() / kInflated);
    }
    size_t downloadCount() const { return services.requests(Service::CityDatabase).size(); }

    Listener listener;
};

TEST_F(Cities, AreCompletedFromTheirFirstLetters) {
    writeDatabase("bundle/cities.sql");
    startWantingVersion(1);

    EXPECT_THAT(complete("O'F"), ElementsAre("O'Fallon, IL", "O'Fallon, MO"));
    EXPECT_THAT(complete("OZ"), ElementsAre("Oz, KS", "Ozark, MO"));
    EXPECT_THAT(complete("O", "MO"), ElementsAre("O'Fallon, MO", "Ozark, MO"));
    EXPECT_THAT(complete("O", "Missouri", 1), ElementsAre("O'Fallon, IL"));
    EXPECT_THAT(complete("' or ''='"), IsEmpty());

    AddressManager::queryPostalCodes("6", "US", 1, listener.delegate());
    EXPECT_EQ(listener.await(), 0);
    EXPECT_THAT(linesOf(listener.results), ElementsAre("O'Fallon, MO 63366", "Ozark, MO 65721"));
    EXPECT_EQ(downloadCount(), 0u);
}

TEST_F(Cities, StatePrefixesHaveNoWildcards) {
    writeDatabase(kWorkingCopy);
    const auto database = KTCore::adoptRef(DatabaseContext::alloc(Context::Type::Internal));
    database->initialize(config);
    for (const auto& [prefix, states] : {std::pair{"M", Texts{"Missouri"}}, {"%", {}}, {"_O", {}}}) {
        AddressResults results;
        EXPECT_EQ(database->queryStates(prefix, nullptr, 10, &results), 0);
        EXPECT_EQ(linesOf(results), states);
    }
}

TEST_F(Cities, AreDownloadedWhenMissingHoweverOftenThatFails) {
    const std::string archive = services.get("/cities.sqlite3.gz").body;
    for (const Fault& fault : {Fault::httpError(404), Fault::cutShort(), Fault::reply(archive.substr(0, 99))}) {
        services.inject(Service::CityDatabase, fault);
    }
    startWantingVersion(1);
    EXPECT_THAT(complete("O'F"), IsEmpty());
    EXPECT_FALSE(hasLeftovers());

    advance(4000);
    settle();
    EXPECT_EQ(downloadCount(), 2u) << "the test's own and the first try";
    runUntil([] { return getTaskQueue()->isEmpty(); });
    EXPECT_THAT(complete("O'F"), ElementsAre("O'Fallon, CA"));
    EXPECT_FALSE(hasLeftovers());
}

TEST_F(Cities, ADownloadThatIsStillTooOldIsUsedAndNotFetchedAgain) {
    writeDatabase("bundle/cities.sql");
    startWantingVersion(2);
    EXPECT_THAT(complete("O'F"), ElementsAre("O'Fallon, CA"));
    EXPECT_TRUE(getTaskQueue()->isEmpty());
}

TEST_F(Cities, ABadDownloadLeavesTheWorkingDatabaseInUse) {
    const LogCapture log;
    writeDatabase(kWorkingCopy);
    const auto expectTheOldOne = [&] {
        startWantingVersion(2);
        EXPECT_THAT(complete("PAR"), ElementsAre("Paris, TX"));
        EXPECT_FALSE(hasLeftovers());
    };
    for (const Fault& fault : {Fault::garbled(), Fault::empty(), Fault::reply("<html>Sign in first</html>")}) {
        services.inject(Service::CityDatabase, fault);
        expectTheOldOne();
    }
    set("navigation", "citydbmd5hash", std::string(32, '0'));
    expectTheOldOne();
    EXPECT_EQ(downloadCount(), 4u);
}

TEST_F(Cities, OnlyAnotherDigestAsksForADownload) {
    writeFile(kWorkingCopy, "abc");
    set("navigation", "citydbmd5hash", "900150983CD24FB0D6963F7D28E17F72");
    startWantingVersion(1);
    EXPECT_EQ(downloadCount(), 0u);

    const LogCapture log;
    AddressResults results;
    EXPECT_EQ(AddressManager::queryCities("A", nullptr, nullptr, 1, &results), KTCore::ERROR_FAILED);
    writeFile(kWorkingCopy, "abd");
    startWantingVersion(1);
    EXPECT_EQ(downloadCount(), 1u);
}

TEST_F(Cities, ThoseOfAnotherMapGiveWayToTheOnesTheServicesName) {
    // As a home first used on another map has them, at the same version.
    writeDatabase(kWorkingCopy);
    set("navigation", "citydbmd5hash", services.cityDatabaseDigest());
    startWantingVersion(1);
    runUntil([] { return getTaskQueue()->isEmpty(); });
    EXPECT_THAT(complete("PAR"), IsEmpty());
    EXPECT_THAT(complete("O'F"), ElementsAre("O'Fallon, CA"));

    startWantingVersion(1);
    EXPECT_EQ(downloadCount(), 1u) << "the file that came is the one named";
}

TEST_F(Cities, NothingIsTriedWithoutAnAddress) {
    set("navigation", "citydburl", "");
    startWantingVersion(1);
    EXPECT_TRUE(getTaskQueue()->isEmpty());
}

TEST_F(Cities, AnArchiveFromAnEarlierRunNeedsNoNetworkButRoomOnTheDisk) {
    const std::string archive = services.get("/cities.sqlite3.gz").body;
    services.stop();
    CityDatabaseFetcher fetcher(config);

    writeFile(kArchive, archive);
    std::filesystem::create_symlink("/dev/full", home() / kInflated);
    EXPECT_EQ(fetcher.execute(), KTCore::ERROR_FAILED);
    EXPECT_FALSE(hasLeftovers());

    std::filesystem::remove(home() / kInflated);
    writeFile(kArchive, archive);
    EXPECT_EQ(fetcher.execute(), 0);
    EXPECT_THAT(readFile(kInflated), StartsWith("SQLite format 3"));
}

} // namespace
