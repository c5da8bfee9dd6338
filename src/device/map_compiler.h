// The device's map file: mkgmap, run as a child process, compiles the map and its TYP file.
#pragma once

#include <string>
#include <vector>

#include "mapout/map_writer.h"
#include "device/typ_writer.h"

struct compile_request {
    std::string mkgmap;      // the program, found by find_mkgmap
    std::string map_name;    // the finished map
    std::string typ_name;    // its finished TYP file
    std::string image_name;  // NAME.img, replaced only when mkgmap succeeded
    map_settings map;
    typ_settings device;
};

// The mkgmap to run: `given` (--mkgmap) when it holds a slash, else the first such program on the
// PATH (`given`, or "mkgmap"). Empty when there is none; then reason says why.
std::string find_mkgmap(const std::string& given, std::string& reason);

enum class compile_status : unsigned char {
    done,          // NAME.img is in place
    not_started,   // mkgmap could not be run: `error` says why
    no_folder,     // the temporary folder could not be made: `error` says why
    failed,        // mkgmap failed: `reason` and `lines` say how
    not_renamed,   // NAME.img could not be put in place: `error` says why
};

struct compile_outcome {
    compile_status status = compile_status::done;
    int error = 0;                   // errno, for not_started, no_folder and not_renamed
    std::string reason;              // for failed: "mkgmap exited with status 1"
    std::vector<std::string> lines;  // for failed: mkgmap's lines that name an error, or its last ones
};

// Runs mkgmap in a temporary folder beside NAME.img, which is removed on every path, and
// renames its gmapsupp.img over NAME.img when it succeeded.
compile_outcome compile_image(const compile_request& request);
