#include "KTAudio/speech/TTSTranslator.h"
#include "KTAudio/tests/AudioFixture.h"
#include "KTCore/Errors.h"
#include "KTCore/event/EventListener.h"

using namespace KTAudio;
using namespace KTCore;
using testing::ElementsAre;
using testing::IsEmpty;
using Testing::TestAudio;

namespace {

class Speech : public EngineFixture {
protected:
    /// Each word's sound has a length of its own, so that the sum tells what was said.
    void useRecordedVoice() {
        for (const auto& [name, durationMs] : {std::pair{"turn", 100}, {"left", 200}, {"twenty", 400}, {"five", 800}}) {
            writeFile(std::string("Documents/sounds/ann/") + name + ".wav", TestAudio::wav(durationMs));
        }
        const auto voice = configOf("[voice]\ncontext=dictionary\ntranslation=phrases\npath=ann\n"
                                    "[dictionary]\nturn=turn\nleft=left\n20=twenty\n5=five\nthe\nlost=no_file");
        voice->setString("dictionary", "##", "#0 #");
        voice->setString("dictionary", "#th", "# #");
        voice->setString("dictionary", "###", "left ### 999");
        ASSERT_EQ(AudioManager::queueVoice(voice), ERROR_NONE);
    }
};

TEST_F(Speech, TheSynthesiserGetsThePreparedPhraseAndFollowsTheVoiceVolume) {
    AudioManager::setCategoryVolume(Category::Voice, 50);
    ASSERT_EQ(useSynthesiser(), ERROR_NONE);
    const PlayContext context = say("{turn:in 00.25  or 10.5 or 0 onto \"Old Mill\"}");
    EXPECT_THAT(audio.spoken(), ElementsAre("turn in .25  or 10.5 or 0 onto Old Mill"));
    EXPECT_EQ(audio.lastVoice().wordsPerMinute, 180);
    EXPECT_FLOAT_EQ(audio.played()[0].gain, 0.5F);
    AudioManager::setCategoryVolume(Category::Voice, 25);
    EXPECT_FLOAT_EQ(audio.played()[0].gain, 0.25F);

    advance(10'000);
    EXPECT_THAT(listener.finished, ElementsAre(context));
}

TEST_F(Speech, ANewUtteranceEndsTheOldOneAndEachIsReportedOnce) {
    useSynthesiser();
    const PlayContext first = say("{turn:left}");
    PlayContext fromDelegate = kNoPlayContext;
    listener.onFinished = [&] {
        if (listener.finished.size() == 1) {
            fromDelegate = say("{turn:round}");
        }
    };
    const PlayContext second = say("{turn:right}");
    EXPECT_THAT(listener.finished, ElementsAre(first, fromDelegate));

    EXPECT_EQ(AudioManager::stop(first), ERROR_NONE);
    EXPECT_TRUE(audio.isPlaying());
    runUntilFinished(3);
    const PlayContext empty = say("unknown id");
    advance(10'000);
    EXPECT_THAT(listener.finished, ElementsAre(first, fromDelegate, second, empty));
}

TEST_F(Speech, AnInactiveEngineSilencesTheUtteranceAndStartsNone) {
    useSynthesiser();
    const PlayContext context = say("{turn:left}");
    AudioManager::deactivate();
    EXPECT_EQ(audio.played()[0].gain, 0);
    advance(10'000);
    EXPECT_THAT(listener.finished, ElementsAre(context));

    useSynthesiser();
    EXPECT_EQ(say("{turn:left}"), kNoPlayContext);
    AudioManager::activate();
    EXPECT_NE(say("{turn:left}"), kNoPlayContext);
}

TEST_F(Speech, AQueuedVoiceTakesOverWhenTheUtteranceEnds) {
    std::vector<std::string> story;
    EventListener events;
    listener.onFinished = [&] { story.emplace_back("finished"); };
    useRecordedVoice();
    events.on(EVENT_VOICE_CHANGED, [&] { story.emplace_back("voice"); });

    say("{turn:left}");
    EXPECT_EQ(useSynthesiser(), ERROR_NONE);
    EXPECT_THAT(story, IsEmpty());
    runUntilFinished(1);
    EXPECT_THAT(story, ElementsAre("voice", "finished"));

    say("{turn:left}");
    useRecordedVoice();
    say("{turn:left}");
    EXPECT_THAT(audio.spoken(), ElementsAre("turn left"));
    AudioManager::shutdown();
    EXPECT_THAT(story, ElementsAre("voice", "finished", "voice", "finished", "finished"));
}

TEST_F(Speech, AVoiceThatCannotBeSetUpLeavesNone) {
    for (const char* voice :
         {"[voice]\ncontext=dictionary", "[voice]\ntranslation=phrases", "[voice]\ntranslation=phrases\ncontext=other",
          "[voice]\ntranslation=phrases\ncontext=acapela\n[acapela]\nvoicefont=Nobody"}) {
        useSynthesiser();
        EXPECT_EQ(AudioManager::translateStreetName("N Main St"), "N Main St");
        EXPECT_EQ(AudioManager::queueVoice(configOf(voice)), ERROR_FAILED) << voice;
        EXPECT_EQ(say("{turn:left}"), kNoPlayContext);
        EXPECT_FALSE(AudioManager::canPlay("turn"));
        EXPECT_EQ(AudioManager::translateStreetName("N Main St"), "");
    }
}

TEST_F(Speech, AnInstalledFontChoosesVoiceAndPitch) {
    writeFile("Library/Application Support/NoBackup/Voices/7/Ada.voice", "[font]\nvoice=en-gb+f3\npitch=70");
    ASSERT_EQ(useSynthesiser("voicefont=Ada\nrate=150\nmaxvolume=100"), ERROR_NONE);
    say("{turn:left}");
    EXPECT_THAT(audio.lastVoice(), testing::FieldsAre("en-gb+f3", 150, 70));
    EXPECT_FLOAT_EQ(audio.played()[0].gain, 0.5F);
}

TEST_F(Speech, ARecordedVoiceSpeaksWordsAndNumbersAndLeavesOutTheRest) {
    useRecordedVoice();
    const std::pair<const char*, int> prompts[] = {
        {"{turn:LEFT}", 300},
        {"{turn:25}", 1300},
        {"{turn:the lost unknown 5th}", 100},
        {"{turn:123 5}", 900},
    };
    for (const auto& [prompt, durationMs] : prompts) {
        audio.clear();
        listener.finished.clear();
        const PlayContext context = say(prompt);
        advance(2000);
        EXPECT_THAT(heardMs(), ElementsAre(durationMs)) << prompt;
        EXPECT_THAT(listener.finished, ElementsAre(context));
    }
    EXPECT_TRUE(AudioManager::canPlay("far left"));
    EXPECT_FALSE(AudioManager::canPlay("the 25"));
    EXPECT_EQ(say("{say:the}"), kNoPlayContext);
}

TEST_F(Speech, TheStandardVoiceSpellsOutStreetNamesAndHasAPreview) {
    ASSERT_EQ(TestAudio::useStandardVoice(), ERROR_NONE);
    const std::pair<const char*, const char*> names[] = {
        {"N Main St", "North Main Street"},
        {"St Paul St", "Saint Paul Street"},
        {"W St. Charles Rd.", "West Saint Charles Road"},
        {"Mt St Helens Wy", "Mount Saint Helens Way"},
        {"Main St Bridge", "Main Street Bridge"},
        {"Dr Martin Luther King Jr Dr  SE", "Doctor Martin Luther King Junior Drive Southeast"},
        {"E St NW", "E Street Northwest"},
        {"Ave N", "Avenue N"},
        {"I St", "I Street"},
        {"W 42nd St", "West 42nd Street"},
        {"I-280 W", "Interstate 280 West"},
        {"US 101 S", "U S 101 South"},
        {"CA-117", "State Route 117"},
        {"Café O'Fallon Pkwy", "Café O'Fallon Parkway"},
        // A sign names two places; each is read on its own.
        {"Rich St - Town St", "Rich Street - Town Street"},
        {"Main St / St Clair Ave", "Main Street / Saint Clair Avenue"},
        {"Broad St - E St NW", "Broad Street - E Street Northwest"},
        {"I-71 N - W 5th Ave", "Interstate 71 North - West 5th Avenue"},
        {"W Town St- W Rich St", "West Town Street - West Rich Street"},
        {"Rich St–Town St", "Rich Street – Town Street"},
        {"W Broad St—N High St", "West Broad Street — North High Street"},
        {"Rich St –Town St", "Rich Street – Town Street"},
        {"I-70 E;US-40 E", "Interstate 70 East ; U S 40 East"},
        // A dash inside a name is no mark.
        {"Boulevard Saint-Dévote", "Boulevard Saint-Dévote"},
        {"Rue Grimaldi-Bellando", "Rue Grimaldi-Bellando"},
        {"Ste-Anne St", "Ste-Anne Street"},
        {"Wilkes-Barre Blvd", "Wilkes-Barre Boulevard"},
        {"I-395 N", "Interstate 395 North"},
        {"US-1 S - St Paul St", "U S 1 South - Saint Paul Street"},
    };
    for (const auto& [written, spoken] : names) {
        EXPECT_EQ(AudioManager::translateStreetName(written), spoken);
    }

    AudioManager::shutdown();
    AudioManager::initialize(nullptr);
    EXPECT_GT(adoptRef(Sound::create("voice/zivad/HiZivadHere"))->getDuration(), 1000);
}

TEST_F(Speech, StreetNameRulesGoByTypeAndPosition) {
    writeFile("Documents/suffixes.xml", "<StringTable><string id='rd' value='known'/></StringTable>");
    MemoryStream rules(R"(<translator>
        <token id="S" match="@suffixes"/> <token id="W" match="[a-z ]+"/>
        <translate-pattern match="^SW$" replace="S" final="yes"/> <translate-pattern match="^S" replace="X"/>
        <translate-token id="S" match="rd" replace="Road"/> <translate-token id="S" match="Road" replace="twice"/>
        </translator>)");
    TTSTranslator translator;
    ASSERT_EQ(translator.initialize(&rules), ERROR_NONE);
    EXPECT_EQ(translator.translate("\"Old Mill\" RD "), "Old Mill Road");
    EXPECT_EQ(translator.translate("Rd dropped"), "Road");
    EXPECT_EQ(translator.translate("Rd Rd"), "Rd Road");
    EXPECT_EQ(translator.translate("Rd 66"), "");

    std::string longName;
    for (int word = 0; word < 2000; ++word) {
        longName += "a ";
    }
    EXPECT_EQ(translator.translate((longName + "Rd").c_str()), longName + "Road");

    MemoryStream misplaced("<translator><token><token/></token></translator>");
    EXPECT_EQ(TTSTranslator().initialize(&misplaced), ERROR_FAILED);
}

} // namespace
