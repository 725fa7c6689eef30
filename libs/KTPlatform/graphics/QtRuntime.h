#pragma once

namespace KTPlatform {

/// Whether there is somewhere to show a window.
bool hasDisplay();

/// Starts Qt, off screen when there is no display, unless it runs already. Fonts, painting and windows need it.
/// The first call must come from the main thread.
void startQt();

} // namespace KTPlatform
