// The GeoJSON file (RFC 7946): one FeatureCollection, one Feature per finished record, with the
// record's texts and limits as properties after openAIP's, written as the records come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/block_output.h"
#include "common/record.h"
#include "geometry/rings.h"

// GeoJSON bytes are handed to the file in blocks of this size.
constexpr std::size_t GEOJSON_BLOCK_BYTES = std::size_t{1} << 18;

struct geojson_output {
    block_output bytes = blocks_of(GEOJSON_BLOCK_BYTES);
    std::string source_name;  // the input as the `source` property names it, in UTF-8
    std::uint64_t features = 0;
    outline_rings rings;  // reused from record to record
    std::string text;     // reused
};

void start_geojson(geojson_output& output);

// Writes one Feature. The record must keep its texts in Unicode (conversion_state::unicode_code_page).
void write_geojson_record(geojson_output& output, const finished_record& record);

// Ends the collection and hands every byte to the file.
void finish_geojson(geojson_output& output);
