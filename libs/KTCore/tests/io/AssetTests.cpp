#include "KTCore/Core.h"
#include "KTCore/Errors.h"
#include "KTCore/asset/AssetCache.h"
#include "KTCore/asset/AssetManager.h"
#include "KTCore/asset/StringTable.h"
#include "KTCore/config/Config.h"
#include "KTCore/event/EventListener.h"
#include "KTCore/event/EventManager.h"
#include "KTCore/file/ArchiveManager.h"
#include "KTCore/system/MainThread.h"
#include "KTCore/task/FunctionTask.h"
#include "KTCore/task/TaskQueue.h"
#include "tests/support/core/CoreFixture.h"

#include <gmock/gmock.h>
#include <sqlite3.h>

#include <thread>

using namespace KTCore;
using testing::ElementsAre;

namespace {

struct Note : Asset {
    bool load(Stream* stream, int) override {
        text = stream ? stream->readToEnd() : "made from its name";
        return text != "damaged";
    }

    std::string text;
};

class Assets : public Testing::CoreFixture {
protected:
    Assets() { ArchiveManager::loadDirectory(File::Root::Documents, ""); }

    void writeTable(const std::string& name, const std::string& strings, const std::string& attributes = "") {
        writeFile("Documents/strings/" + name + ".xml",
                  "<StringTable " + attributes + ">" + strings + "</StringTable>");
    }

    void writeDatabase(const std::string& name, const char* statements) {
        sqlite3* database = nullptr;
        sqlite3_open((home() / "Documents" / (name + ".db")).c_str(), &database);
        EXPECT_EQ(sqlite3_exec(database, statements, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(database);
    }
};

TEST_F(Assets, FiltersAreTriedInOrderAndTheirAssetsShared) {
    writeFile("Documents/notes/a.txt", "damaged");
    writeFile("Documents/a.md", "second choice");
    const auto loader = makeRef<AssetLoader>();
    loader->addFilter("notes", "txt", ktObjectAllocatorTyped<Note>, AssetLoader::Cached, 0);
    loader->addFilter("", "md", ktObjectAllocatorTyped<Note>, AssetLoader::Cached, 0);
    loader->addFilter("blank.*", ktObjectAllocatorTyped<Note>, AssetLoader::NoCache, 0);
    AssetManager assets;
    EXPECT_TRUE(assets.registerLoader("Note", loader));
    EXPECT_FALSE(assets.registerLoader("Note", makeRef<AssetLoader>()));
    std::vector<std::string> announced;
    EventListener events;
    events.on(EVENT_ASSET_LOADED, [&](long asset, long) { announced.emplace_back(fromParam<Asset>(asset)->name()); });

    const auto note = assets.load<Note>("Note", "a");
    EXPECT_EQ(note->text, "second choice");
    EXPECT_STREQ(note->filename(), "a.md");
    EXPECT_EQ(assets.load<Note>("Note", "a"), note);
    EXPECT_NE(assets.load<Note>("Note", "blank1"), assets.load<Note>("Note", "blank1"));
    EXPECT_FALSE(assets.load<Note>("Note", "not blank") || assets.load<Note>("note", "a"));
    EXPECT_THAT(announced, ElementsAre("a", "blank1", "blank1"));

    EXPECT_TRUE(assets.add("Note", "alias", note));
    EXPECT_FALSE(assets.add("Note", "a", note));
}

TEST_F(Assets, TheFrameCacheDropsWhatAFrameDidNotUse) {
    AssetCache<StringIgnoreCase, Note> cache;
    cache.add("kept", makeRef<Note>());
    cache.add("dropped", makeRef<Note>());
    cache.purge();
    EXPECT_TRUE(cache.find("KEPT"));
    cache.purge();
    EXPECT_TRUE(cache.find("kept"));
    EXPECT_FALSE(cache.find("dropped"));
}

TEST_F(Assets, TemplatesTakeArgumentsAndOtherTexts) {
    writeTable("units", "<string id='km' value='{0} km'/><string id='inherited' value='from the base'/>");
    writeTable("app", R"(<string id="name">Al</string> <string id="greet" value="Hi {0}{1}"/>
                         <string id="escapes"> a\nb\{0} {{c\</string> <string id="inherited" value=""/>)",
               "base='units'");
    const std::pair<const char*, const char*> cases[] = {
        {"GREET", "Hi Bob3"},
        {"escapes", " a\nb{0} {c\\"},
        {"inherited", "from the base"},
        {"unknown", ""},
        {"{}, {1}{2}{99999999999} {{0}}", "Bob, 3 {0}}"},
        {"{greet:{name},!} {units.km:{1}}", "Hi Al! 3 km"},
        {"{greet:{greet:a,b},c", "Hi Hi abc"},
        {"{greet:0,1,2,3,4,5,6,7,8,9,10,11}.", "Hi 01."},
        {"{name} {missing.text}", ""},
        {"{?}{?:same,same}", "same"},
    };
    for (const auto& [id, text] : cases) {
        EXPECT_EQ(String::load("app", id, "Bob", "3"), text) << id;
    }
    EXPECT_EQ(String::load(nullptr, "{0} and {1}{name}", "x", "y"), "x and y");
    EXPECT_EQ(String::load("missing", "name"), "");

    std::set<String> choices;
    for (int draw = 0; draw < 200; ++draw) {
        choices.insert(String::load(nullptr, "{?:left,right}"));
    }
    EXPECT_THAT(choices, ElementsAre("left", "right"));
}

TEST_F(Assets, FaultyStringsAreLoggedAndTheTableStillServes) {
    writeTable("app", "<string>lost</string>\n<string id='a'>first</string><string id='A'>second</string>\n"
                      "<string id='open'>before {0</string>");
    const Testing::LogCapture log;
    EXPECT_EQ(String::load("app", "{a} {open}"), "first before ");
    EXPECT_THAT(log.lines(), ElementsAre("XML: strings/app.xml(1): error: missing 'id' attribute",
                                         "XML: strings/app.xml(2): error: duplicate string id 'A'",
                                         "XML: strings/app.xml(3): error: missing closing '}'"));
}

TEST_F(Assets, TablesAndTextsThatLeadBackToThemselvesEnd) {
    writeTable("a", "<string id='twice' value='x{twice}{twice}'/><string id='double' value='{0}{0}'/>", "base='b'");
    writeTable("b", "<string id='fine' value='fine'/>", "base='a'");
    std::string doubling = "x";
    for (int level = 0; level < 40; ++level) {
        doubling = "{double:" + doubling + "}";
    }
    EXPECT_EQ(String::load("a", "unknown"), "");
    EXPECT_EQ(String::load("a", "twice"), "");
    EXPECT_EQ(String::load("a", doubling.c_str()), "");
    EXPECT_EQ(String::load("a", "fine"), "fine");
}

TEST_F(Assets, DatabaseTablesAnswerFromEitherFormWithoutTemplates) {
    writeDatabase("both", "CREATE TABLE strings(id, value); INSERT INTO strings VALUES('hello', 'Hi {0}');"
                          "CREATE TABLE string_ids(id, value_id); INSERT INTO string_ids VALUES('hello', 1), ('b', 1);"
                          "CREATE TABLE string_values(value_id, value); INSERT INTO string_values VALUES(1, 'shared')");
    writeFile("Documents/both.xml", "<unreadable");
    writeFile("Documents/garbage.db", std::string(5000, 'x'));
    EXPECT_EQ(String::load("both", "Hello", "Bob"), "Hi {0}");
    EXPECT_EQ(String::load("both", "b"), "shared");
    EXPECT_EQ(String::load("both", "c"), "");
    EXPECT_EQ(String::load("garbage", "hello"), "");
}

TEST_F(Assets, WorkersLookTextsUpWhileTablesAreReloaded) {
    writeTable("app", "<string id='a' value='text'/>");
    bool announcedOffMainThread = false;
    EventListener events;
    events.on(EVENT_ASSET_LOADED, [&] { announcedOffMainThread |= !isMainThread(); });
    const ObjectRef<StringTable> held = StringTable::find("app");
    {
        const auto lookUpAndReload = [] {
            for (int round = 0; round < 200; ++round) {
                EXPECT_EQ(String::load("app", "a"), "text");
                StringTable::unloadAll();
            }
        };
        const std::jthread first(lookUpAndReload);
        const std::jthread second(lookUpAndReload);
    }
    settle();
    EXPECT_FALSE(announcedOffMainThread);
    EXPECT_EQ(held->getString("a"), "text");
}

using WholeLibrary = Assets;

TEST_F(WholeLibrary, ReadsItsContentRunsTasksByPriorityAndShutsDown) {
    writeFile("shipped/config.xml", "<config><group name='work'><value name='threads'>4</value></group></config>");
    writeFile("Documents/config.xml", "<config><group name='work'><value name='threads'>1</value></group></config>");
    writeTable("app", "<string id='job' value='{0} in {places.town}'/>");
    writeDatabase("places", "CREATE TABLE strings(id, value); INSERT INTO strings VALUES('town', 'Port Alder')");
    shutdown();
    ASSERT_TRUE(initialize());
    ArchiveManager::loadDirectory(File::Root::Home, "shipped");
    ArchiveManager::loadDirectory(File::Root::Documents, "");
    const auto config = adoptRef(Config::create(adoptRef(ArchiveManager::openFileStream("config.xml")).get()));

    TaskQueue queue;
    queue.setMaxThreads(config->getInt32("work", "threads"));
    std::vector<std::string> completions;
    const auto enqueue = [&](const char* job, int priority) {
        const auto text = std::make_shared<String>(job);
        const auto work = [text] {
            *text = String::load("app", "job", *text);
            return isMainThread() ? ERROR_FAILED : ERROR_NONE;
        };
        const auto task = makeRef<FunctionTask>(work, [&, text](TaskQueue*, Task* done) {
            EXPECT_TRUE(isMainThread());
            completions.push_back(text->str() + ": " + std::to_string(done->getError()));
        });
        task->setPriority(priority);
        queue.enqueueLast(task);
        return task;
    };
    enqueue("tiles", 100);
    const auto unwanted = enqueue("traffic", 150);
    enqueue("route", 200);
    queue.cancel(unwanted, false);

    runUntil([&] { return queue.isEmpty(); });
    EXPECT_THAT(completions, ElementsAre("traffic: 11", "route in Port Alder: 0", "tiles in Port Alder: 0"));
}

} // namespace
