#pragma once

#include "KTCore/file/Path.h"
#include "KTUI/Image.h"

#include <string_view>
#include <vector>

namespace KTNav {

/// The cached tiles that the flat map last rested on, read and decoded again as the program starts, while the window
/// opens: a launch onto the map then finds them decoded when its tile requests ask for them, and a request costs its
/// worker only the reading of its cache entry. The same encoded bytes give the same picture, so a tile is taken only
/// for bytes equal to those it was decoded from; a list that no longer fits the map just costs the decoding.
class TiledMapView;

class LaunchTiles {
public:
    /// Notes the cached tiles that the view shows now, if its cache outlasts the program. Main thread.
    static void remember(TiledMapView& view);
    /// Notes the cache entries of the tiles shown. Main thread.
    static void remember(const std::vector<KTCore::Path>& entries);
    /// Keeps what was noted last for the next start. Written aside and renamed; an unchanged list is not written
    /// again. Main thread.
    static void save();
    /// Reads and decodes the entries noted last, on threads of their own. Call once, as early as the storage roots are
    /// known. Any thread; returns at once.
    static void start();
    /// Whether the tile of that cache entry has been decoded and waits to be taken. Any thread.
    static bool isDecoded(const KTCore::Path& entry);
    /// The base image decoded from exactly these bytes, if they were among those read at the start; it is handed out
    /// once for each noted entry with these bytes, and bytes that several entries share are decoded once. Waits while
    /// that one is being decoded. Any thread.
    static KTUI::Image take(std::string_view encoded);
    /// Lets go of what has not been taken: the first map is whole. Does not wait for the threads, but for those of an
    /// earlier call, which are done by then. Main thread.
    static void finish();
    /// Lets go of everything and waits for the threads, which use libraries whose own statics may go before ours.
    /// Main thread, before the program ends.
    static void stop();
};

} // namespace KTNav
