#pragma once

class LocationAdapter;

/// Chooses what turns the arrows of a list's rows: the receiver's course while guidance runs, never a simulated car's,
/// otherwise the compass if there is one. Call it again when guidance begins and ends.
void chooseArrowHeadingMode(LocationAdapter& adapter);
