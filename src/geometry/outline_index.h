// Outlines kept under a key (a name, say), to find whether one drawn the same was kept before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "common/record.h"

constexpr std::size_t NO_OUTLINE = std::numeric_limits<std::size_t>::max();

// A kept point: its offset from its outline's first point, in degrees, in single precision. That
// holds it to a few centimetres across an outline of some degrees, far finer than any distance
// the index is asked about, in half the room of the point itself.
struct kept_offset {
    float latitude = 0.0F;
    float longitude = 0.0F;  // east of the first point's, within half a turn
};

// Only outlines of the same key are ever compared, so a lookup costs the few outlines that share
// its key, not all of them. What it holds is the outlines' points and a tag of the caller's each;
// the keys themselves are held as their hashes, with their texts in one string to tell two keys
// of one hash apart. The points stand one outline after another in large blocks, which are never
// moved, so that keeping many outlines costs few allocations, and giving them back few frees.
struct outline_index {
    struct kept {
        geo_point origin;       // its first point
        std::size_t block = 0;  // in `blocks`
        std::size_t first = 0;  // its first offset in the block
        std::size_t count = 0;
        std::size_t key_at = 0;  // its key in `keys`
        std::size_t key_size = 0;
        std::size_t tag = 0;
        std::size_t next = NO_OUTLINE;  // the outline kept next under a key of the same hash
    };
    std::vector<std::vector<kept_offset>> blocks;
    std::vector<kept> outlines;
    std::string keys;
    // The first outline kept under each hash, by open addressing: a slot's hash picks where the
    // search starts, and it goes on to the next slot until its own or an empty one. Twice as many
    // slots as hashes, or more: a search looks at a slot or two, in one flat array.
    struct slot {
        std::uint64_t hash = 0;
        std::size_t first = NO_OUTLINE;  // none: the slot is empty
    };
    std::vector<slot> slots;
    std::size_t hashes = 0;
    std::size_t points_held = 0;
    mutable std::vector<geo_point> unpacked;  // an outline's points, for measuring; reused
};

// Offsets a block holds, unless one outline needs more.
constexpr std::size_t OUTLINE_BLOCK_POINTS = std::size_t{1} << 17;

// The tag of the first outline kept under the key whose Hausdorff distance from the points
// (hausdorff_metres) is at most `metres`; NO_OUTLINE when there is none.
std::size_t find_same_outline(const outline_index& index, const std::string& key, const std::vector<geo_point>& points,
                              double metres);

// As find_same_outline, among the outlines whose tag `accept(tag, context)` takes; the distance is
// measured only for those.
std::size_t find_same_outline(const outline_index& index, const std::string& key, const std::vector<geo_point>& points,
                              double metres, bool (*accept)(std::size_t tag, const void* context), const void* context);

void keep_outline(outline_index& index, const std::string& key, const std::vector<geo_point>& points, std::size_t tag);
