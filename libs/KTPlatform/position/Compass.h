#pragma once

#include <functional>
#include <memory>

namespace KTPlatform {

/// A magnetic compass. A desktop has none; a device that has one installs it before the launch. Main thread only.
class Compass {
public:
    struct Reading {
        double trueHeadingDegrees = 0;
        /// Negative while the reading cannot be trusted.
        double accuracyDegrees = 0;
    };

    using Listener = std::function<void(const Reading&)>;
    /// Reports for as long as it is held.
    using Observation = std::shared_ptr<void>;

    /// Null without a compass.
    static Compass* current() { return s_current; }
    static void setCurrent(Compass* compass) { s_current = compass; }

    virtual ~Compass() = default;

    /// Never blocks. `onReading` is called from the run loop whenever the heading has moved by `filterDegrees`.
    virtual Observation observe(double filterDegrees, Listener onReading) = 0;

private:
    static inline Compass* s_current = nullptr;
};

} // namespace KTPlatform
