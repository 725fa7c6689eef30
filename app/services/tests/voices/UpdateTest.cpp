#include "app/services/tests/voices/VoiceFixture.h"

using namespace Testing;
using namespace testing;

namespace {

class Update : public VoiceFixture {
protected:
    void SetUp() override {
        VoiceFixture::SetUp();
        writeFile(voicesRoot() / "7/config.xml", configOf("1"));
        writeFile(voicesRoot() / "7/data/kept", "kept");
        voices().loadVoiceList();
    }

    void offerPatches(const std::vector<std::string>& filenames, const std::string& voiceId = "7") {
        std::string reply = "<voice-font-updates-resp>";
        for (const std::string& filename : filenames) {
            reply +=
                "<voice-font-update id='" + voiceId + "' href='" + server.url("/voices/patches/") + filename + "'/>";
        }
        server.inject(Service::Accounts, Fault::reply(reply + "</voice-font-updates-resp>"));
        voices().requestVoiceUpdates();
    }

    std::string fileOfVoice(const std::string& name) const { return readFile(voicesRoot() / "7" / name); }
};

TEST_F(Update, PatchesTakeEffectTogetherInTheirOrder) {
    EventLog events{EVENT_VOICES_CHANGED};
    serve(Service::VoicePatches, zip({{"config.xml", configOf("2")}, {"data/", ""}, {"data/added", "added"}}));
    serve(Service::VoicePatches, zip({{"config.xml", configOf("3")}}));
    offerPatches({"b.zip", "a.zip?signed=x/y"});
    settle();
    EXPECT_THAT(server.requests(Service::Accounts).back(), HasSubstr("<voice-font id=\"7\" version=\"1\"/>"));
    EXPECT_THAT(events.take(), SizeIs(1));
    EXPECT_EQ(voices().getVoiceById("7")->version, "3");
    EXPECT_EQ(fileOfVoice("data/kept") + fileOfVoice("data/added"), "keptadded");
    EXPECT_FALSE(std::filesystem::exists(voicesRoot() / "7/b.zip"));
}

TEST_F(Update, AnyFailureLeavesTheVoiceAsItWas) {
    const ZipEntry config{"config.xml", configOf("2")};
    EventLog events{EVENT_VOICES_CHANGED};
    const LogCapture log;
    const std::string clashing = zip({{"data", "a file where a folder is"}});
    for (const std::string& second : {std::string("no archive"), zip({{"../escaped", "payload"}}), clashing}) {
        serve(Service::VoicePatches, zip({config}));
        serve(Service::VoicePatches, second);
        offerPatches({"a.zip", "b.zip"});
        settle();
        EXPECT_EQ(fileOfVoice("config.xml") + fileOfVoice("data/kept"), configOf("1") + "kept");
    }
    offerPatches({"missing.zip"});
    settle();
    EXPECT_THAT(events.take(), IsEmpty());
    EXPECT_THAT(filesHolding("payload"), IsEmpty());
    EXPECT_THAT(log.text(), AllOf(HasSubstr("Voice update unzip failed to unarchive."),
                                  HasSubstr("could not be applied"), HasSubstr("download failed")));
}

TEST_F(Update, RefusesPatchesWithUnusableNames) {
    offerPatches({"a.zip"}, "..");
    settle();
    offerPatches({"a.zip", ".."});
    settle();
    EXPECT_THAT(server.requests(Service::VoicePatches), IsEmpty());
}

TEST_F(Update, ANewRequestReplacesTheOneUnderWay) {
    server.inject(Service::VoicePatches, Fault::held());
    offerPatches({"stale.zip"});
    awaitRequests(Service::VoicePatches, 1);
    serve(Service::VoicePatches, zip({{"config.xml", configOf("2")}}));
    offerPatches({"fresh.zip"});
    runUntil([] { return voices().getVoiceById("7")->version == "2"; });
}

} // namespace
