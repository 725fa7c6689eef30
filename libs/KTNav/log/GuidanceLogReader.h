#pragma once

#include "KTCore/file/File.h"
#include "KTCore/object/Object.h"
#include "KTCore/object/ObjectRef.h"
#include "KTNav/guidance/GuidanceContext.h"
#include "KTNav/guidance/GuidanceManager.h"
#include "KTNav/log/GuidanceLog.h"
#include "KTNetwork/NetworkManager.h"

#include <vector>

namespace KTAudio {
class Shader;
}

namespace KTNav {

/// Turns a stored guidance log into calls on a delegate, one a record, in the order of the file.
class GuidanceLogReader : public KTCore::Object {
public:
    /// Each operation returns 0 to go on and anything else to stop. Times count from the start of the log. What is
    /// handed over belongs to the reader: add a reference or make a copy to keep it.
    class Delegate {
    public:
        virtual int readSessionResume(int /*timeMs*/) { return 0; }
        virtual int readHeader(const GuidanceLog::Header*) { return 0; }
        virtual int readRoute(Route*, int /*timeMs*/) { return 0; }
        virtual int readRouteCalculation(const GeoPoint& /*origin*/, const StopList&, const Route::Options*,
                                         int /*timeMs*/) {
            return 0;
        }
        virtual int readLocation(Location*, float /*signalRatio*/, int /*timeMs*/) { return 0; }
        virtual int readManeuverChange(Route*, Maneuver*, int /*timeMs*/) { return 0; }
        virtual int readEndReason(GuidanceManager::EndReason, int /*error*/, int /*timeMs*/) { return 0; }
        /// Old logs name the sounds of a phrase; those that the audio manager can load are in the playlist.
        virtual int readVoiceBegin(KTAudio::Shader*, unsigned int /*playHandle*/, int /*timeMs*/) { return 0; }
        virtual int readVoiceBegin(const char* /*phrase*/, unsigned int /*playHandle*/, int /*timeMs*/) { return 0; }
        virtual int readVoiceEnd(unsigned int /*playHandle*/, int /*timeMs*/) { return 0; }
        virtual int readReachability(KTNetwork::Reachability, int /*timeMs*/) { return 0; }
        virtual int readPedestrianSpeedWarning(int /*timeMs*/) { return 0; }
        virtual int readRouteCalculationError(int /*error*/, int /*timeMs*/) { return 0; }
        virtual int readState(GuidanceManager::State, int /*timeMs*/) { return 0; }
        virtual int readInfoState(GuidanceInfo::State, int /*timeMs*/) { return 0; }

    protected:
        ~Delegate() = default;
    };

    /// The reader that suits the stream's first bytes, with one reference for the caller.
    static GuidanceLogReader* create(KTCore::Stream* stream);
    /// Null when the file cannot be opened.
    static GuidanceLogReader* create(KTCore::File::Root root, const char* path);

    /// Call once. 0 when the log was read to its end; ERROR_FAILED, after the records before it, at one that is cut
    /// short or damaged. When the delegate stops the reading, a binary log gives its result, an XML log ERROR_FAILED.
    virtual int read(Delegate* delegate) = 0;

    /// Delivers a change to a maneuver of the route. One that names none, or comes before any route, is skipped.
    static int deliverManeuverChange(Delegate& delegate, Route* route, int index, int timeMs);
    /// Delivers a phrase that is kept as the names of its sounds.
    static int deliverSounds(Delegate& delegate, const std::vector<KTCore::String>& names, unsigned int playHandle,
                             int timeMs);

protected:
    explicit GuidanceLogReader(KTCore::Stream* stream) : m_stream(stream) {}

    KTCore::ObjectRef<KTCore::Stream> m_stream;
};

} // namespace KTNav
