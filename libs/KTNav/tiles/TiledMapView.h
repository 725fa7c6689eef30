#pragma once

#include "KTCore/event/EventDelegate.h"
#include "KTCore/math/Bounds.h"
#include "KTCore/math/Vector.h"
#include "KTCore/object/Delegate.h"
#include "KTCore/object/Object.h"
#include "KTCore/object/ObjectRef.h"
#include "KTCore/system/ScopedTimer.h"
#include "KTNav/Context.h"
#include "KTNav/MapTypes.h"
#include "KTNav/geo/GeoBounds.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace KTCore {
class Stream;
}

namespace KTNav {

class MapTileSource;
class TiledMapPrecacher;

/// The model of a raster map: a centre, a zoom and a grid of tile slots around the centre, which it keeps filled
/// through TiledMapManager. It neither decodes nor draws; the renderer does both through the delegates.
///
/// A provider's subclass gives the projection and the downloads. Make one with TiledMapView_alloc(), then call
/// initialize(). Everything belongs to the main thread but the fetch operations and the two create delegates, which
/// run on several workers at once. Columns grow eastwards; rows and pixels southwards.
class TiledMapView : public KTCore::Object, public KTCore::EventDelegate {
public:
    struct Tile {
        /// The renderer's tile object, owned by the view; null while the tile is missing.
        void* object = nullptr;
        /// When a tile with traffic arrived, on the monotonic clock; unset once it is due for renewal.
        std::optional<std::int64_t> timeMs;
        /// The layers that the object was made of.
        unsigned flags = 0;
    };

    /// Decodes a base image into a new tile object. Returns 0 on success.
    KTCore::DelegateTemplate2<int, KTCore::Stream*, void**> createTileDelegate;
    /// Composes the layers of a mask from kMaxMapLayers streams, null where a layer is not wanted or could not be
    /// had. Returns 0 on success. Without this delegate the view shows the base layer only.
    KTCore::DelegateTemplate3<int, unsigned, KTCore::Stream**, void**> createTileWithLayersDelegate;
    /// Also called by the view's destructor, so its target must outlive the view.
    KTCore::DelegateTemplate1<void, void*> destroyTileDelegate;
    /// The tile object or null, its top-left corner and its size.
    KTCore::DelegateTemplate3<void, void*, const KTCore::Vector2i*, const KTCore::Vector2i*> drawTileDelegate;
    /// The two ends of a line and the context given to drawGrid().
    KTCore::DelegateTemplate3<void, const KTCore::Vector2i*, const KTCore::Vector2i*, void*> drawGridLineDelegate;
    /// The tiles in the slots changed.
    KTCore::DelegateTemplate0<void> viewChangedDelegate;
    /// The tile of one slot, by column and row, arrived or was replaced. Without this delegate, the view tells
    /// viewChangedDelegate instead.
    KTCore::DelegateTemplate2<void, int, int> tileArrivedDelegate;
    /// True when tiles begin to be missing, false when the last has arrived.
    KTCore::DelegateTemplate1<void, bool> activityChangedDelegate;

    TiledMapView(Context::Type context, MapStyle style);
    TiledMapView(const TiledMapView&) = delete;
    TiledMapView& operator=(const TiledMapView&) = delete;
    ~TiledMapView() override;

    /// Call once before use. Starts two levels below the largest zoom. Returns 0.
    virtual int initialize(bool precache);

    Context::Type getContext() const { return m_context; }
    MapStyle getStyle() const { return m_style; }
    CacheType getCacheType() const { return queryCacheType(); }
    int getCacheVersion() const { return queryCacheVersion(); }
    /// The providers keep one version for all their styles.
    int getCacheVersion(MapStyle) const { return queryCacheVersion(); }
    int getCaps() const { return queryCaps(); }

    // What is shown. Nothing is requested before the view has both a size and a valid centre.

    /// Ignores a size without area.
    void setSize(int widthPixels, int heightPixels);
    void setCenter(const GeoPoint& center);
    /// Clamps to the provider's range.
    void setZoom(int zoom);
    /// Whether drawing shifts the canvas to put the centre in the middle of the view, as it does at first.
    void setCanvasAutoCenter(bool autoCenter);
    void enableLayer(MapLayer layer, bool enabled);
    /// Whether tiles are fetched into the cache ahead of the guided vehicle.
    void enablePrecache(bool enabled);
    /// A dormant view holds no tiles and asks for none, so that a map hidden behind another costs no memory; waking
    /// asks for the slots' tiles again.
    void setDormant(bool dormant);
    /// The part of the canvas, in its pixels, that is on the screen. Its missing tiles are asked for before the others,
    /// so that what the user sees is whole first. Until it is given, tiles nearer the centre come first.
    void setShownArea(const KTCore::Bounds2i& canvasPixels);
    /// Between the two no download starts, for any view.
    void panBegin();
    void panEnd();

    const KTCore::Vector2i& getSize() const { return m_size; }
    const GeoPoint& getCenter() const { return m_center; }
    int getZoom() const { return m_zoom; }
    int getZoomMin() const { return m_zoomMin; }
    int getZoomMax() const { return m_zoomMax; }
    bool isLayerEnabled(MapLayer layer) const { return (m_layerMask & mapLayerMask(layer)) != 0; }
    bool isPrecaching() const { return m_precacher != nullptr; }

    // The grid of slots, whose pixels are called the canvas.

    /// Columns and rows; both are odd.
    const KTCore::Vector2i& getGridSize() const { return m_gridSize; }
    const KTCore::Vector2i& getTileSize() const { return m_tileSize; }
    const KTCore::Vector2i& getCenterTile() const { return m_centerTile; }
    const KTCore::Vector2i& getCanvasSize() const { return m_canvasSize; }
    /// The canvas pixel under the centre.
    const KTCore::Vector2i& getCanvasCenter() const { return m_canvasCenter; }
    /// The area of the whole canvas.
    const GeoBounds& getBounds() const { return m_bounds; }
    /// Null outside the grid.
    Tile* getTile(int column, int row);
    /// Empties a slot without destroying its object.
    void clearTile(int column, int row);
    /// Whether a slot holds an object for that tile of the provider's grid.
    bool isShowingTile(int x, int y, int zoom);
    /// Whether that tile of the provider's grid has a slot in the shown area.
    bool isInShownArea(int x, int y, int zoom) const;
    /// Whether a slot lies in the shown area; false while that is unknown.
    bool isSlotShown(int column, int row) const;
    bool knowsShownArea() const { return m_shownArea.has_value(); }

    /// Lays the grid around the centre and requests what is missing; when forced, every tile anew.
    void updateTiles(bool force);
    /// Requests again the tiles whose layers are not the enabled ones or whose traffic is about to go stale.
    void updateLayers();
    void updateLayerTimer(bool force);
    void updateActivity();

    /// Calls the draw delegate for every slot, empty ones too, from the last to the first.
    void drawTiles();
    /// Calls the draw delegate for that slot alone.
    void drawTile(int column, int row);
    void drawGrid(void* context);

    // Pixels.

    KTCore::Vector2i worldToView(const GeoPoint& point);
    GeoPoint viewToWorld(int x, int y);
    /// Counted from the canvas's south-west corner, so y is negative on the canvas.
    KTCore::Vector2i worldToCanvas(const GeoPoint& point);
    /// The point that many pixels away at the current zoom. The view does not move.
    GeoPoint pan(const GeoPoint& from, int dx, int dy);
    int convertLonToPixelX(double longitude, double referenceLongitude, int zoom);
    int convertLatToPixelY(double latitude, double referenceLatitude, int zoom);
    double convertPixelXToLon(int pixels, double referenceLongitude, int zoom);
    double convertPixelYToLat(int pixels, double referenceLatitude, int zoom);
    /// The metres that the pixels cover southwards from the centre.
    float viewToMeters(int pixels);
    /// The metres from the middle of the centre slot to the middle of the outermost.
    float getRadius();
    /// The tile of the provider's grid that holds a point.
    KTCore::Vector2i tileAt(const GeoPoint& point, int zoom);
    /// The column that holds the 180th meridian's west side, and how many columns go round the world.
    int westmostTileX(int zoom);
    int tileColumnCount(int zoom);
    /// The column of the provider's grid that a column of a grid running on across the 180th meridian stands for.
    int wrapTileX(int tileX, int zoom);
    /// The column that stands for the same tiles as tileX and lies nearest the reference, perhaps beyond the grid's
    /// edge: a walk or a range from the reference to it takes the short way across the 180th meridian.
    int tileXBeside(int tileX, int referenceX, int zoom);

    // The provider's projection. Safe on any thread.

    virtual double convertLonToX(double longitude) = 0;
    virtual double convertLatToY(double latitude) = 0;
    virtual double convertXToLon(double x) = 0;
    virtual double convertYToLat(double y) = 0;
    virtual int convertXToTileX(double x, int zoom) = 0;
    virtual int convertYToTileY(double y, int zoom) = 0;
    /// The left edge of a column.
    virtual double convertTileXToX(int tileX, int zoom) = 0;
    /// The top edge of a row.
    virtual double convertTileYToY(int tileY, int zoom) = 0;

    // The provider's tiles.

    virtual int queryTileSize() const = 0;
    virtual int queryZoomMin() const = 0;
    virtual int queryZoomMax() const = 0;
    virtual CacheType queryCacheType() const { return CacheType::None; }
    /// Tiles cached under a lower version are fetched again.
    virtual int queryCacheVersion() const { return 1; }
    virtual int queryCaps() const { return 0; }

    /// Downloads a base image into a new stream, owned by the caller. Returns 0 or a result code.
    virtual int fetchTile(int x, int y, int zoom, KTCore::Stream** image) = 0;
    virtual int fetchTileLayer(int x, int y, int zoom, MapLayer layer, KTCore::Stream** image);

    /// Has another service serve a layer. ERROR_NO_CONTEXT, leaving the layer without a source, when it has no tiles.
    int setTileSource(MapLayer layer, Context::Type type);
    bool hasSourceForLayer(MapLayer layer) const;
    /// ERROR_NO_CONTEXT when the layer has no source.
    int fetchTileFromSource(int x, int y, int zoom, MapLayer layer, KTCore::Stream** image);

    /// Takes over a finished tile object; one that the view has moved away from is destroyed.
    virtual void onMapTile(void* object, int x, int y, int zoom, unsigned flags);
    virtual void destroyMapTile(void* object);

    void onEvent(int id, long first, long second) override;

protected:
    /// Ends all work for the view and waits for it. The first step of every subclass's destructor.
    void shutdown();

private:
    struct SourceSlots;

    bool hasGrid() const { return !m_tiles.empty() && m_center.isValid() && !m_dormant; }
    Tile* findSlot(int x, int y, int zoom);
    void placeGrid();
    void reloadAllSlots();
    void shiftSlots(const KTCore::Vector2i& oldCenterTile);
    void requestSlot(int column, int row, unsigned mask);
    void destroyAllObjects();
    void startLayerTimer(std::int64_t intervalMs);
    KTCore::Vector2i drawingShift() const;
    KTCore::Vector2d tileExtent(int zoom) const;
    KTCore::ObjectRef<MapTileSource> sourceOf(MapLayer layer) const;

    const Context::Type m_context;
    const MapStyle m_style;
    int m_zoom = 0;
    int m_zoomMin = 0;
    int m_zoomMax = 0;
    /// The projected width and height of a tile at each zoom; the height is negative when y grows northwards.
    std::vector<KTCore::Vector2d> m_tileExtents;
    double m_tilePixels = 0;

    /// Row by row.
    std::vector<Tile> m_tiles;
    int m_emptyCount = 0;
    KTCore::Vector2i m_size;
    KTCore::Vector2i m_tileSize;
    KTCore::Vector2i m_gridSize;
    KTCore::Vector2i m_gridHalf;
    KTCore::Vector2i m_canvasSize;
    bool m_canvasAutoCenter = true;
    bool m_dormant = false;
    /// Empty while unknown.
    std::optional<KTCore::Bounds2i> m_shownArea;

    GeoPoint m_center;
    KTCore::Vector2i m_centerTile;
    /// Minus the centre's pixel inside its tile.
    KTCore::Vector2i m_centerOffset;
    KTCore::Vector2i m_canvasCenter;
    /// The north-west corner of the centre tile.
    GeoPoint m_origin;
    GeoBounds m_bounds;

    unsigned m_layerMask = mapLayerMask(MapLayer::Base);
    int m_trafficUpdateTimeMaxMs = 0;
    int m_trafficUpdateTimeMinMs = 0;
    KTCore::ScopedTimer m_layerTimer;
    std::unique_ptr<SourceSlots> m_sources;
    std::unique_ptr<TiledMapPrecacher> m_precacher;
};

} // namespace KTNav
