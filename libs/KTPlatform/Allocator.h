#pragma once

/// How the process's allocator hands out memory. A choice for the whole process, so its program's main() makes it.
namespace KTPlatform::Allocator {

/// Gives every block of 128 KB and more pages of its own, which the kernel takes back when the block is freed. Map
/// tiles, textures and frames are such blocks, made and freed by the thousand on several threads for as long as the map
/// moves. Left to itself, the allocator raises that limit to the largest block freed so far and then carves these
/// blocks from its heaps, where the small blocks made between them keep more and more memory that nothing uses. Called
/// first thing, before other threads start.
void giveLargeBlocksPagesOfTheirOwn();

/// Gives back to the system the pages that the allocator holds free, which it would otherwise keep for later. Takes a
/// moment, so it is for when the application rests. Any thread.
void returnFreePages();

} // namespace KTPlatform::Allocator
