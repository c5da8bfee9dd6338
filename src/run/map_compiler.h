// The device's map file: mkgmap, run as a child process, compiles the map and its TYP file.
#pragma once

#include <string>

#include "mapout/map_writer.h"
#include "mapout/typ_writer.h"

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

// Returns the exit status, 0 when NAME.img is in place; a failure is reported once, with its
// fixed message on standard output and mkgmap's error lines or the reason on standard error.
int compile_image(const compile_request& request);
