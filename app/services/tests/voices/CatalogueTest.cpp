#include "KTAudio/Sound.h"
#include "KTCore/Errors.h"
#include "KTCore/file/File.h"
#include "KTUI/Image.h"
#include "app/core/AudioLayer.h"
#include "app/services/tests/voices/VoiceFixture.h"

using namespace Testing;
using namespace testing;

namespace {

class Catalogue : public VoiceFixture {
protected:
    /// Returns the code of each announcement of the list.
    std::vector<long> populate() {
        EventLog events{EVENT_VOICE_PACKAGES_CHANGED};
        voices().populateVoicePackageList();
        runUntil([] { return !voices().outstandingPackageListRequest(); });
        settle();
        std::vector<long> codes;
        for (const Event& event : events.take()) {
            if (event.param2 == VOICE_CHANGE_LIST) {
                codes.push_back(event.param1);
            }
        }
        return codes;
    }

    static const VoiceFile& firstVoice() { return *voices().voicePackages().at(0)->voiceFiles.at(0); }
};

TEST_F(Catalogue, ListsTheVoicesWithTheirPreviewsAndIcons) {
    EXPECT_FALSE(voices().previewSound("1"));
    EXPECT_THAT(populate(), ElementsAre(KTCore::ERROR_NONE));
    ASSERT_THAT(voices().voicePackages(), SizeIs(2));
    EXPECT_EQ(voices().voicePackages()[1]->title, "British English");
    EXPECT_THAT(firstVoice(), FieldsAre("1", Gt(0u), _, _, "Zevovuv", "A clear female voice.", "synthesized", false,
                                        false, false, false));
    EXPECT_TRUE(voices().iconExists("4"));
    EXPECT_TRUE(KTUI::Image::fromFile(caches() / voices().voiceIconPathFromId("4")));
    EXPECT_TRUE(app().audioLayer()->playSound(voices().previewSound("1"), true));
    EXPECT_TRUE(audio.isPlaying());
}

TEST_F(Catalogue, KeepsAPreviewThatIsUnchangedOrCannotBeFetched) {
    populate();
    const std::string preview = readFile(caches() / "VoicePreview1.wav");
    for (const int status : {304, 404}) {
        server.inject(Service::VoicePreviews, Fault::httpError(status), 4);
        populate();
        EXPECT_EQ(firstVoice().downloadPreviewFailed, status == 404);
        EXPECT_EQ(readFile(caches() / "VoicePreview1.wav"), preview);
    }
}

TEST_F(Catalogue, WithoutAnAnswerItIsTheCachedPackagesOfInstalledVoices) {
    setOnline(false);
    EXPECT_THAT(populate(), ElementsAre(KTCore::ERROR_FAILED));
    setOnline(true);
    server.inject(Service::Accounts, Fault::reply("<err><busy/></err>"));
    EXPECT_THAT(populate(), ElementsAre(KTCore::ERROR_TIMEOUT));

    populate();
    const std::uint32_t size = voices().voicePackages()[1]->voiceFiles[0]->fileSize;
    installVoice("3");
    setOnline(false);
    relaunch();
    EXPECT_THAT(populate(), ElementsAre(KTCore::ERROR_NONE));
    EXPECT_THAT(voices().voicePackages(),
                ElementsAre(Pointee(FieldsAre("british", SizeIs(1), "British English", HasSubstr("accent"), 0, 0))));
    EXPECT_THAT(firstVoice(), FieldsAre("3", size, "", "", "Imogen", HasSubstr("England"), "synthesized", _, _, _, _));
}

TEST_F(Catalogue, ListsAPackageOnceAndNoVoiceThatCannotNameAFolder) {
    const std::string preview = server.url("/voices/previews/1.wav");
    server.inject(Service::Accounts, Fault::reply(R"(<voice-font-list-resp>
        <voice-font-product id="p"><desc title="Old"/></voice-font-product>
        <voice-font-product id="p"><voice-fonts><voice-font id="../x" preview=")" +
                                                  preview + R"("/><voice-font id=""/><voice-font id="9"/></voice-fonts>
            <desc title="New"/></voice-font-product></voice-font-list-resp>)"));
    populate();
    EXPECT_THAT(voices().voicePackages(), ElementsAre(Pointee(FieldsAre("p", SizeIs(1), "New", _, _, _))));
    EXPECT_EQ(firstVoice().voice_id, "9");
    EXPECT_THAT(server.requests(Service::VoicePreviews), IsEmpty());
}

TEST_F(Catalogue, OrdersTheInstalledVoicesAndSkipsWhatIsNoVoice) {
    writeFile(caches() / "voice_packages.xml", R"(<package id="a"><voices><voice id="3"/><voice id="7"/></voices>
        </package><package id="b"><voices><voice id="1"/></voices></package><package id="cut"><voi)");
    for (const char* voiceId : {"1", "2", "3"}) {
        writeFile(voicesRoot() / voiceId / "config.xml", "[voice]\nname=Test\n");
    }
    writeFile(voicesRoot() / "file", "");
    writeFile(voicesRoot() / "empty/readme", "");
    writeFile(voicesRoot() / "damaged/config.xml", "<config><group");
    voices().loadVoiceList();
    EXPECT_THAT(installed(), ElementsAre("3", "1", "2"));
    EXPECT_EQ(voices().getVoiceById("2")->version, "0");
    EXPECT_FALSE(voices().getVoiceById("Standard"));
}

} // namespace
