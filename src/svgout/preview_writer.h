// The preview: an SVG picture of the map, one outline per map block, with a graticule, a scale
// bar, a legend and the names that fit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/block_output.h"
#include "common/record.h"
#include "text/text_codec.h"
#include "common/airspace_group.h"

struct spool_closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The extent of a set of points, in decimal degrees.
struct geo_bounds {
    bool any = false;  // no point yet: the numbers mean nothing
    double min_latitude = 0.0;
    double max_latitude = 0.0;
    double min_longitude = 0.0;
    double max_longitude = 0.0;
};

// Preview bytes are handed to the file in blocks of this size.
constexpr std::size_t PREVIEW_BLOCK_BYTES = std::size_t{1} << 18;

// Bytes on their way to the preview file. The outlines are written as they come, in degrees,
// inside a group whose transform, like the picture's size, is known only at the end; both stand
// as fixed-width blanks until then and are written over in place. Failures are sticky.
struct preview_output {
    // The file must be a regular one, for the writing in place; without one the whole preview
    // stays in the buffer.
    block_output bytes = blocks_of(PREVIEW_BLOCK_BYTES);
    std::uint64_t size_at = 0;      // where the blanks for the size stand
    std::uint64_t transform_at = 0; // where the blanks for the transform stand
    geo_bounds bounds;
    std::array<std::uint64_t, GROUP_COUNT> counts{};
    // The names, with their outline's centre and extent, until the scale shows which fit.
    std::unique_ptr<std::FILE, spool_closer> spool;
    std::string text;  // a label on its way, reused
    int code_page = DEFAULT_CODE_PAGE;  // the map's: the labels' bytes are read in it
    code_page_table labels;             // that code page, loaded by start_preview
};

// Writes the start of the picture, up to the group of outlines. Fails when iconv(3) lacks the
// code page.
void start_preview(preview_output& output);

// Writes one finished record as one outline for each of its map blocks: the same points, in the
// same order, as the map's.
void write_preview_record(preview_output& output, const finished_record& record);

// Writes the names, the graticule, the scale bar and the legend, hands every byte to the file
// and then writes the size and the transform in place.
void finish_preview(preview_output& output);
