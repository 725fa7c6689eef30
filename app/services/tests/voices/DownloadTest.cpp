#include "KTCore/event/EventManager.h"
#include "KTUI/Alert.h"
#include "app/services/tests/voices/VoiceFixture.h"
#include "app/services/voices/VoiceDownloads.h"

using namespace Testing;
using namespace testing;
using KTCore::EventManager;

namespace {

class Download : public VoiceFixture {
protected:
    static constexpr int kAttempts = 1 + VoiceDownloads::kRetryCount;
    /// Each attempt asks for the headers, and then for the body.
    static constexpr int kRequestsPerAttempt = 2;

    long ticketsFor(const std::string& voiceId) {
        return std::ranges::count_if(server.requests(Service::Accounts), [&](const std::string& request) {
            return request.find("voice-font id=\"" + voiceId + "\"") != std::string::npos;
        });
    }

    static void awaitStatus(Status status) {
        runUntil([status] { return voices().downloadStatus() == status; });
    }

    static bool keepsAwake() {
        bool answer = false;
        EventManager::broadcastEvent(EVENT_QUERY_KEEP_AWAKE, KTCore::toParam(&answer));
        return answer;
    }

    /// Half of the archive arrives, and then the server falls silent.
    void downloadHalfOf(const std::string& voiceId) {
        server.inject(Service::VoiceArchives, Fault::cutShort());
        KTCore::EventListener listener;
        listener.on(EVENT_VOICE_DOWNLOAD_PROGRESS, [&] {
            if (voices().progress() > 0) {
                server.inject(Service::VoiceArchives, Fault::held());
                listener.clear();
            }
        });
        voices().startVoiceDownload(voiceId);
        runUntil([] { return voices().progress() > 0.49f; });
    }
};

TEST_F(Download, InstallsTheQueueInOrderAndEachVoiceOnce) {
    std::vector<Status> statuses;
    KTCore::EventListener listener;
    listener.on(EVENT_VOICE_DOWNLOAD_STATUS_CHANGED, [&] { statuses.push_back(voices().downloadStatus()); });
    for (const char* voiceId : {"2", "2", "4"}) {
        voices().startVoiceDownload(voiceId);
    }
    EXPECT_EQ(storedQueue(), "2:2:4:");
    EXPECT_TRUE(voices().isBeingDownloaded("2"));
    EXPECT_TRUE(voices().isQueuedForDownload("4") && !voices().isBeingDownloaded("4"));
    EXPECT_TRUE(keepsAwake());

    runUntil([] { return voices().isVoiceDownloaded("4"); });
    voices().startVoiceDownload("2");
    EXPECT_THAT(statuses, ElementsAre(Status::Downloading, Status::Downloaded, Status::Installed, Status::Downloading,
                                      Status::Downloaded, Status::Installed));
    EXPECT_EQ(storedQueue(), "");
    EXPECT_FALSE(keepsAwake());
    EXPECT_TRUE(std::filesystem::is_empty(caches() / "acapela"));
    EXPECT_EQ(voices().activeVoice(), voices().standardVoice());
}

TEST_F(Download, GoesOnAfterALaunchWhereItWasInterrupted) {
    downloadHalfOf("2");
    ui.application().enterBackground();
    ui.application().enterForeground();
    EXPECT_EQ(voices().downloadStatus(), Status::Failed);
    EXPECT_TRUE(voices().partialDownloadExists("2"));
    relaunch();

    EventLog events{EVENT_VOICE_RESUME_CHECK_DONE};
    float firstProgress = 0;
    KTCore::EventListener listener;
    listener.on(EVENT_VOICE_DOWNLOAD_PROGRESS,
                [&] { firstProgress = firstProgress > 0 ? firstProgress : voices().progress(); });
    EventManager::broadcastEvent(EVENT_VOICE_RESUME_CHECK);
    EXPECT_THAT(events.take(), IsEmpty());
    ui.settle();
    ui.screenshot("voice-resume-question");
    ui.tap("Download");
    awaitStatus(Status::Installed);
    EXPECT_THAT(events.take(), SizeIs(1));
    EXPECT_GT(firstProgress, 0.5f);
    EXPECT_THAT(installed(), ElementsAre("2"));
}

TEST_F(Download, TheResumeQuestionCanBeDeclinedAndIsNotAskedWithoutAQueue) {
    EventLog events{EVENT_VOICE_RESUME_CHECK_DONE};
    PrefsManager::set(PrefStringName::VoiceFontDownloads, "1:3:");
    EventManager::broadcastEvent(EVENT_VOICE_RESUME_CHECK);
    EXPECT_TRUE(voices().isQueuedForDownload("3"));
    ui.settle();
    ui.tap("Cancel");
    EXPECT_EQ(storedQueue(), "");
    EventManager::broadcastEvent(EVENT_VOICE_RESUME_CHECK);
    EXPECT_THAT(events.take(), SizeIs(2));
    EXPECT_FALSE(ui.front<KTUI::Alert>());
}

TEST_F(Download, WithoutANetworkItOnlySaysSo) {
    setOnline(false);
    voices().startVoiceDownload("2");
    ui.settle();
    EXPECT_TRUE(ui.shows("no internet connection"));
    EXPECT_EQ(storedQueue(), "");
}

TEST_F(Download, APauseAtAnyStepLetsTheNextVoiceThrough) {
    const auto skipTo = [](const std::string& paused, const std::string& next) {
        voices().enqueueDownload(next);
        voices().pauseDownload(paused);
        EXPECT_EQ(voices().downloadStatus(), Status::Idle);
        voices().removeDownloadFromQueue(paused);
        voices().kickDownloadQueue();
    };
    voices().startVoiceDownload("1");
    skipTo("1", "2");
    runUntil([] { return voices().isVoiceDownloaded("2"); });

    // With its archive there already, a voice goes from the ticket straight to the installation.
    writeFile(caches() / "acapela/voice-3.zip", zip({{"config.xml", configOf("1")}}));
    voices().startVoiceDownload("3");
    KTCore::EventListener listener;
    listener.on(EVENT_VOICE_DOWNLOAD_STATUS_CHANGED, [&] {
        if (voices().downloadStatus() == Status::Downloaded) {
            listener.clear();
            skipTo("3", "4");
        }
    });
    runUntil([] { return voices().isVoiceDownloaded("4"); });
    EXPECT_THAT(installed(), UnorderedElementsAre("2", "3", "4"));
    EXPECT_EQ(voices().getVoiceById("3")->name, "Test");
    EXPECT_THAT(server.requests(Service::VoiceArchives), Each(Not(HasSubstr("voice-1"))));
}

TEST_F(Download, ACorruptArchiveIsTriedAFewTimesAndThenLeftToTheUserWhileTheQueueGoesOn) {
    server.inject(Service::VoiceArchives, Fault::reply("no archive"), kRequestsPerAttempt * kAttempts);
    voices().startVoiceDownload("2");
    voices().startVoiceDownload("4");
    runUntil([] { return voices().isVoiceDownloaded("4"); });
    EXPECT_EQ(ticketsFor("2"), kAttempts);
    EXPECT_FALSE(voices().isQueuedForDownload("2") || voices().isVoiceDownloaded("2"));
    EXPECT_EQ(storedQueue(), "");
    EXPECT_FALSE(keepsAwake());

    voices().startVoiceDownload("2");
    runUntil([] { return voices().isVoiceDownloaded("2"); });
    EXPECT_THAT(installed(), UnorderedElementsAre("2", "4"));
}

TEST_F(Download, AVoiceCancelledBetweenItsAttemptsLeavesTheNextOneAllOfItsOwn) {
    server.inject(Service::VoiceArchives, Fault::reply("no archive"),
                  kRequestsPerAttempt * (VoiceDownloads::kRetryCount + kAttempts));
    voices().startVoiceDownload("2");
    voices().startVoiceDownload("4");
    runUntil([this] {
        return ticketsFor("2") == VoiceDownloads::kRetryCount && voices().downloadStatus() == Status::Failed;
    });
    voices().removeDownloadFromQueue("2");
    runUntil([] { return !voices().isQueuedForDownload("4"); });
    EXPECT_EQ(ticketsFor("4"), kAttempts);
}

TEST_F(Download, ARefusedOrUnusableTicketEndsTheAttempt) {
    const auto ticket = [this](const std::string& voiceId, const std::string& path) {
        return Fault::reply("<voice-font-download-resp><voice-font id='" + voiceId + "' href='" + server.url(path) +
                            "'/></voice-font-download-resp>");
    };
    for (const Fault& fault : {Fault::reply("<err><auth-failure/></err>"), Fault::reply("<err><account-locked/></err>"),
                               Fault::empty(), Fault::httpError(500), ticket("..", "/voices/archives/voice-2.zip"),
                               ticket("2", "/voices/archives/.."), ticket("2", "/voices/archives/")}) {
        server.inject(Service::Accounts, fault);
        voices().startVoiceDownload("2");
        settle();
        EXPECT_EQ(voices().downloadStatus(), Status::Failed) << fault.body;
        EXPECT_TRUE(voices().isQueuedForDownload("2"));
        EXPECT_TRUE(voices().downloads().ticketWasRefused("2")) << "nothing tells that the voice waits" << fault.body;
    }
    EXPECT_THAT(server.requests(Service::VoiceArchives), IsEmpty());
}

TEST_F(Download, AHostileArchiveWritesNothingOutsideItsFolder) {
    const ZipEntry config{"config.xml", configOf("1")};
    std::string damaged = zip({config, {"data", "payload"}});
    damaged[damaged.find("payload")] = 'P';
    for (const std::string& archive :
         {zip({config, {"../../escaped", "payload"}}), zip({config, {"a\\..\\..\\escaped", "payload"}}),
          zip({config, {home() / "escaped", "payload"}}), zip({config, {"link", home(), S_IFLNK}}),
          zip({{"no-voice", ""}}), damaged}) {
        writeFile(caches() / "acapela/voice-2.zip", archive);
        voices().startVoiceDownload("2");
        awaitStatus(Status::Failed);
        voices().stopVoiceDownload();
        EXPECT_THAT(installed(), IsEmpty());
        EXPECT_THAT(filesHolding("payload"), IsEmpty());
    }
}

TEST_F(Download, QuitsWhileTheServerHangs) {
    downloadHalfOf("2");
    // The clock stands still, so no time-out could end the wait.
    ui.application().terminate();
    EXPECT_THAT(filesHolding("2:"), Contains("preferences.xml"));
}

} // namespace
