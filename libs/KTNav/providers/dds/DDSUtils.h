#pragma once

#include "KTCore/containers/Dictionary.h"
#include "KTCore/string/String.h"
#include "KTNav/Context.h"
#include "KTNav/geo/GeoPoint.h"
#include "KTNav/providers/dds/DDSConfig.h"
#include "KTNav/route/Street.h"

namespace KTNav {

/// Builds and frees the patterns behind DDSUtils::parseUDM() and parseRouteName(). The library's start-up and
/// shutdown call these.
void DDS_initialize();
void DDS_shutdown();

/// A copy of the text with each word's first letter in upper case and the others in lower case.
KTCore::String captializeString(const char* text);

/// What the DDS providers share: their settings, the map projection and tile grid, and the notation of street names.
/// Safe on any thread.
class DDSUtils {
public:
    /// The first tile north-east of (0, 0), which tells the service the scale.
    struct TileExtent {
        double northLatitude;
        double widthDegrees;
    };

    static constexpr int kMinZoom = 5;
    static constexpr int kMaxZoom = 17;
    /// Row `zoom - kMinZoom`.
    static const TileExtent ZoomInfo[kMaxZoom - kMinZoom + 1];

    /// Flags of parseUDM().
    static constexpr int kIgnoreExits = 1;
    static constexpr int kIgnoreToward = 2;
    /// Keeps names in the order read instead of sorting them by shield.
    static constexpr int kAppendNames = 4;

    DDSUtils() = delete;

    /// The settings of the group "dds", or of one of its sub-groups.
    static const KTCore::Dictionary& getConfigGroup(Context::Type type, const char* subgroup = nullptr);

    /// Ellipsoidal Mercator: x is the longitude, y twice the isometric latitude, both in degrees; y grows northwards.
    static double convertLonToX(double longitude);
    static double convertXToLon(double x);
    static double convertLatToY(double latitude);
    static double convertYToLat(double y);
    /// One step of the iteration that inverts the projection.
    static double findRadPhi(double phi, double t);

    /// Tile columns grow eastwards and rows southwards; a tile's x and y are its left and top edges.
    static int convertXToTileX(double x, int zoom);
    static double convertTileXToX(int tileX, int zoom);
    static int convertYToTileY(double y, int zoom);
    static double convertTileYToY(int tileY, int zoom);

    /// Degrees from the service's unit of 0.00001 degree.
    static double fixedToDouble(int value);
    static GeoPoint fixedToDouble(int latitude, int longitude);

    /// Adds to `street` the names, exit number and ramp mark of a street-name text: tokens between backslashes.
    static void parseUDM(const char* udm, Street& street, int flags);
    /// Adds a numbered route's name with its shield. False when the name is no route number.
    static bool parseRouteName(const char* udm, const char* token, const char* name, Street::Direction direction,
                               Street& street, int flags);
    /// The road class of a road-use code; only its first two characters are read.
    static Street::Type parseRoaduse(const char* code);
    /// Capitalises place names between slashes, and leaves route numbers such as "US-101" alone.
    static void beautifyString(KTCore::String& text);
};

} // namespace KTNav
