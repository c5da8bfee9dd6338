// The KML file for Google Earth: each finished record as a closed volume from its lower to its
// upper limit, in a folder of its group, with the group's style.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "common/airspace_group.h"
#include "common/block_output.h"
#include "common/record.h"
#include "geometry/rings.h"

// KML bytes are handed to the file, and to each folder's spool, in blocks of this size.
constexpr std::size_t KML_BLOCK_BYTES = std::size_t{1} << 18;
constexpr std::size_t KML_FOLDER_BLOCK_BYTES = std::size_t{1} << 16;

struct folder_file_closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// A group's placemarks on their way: a temporary file, so that memory stays flat while the
// folders are written one after the other at the end.
struct kml_folder {
    std::unique_ptr<std::FILE, folder_file_closer> spool;
    block_output bytes = blocks_of(KML_FOLDER_BLOCK_BYTES);
    std::uint64_t placemarks = 0;
};

struct kml_output {
    block_output bytes = blocks_of(KML_BLOCK_BYTES);
    std::array<kml_folder, GROUP_COUNT> folders;
    outline_rings rings;  // reused from record to record
    std::string text;     // reused
};

// Writes one record into its group's folder. The record must keep its texts in Unicode
// (conversion_state::unicode_code_page).
void write_kml_record(kml_output& output, const finished_record& record);

// Writes the document, the styles and the folders, and hands every byte to the file.
void finish_kml(kml_output& output);

// How a limit is drawn: KML's altitudeMode and the height in metres.
struct kml_height {
    bool understood = false;  // false: the record is drawn as its outline on the ground
    bool ground = false;      // at the ground itself: the volume stands on it
    bool capped = false;      // above the highest drawn height, and drawn at it
    std::string_view mode;
    double metres = 0.0;
};

// Flight levels and heights above sea level are absolute (a flight level on the standard
// atmosphere, FL x 100 ft), heights above ground relative to it, GND on the ground; UNL and
// anything above FL 660 are drawn at FL 660.
kml_height kml_height_of(std::string_view limit);
