#pragma once

/// The process's memory as the system sees it.
namespace KTPlatform::Memory {

/// Gives back to the system the pages that the allocator holds free, which it would otherwise keep for later. Takes a
/// moment, so it is for when the application rests. Any thread.
void returnFreePages();

} // namespace KTPlatform::Memory
