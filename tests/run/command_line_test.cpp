#include <gtest/gtest.h>

#include "run/command_line.h"

TEST(derive_output_name, replaces_an_extension_starting_with_t_and_appends_otherwise) {
    const struct {
        const char* input;
        const char* output;
    } cases[] = {
        {"europe.txt", "europe.mp"},
        {"EUROPE.TXT", "EUROPE.mp"},
        {"zones.tab", "zones.mp"},
        {"zones.dat", "zones.dat.mp"},
        {"zones", "zones.mp"},
        {"a.t", "a.t.mp"},
        {".txt", ".mp"},          // exactly four characters
        {"x.txt", "x.mp"},
        {"txt", "txt.mp"},        // three characters: nothing is cut
        {"a.tx", "a.tx.mp"},      // the dot must be fourth from the end
        {"a.Txx", "a.mp"},        // only the first letter of the extension counts
        {"dir.txt/zones", "dir.txt/zones.mp"},
        {"", ".mp"},
    };
    for (const auto& c : cases) EXPECT_EQ(derive_output_name(c.input), c.output) << c.input;
}
