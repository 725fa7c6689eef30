#pragma once

/// Whether the sun is down now at the sensor's position.
bool isNightTime();
/// Whether it is down now at a place, in degrees.
bool isNightTime(double latitude, double longitude);

enum class SunEvent { Sunrise, Sunset };

/// The second of the local day at which it happens, counted from 1. On a day without sunrise, sunrise comes after the
/// day's end and sunset before its start; on a day without sunset it is the other way round.
int sunEvent(SunEvent event, double latitude, double longitude, int dayOfYear);
