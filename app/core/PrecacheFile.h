#pragma once

#include "app/core/MapPrecacheManager.h"

/// What is kept of a pre-load between runs, in "precache.xml" among the caches.
struct PrecacheFile {
    PrecacheState state = PrecacheState::Idle;
    PrecacheActivity activity = PrecacheActivity::None;
    PrecacheError error = PrecacheError::None;
    KTNav::GeoPoint start;
    KTNav::GeoPoint destination;
    int maxZoom = 0;
    int minZoom = 0;
    int currentZoom = 0;

    /// Returns 0, ERROR_FILE_ACCESS or ERROR_FAILED; a failure leaves the old file.
    int write() const;
    /// Returns 0, ERROR_FILE_ACCESS when there is no file, or ERROR_XML_PARSE.
    int read();
    static void remove();
};
