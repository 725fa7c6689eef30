#include "KTUI/Animation.h"

#include "KTPlatform/Clock.h"
#include "KTUI/Timer.h"
#include "KTUI/internal/Animator.h"

#include <array>
#include <numbers>
#include <optional>
#include <set>

namespace KTUI {

namespace {

float eased(Curve curve, float time) {
    switch (curve) {
    case Curve::EaseInOut:
        return time * time * (3 - 2 * time);
    case Curve::EaseIn:
        return time * time;
    case Curve::EaseOut:
        return time * (2 - time);
    case Curve::Linear:
        break;
    }
    return time;
}

std::optional<int64_t> instantMs;

class Block;
using BlockPtr = std::shared_ptr<Block>;

/// The innermost is last; a null entry stands for Animation::without().
std::vector<BlockPtr> openBlocks;

std::set<BlockPtr>& runningBlocks() {
    // Never destroyed: the timers of its blocks must not outlive the run loop's own state at exit.
    static auto* const blocks = new std::set<BlockPtr>;
    return *blocks;
}

class Block : public std::enable_shared_from_this<Block> {
public:
    Block(const Timing& timing, Animation::Completion completion)
        : m_timing(timing), m_completion(std::move(completion)) {}

    double totalSeconds() const { return m_timing.delaySeconds + m_timing.seconds; }
    void addTrack() { ++m_tracks; }

    void start() {
        m_startMs = KTPlatform::Clock::monotonicMs();
        runningBlocks().insert(shared_from_this());
        scheduleCompletion();
    }

    void loseTrack() {
        ++m_lostTracks;
        if (m_startMs && !m_over && m_lostTracks == m_tracks) {
            scheduleCompletion();
        }
    }

    void abandon() {
        m_over = true;
        m_timer.stop();
        m_completion = nullptr;
    }

    float progress() const {
        if (!m_startMs) {
            return 0;
        }
        const std::chrono::duration<double> elapsed =
            std::chrono::milliseconds(instantMs.value_or(KTPlatform::Clock::monotonicMs()) - *m_startMs);
        const double moving = elapsed.count() - m_timing.delaySeconds;
        if (m_over || moving >= m_timing.seconds) {
            return 1;
        }
        return moving <= 0 ? 0 : eased(m_timing.curve, static_cast<float>(moving / m_timing.seconds));
    }

private:
    void scheduleCompletion() {
        const bool overtaken = m_tracks > 0 && m_lostTracks == m_tracks;
        m_timer.once(overtaken ? 0 : totalSeconds(), [this] { complete(); });
    }

    void complete() {
        const BlockPtr self = shared_from_this();
        runningBlocks().erase(self);
        m_over = true;
        std::exchange(m_completion, nullptr)(m_lostTracks == 0);
    }

    Timing m_timing;
    Animation::Completion m_completion;
    std::optional<int64_t> m_startMs;
    Timer m_timer;
    int m_tracks = 0;
    int m_lostTracks = 0;
    bool m_over = false;
};

float between(float from, float to, float share) {
    return from + (to - from) * share;
}

Point between(Point from, Point to, float share) {
    return from + (to - from) * share;
}

/// Turns the shorter way round, where mixing the matrices would shrink the view on the way.
Transform between(const Transform& from, const Transform& to, float share) {
    const auto angle = [](const Transform& transform) { return std::atan2(transform.b, transform.a); };
    const auto unturned = [&](const Transform& transform) {
        return Transform{transform.a, transform.b, transform.c, transform.d}.then(
            Transform::rotation(-angle(transform)));
    };
    const Transform start = unturned(from);
    const Transform end = unturned(to);
    const Transform shape{between(start.a, end.a, share), 0, between(start.c, end.c, share),
                          between(start.d, end.d, share)};
    const float turn = std::remainder(angle(to) - angle(from), 2 * std::numbers::pi_v<float>);
    const Point offset = between(Point(from.tx, from.ty), Point(to.tx, to.ty), share);
    return shape.then(Transform::rotation(angle(from) + turn * share)).then(Transform::translation(offset));
}

/// One value of a pose that animates on its own.
struct Property {
    bool (*differs)(const Pose& one, const Pose& other);
    /// Moves the value of `shown`, which holds the target, back towards `from`.
    void (*mix)(Pose& shown, const Pose& from, float share);
};

constexpr std::array<Property, 6> kProperties{{
    {[](const Pose& one, const Pose& other) { return one.frame.origin() != other.frame.origin(); },
     [](Pose& shown, const Pose& from, float share) {
         shown.frame = {between(from.frame.origin(), shown.frame.origin(), share), shown.frame.size()};
     }},
    {[](const Pose& one, const Pose& other) { return one.frame.size() != other.frame.size(); },
     [](Pose& shown, const Pose& from, float share) {
         shown.frame.width = between(from.frame.width, shown.frame.width, share);
         shown.frame.height = between(from.frame.height, shown.frame.height, share);
     }},
    {[](const Pose& one, const Pose& other) { return one.scroll != other.scroll; },
     [](Pose& shown, const Pose& from, float share) { shown.scroll = between(from.scroll, shown.scroll, share); }},
    {[](const Pose& one, const Pose& other) { return one.transform != other.transform; },
     [](Pose& shown, const Pose& from, float share) {
         shown.transform = between(from.transform, shown.transform, share);
     }},
    {[](const Pose& one, const Pose& other) { return one.alpha != other.alpha; },
     [](Pose& shown, const Pose& from, float share) { shown.alpha = between(from.alpha, shown.alpha, share); }},
    {[](const Pose& one, const Pose& other) { return one.background != other.background; },
     [](Pose& shown, const Pose& from, float share) {
         shown.background = from.background.mixed(shown.background, share);
     }},
}};

struct Track {
    BlockPtr block;
    Pose from;

    bool isRunning() const { return block && block->progress() < 1; }
    void cutShort() {
        if (isRunning()) {
            block->loseTrack();
        }
        block = nullptr;
    }
};

} // namespace

struct View::Tracks : std::array<Track, kProperties.size()> {};

Animator::Instant::Instant() {
    instantMs = KTPlatform::Clock::monotonicMs();
}

Animator::Instant::~Instant() {
    instantMs.reset();
}

void Animator::willChange(View& view, const Pose& pose) {
    const BlockPtr block = !openBlocks.empty() && view.superview() && view.window() ? openBlocks.back() : nullptr;
    if (!block && !view.m_tracks) {
        return;
    }
    const Pose shown = shownPose(view);
    if (!view.m_tracks) {
        view.m_tracks = std::make_shared<View::Tracks>();
    }
    for (size_t index = 0; index < kProperties.size(); ++index) {
        Track& track = (*view.m_tracks)[index];
        if (track.block == block || !kProperties[index].differs(view.m_pose, pose)) {
            continue;
        }
        track.cutShort();
        if (block) {
            track = {block, shown};
            block->addTrack();
        }
    }
}

Pose Animator::shownPose(const View& view) {
    Pose shown = view.m_pose;
    for (size_t index = 0; view.m_tracks && index < kProperties.size(); ++index) {
        const Track& track = (*view.m_tracks)[index];
        if (track.isRunning()) {
            kProperties[index].mix(shown, track.from, track.block->progress());
        }
    }
    return shown;
}

bool Animator::isAnimating(const View& view) {
    return view.m_tracks && std::any_of(view.m_tracks->begin(), view.m_tracks->end(), std::mem_fn(&Track::isRunning));
}

void Animator::stop(View& view) {
    if (const auto tracks = std::exchange(view.m_tracks, nullptr)) {
        std::for_each(tracks->begin(), tracks->end(), std::mem_fn(&Track::cutShort));
    }
}

void Animator::abandonAll() {
    openBlocks.clear();
    for (const BlockPtr& block : std::exchange(runningBlocks(), {})) {
        block->abandon();
    }
}

void Animation::begin(const Timing& timing, Completion completion) {
    openBlocks.push_back(std::make_shared<Block>(timing, std::move(completion)));
}

void Animation::commit() {
    if (openBlocks.empty() || !openBlocks.back()) {
        return;
    }
    openBlocks.back()->start();
    openBlocks.pop_back();
}

void Animation::run(const Timing& timing, const std::function<void()>& changes, Completion completion) {
    begin(timing, std::move(completion));
    changes();
    commit();
}

void Animation::without(const std::function<void()>& changes) {
    openBlocks.emplace_back();
    const size_t depth = openBlocks.size();
    changes();
    openBlocks.erase(openBlocks.begin() + static_cast<ptrdiff_t>(depth - 1));
}

bool Animation::isRunning(double longestSeconds) {
    return std::any_of(runningBlocks().begin(), runningBlocks().end(),
                       [&](const BlockPtr& block) { return block->totalSeconds() <= longestSeconds; });
}

} // namespace KTUI
