/*
 * Checks how file names are derived from one another and how a command line becomes run_options.
 * Most tests are tables: each row is parsed on its own and its fields, or its message, are
 * compared. The helper parse supplies the program name that parse_options expects in front, and
 * joined turns a row back into text so that a failure shows which command line it was. Options
 * with a special rule, such as a default or a limit on length, get single checks after the tables.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/options.h"

// A name loses its last four characters when they are a dot, a t in either case and two more;
// otherwise ".mp" goes after the whole name. So "zones.tab" is cut, and "zones.dat" is kept whole,
// since its extension starts with another letter. A dot in a directory name has no effect.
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
    // The input is printed on failure, because the compared values alone don't tell the row.
    for (const auto& c : cases) EXPECT_EQ(derive_output_name(c.input), c.output) << c.input;
}

// Here the suffix is three characters long and its case matters. Names from derive_output_name end
// in a lower-case ".mp", even for "EUROPE.TXT", so the preview of such a map swaps the ending
// instead of adding one.
TEST(derive_preview_name, replaces_a_final_mp_and_appends_otherwise) {
    const struct {
        const char* map;
        const char* preview;
    } cases[] = {
        {"europe.mp", "europe.svg"},
        {"out/x.mp", "out/x.svg"},
        {"zones.dat.mp", "zones.dat.svg"},
        {"x.mp.mp", "x.mp.svg"},     // only the final one
        {".mp", ".svg"},
        {"x.MP", "x.MP.svg"},        // the extension is matched as written
        {"x.mpx", "x.mpx.svg"},
        {"xmp", "xmp.svg"},          // no dot: not an extension
        {"dir.mp/x", "dir.mp/x.svg"},
        {"x.svg", "x.svg.svg"},      // never the map's own name
        {"", ".svg"},
    };
    for (const auto& c : cases) EXPECT_EQ(derive_preview_name(c.map), c.preview) << c.map;
}

namespace {

// Takes the arguments by value: the program name is inserted into the copy, and the row stays
// intact for joined. The strings themselves are not copied, so they must outlive the call.
run_options parse(std::vector<const char*> args) {
    args.insert(args.begin(), "zelkor");
    // The list has no closing null pointer, unlike the argv of main, so the count alone marks its
    // end.
    return parse_options(static_cast<int>(args.size()), args.data());
}

std::string joined(const std::vector<const char*>& args) {
    std::string text;
    // The space is left out while the text is empty, so an empty first argument leaves no trace:
    // the row {"", "x.txt"} is printed as "x.txt".
    for (const char* a : args) text.append(text.empty() ? "" : " ").append(a);
    return text;
}

}  // namespace

// Of two plain arguments the first is the label string and the second the input; a single one is
// the input. After "--" a word counts as plain whatever it starts with, and an option that takes a
// value takes the next word as it stands.
TEST(parse_options, takes_options_anywhere_before_the_end_of_options) {
    const struct {
        std::vector<const char*> args;
        // Help and version win over a wrong number of plain arguments: "a b c --version" is no
        // refusal.
        command action;
        // The default template is expected wherever none is given. An empty one that is given
        // stays empty and must not fall back to the default.
        const char* label_template;
        const char* input;
        // Empty for a check, for help, for version and for the bare command. In the other rows it
        // is the name after -o or the one derived from the input.
        const char* map;
        // Stays set when --version follows it: options read before the request keep their effect.
        // As the value of -o or --template, "--svg" is just text and sets nothing.
        bool svg;
        bool strict;
        bool check;
    } cases[] = {
        {{}, command::usage, "c l - n", "", "", false, false, false},
        {{"x.txt"}, command::convert, "c l - n", "x.txt", "x.mp", false, false, false},
        {{"n", "x.txt"}, command::convert, "n", "x.txt", "x.mp", false, false, false},
        {{"-o", "out/y.mp", "x.txt"}, command::convert, "c l - n", "x.txt", "out/y.mp", false, false, false},
        {{"-o", "out/y.mp", "[c] n", "x.txt"}, command::convert, "[c] n", "x.txt", "out/y.mp", false, false, false},
        {{"x.txt", "-o", "y.mp"}, command::convert, "c l - n", "x.txt", "y.mp", false, false, false},
        {{"n", "--svg", "x.txt", "--strict"}, command::convert, "n", "x.txt", "x.mp", true, true, false},
        {{"-oy.mp", "x.txt"}, command::convert, "c l - n", "x.txt", "y.mp", false, false, false},
        {{"--output", "y.mp", "x.txt"}, command::convert, "c l - n", "x.txt", "y.mp", false, false, false},
        {{"--output=y.mp", "x.txt"}, command::convert, "c l - n", "x.txt", "y.mp", false, false, false},
        {{"--output=a=b", "x.txt"}, command::convert, "c l - n", "x.txt", "a=b", false, false, false},
        {{"-o", "--svg", "x.txt"}, command::convert, "c l - n", "x.txt", "--svg", false, false, false},  // a value, whatever it looks like
        {{"-o", "-", "x.txt"}, command::convert, "c l - n", "x.txt", "-", false, false, false},
        {{"-o-", "-"}, command::convert, "c l - n", "-", "-", false, false, false},
        {{"-o", "y.mp", "--", "-"}, command::convert, "c l - n", "-", "y.mp", false, false, false},
        {{"--check", "-"}, command::convert, "c l - n", "-", "", false, false, true},
        {{"--check", "x.txt"}, command::convert, "c l - n", "x.txt", "", false, false, true},
        {{"--template", "[n]", "x.txt"}, command::convert, "[n]", "x.txt", "x.mp", false, false, false},
        {{"x.txt", "--template=-n-"}, command::convert, "-n-", "x.txt", "x.mp", false, false, false},
        {{"--template", "", "x.txt"}, command::convert, "", "x.txt", "x.mp", false, false, false},
        {{"--template", "--svg", "x.txt"}, command::convert, "--svg", "x.txt", "x.mp", false, false, false},
        {{"--", "--n--", "x.txt"}, command::convert, "--n--", "x.txt", "x.mp", false, false, false},
        {{"--strict", "--", "-o", "x.txt"}, command::convert, "-o", "x.txt", "x.mp", false, true, false},
        {{"--", "n", "--svg"}, command::convert, "n", "--svg", "--svg.mp", false, false, false},
        {{"", "x.txt"}, command::convert, "", "x.txt", "x.mp", false, false, false},
        {{"--help"}, command::help, "c l - n", "", "", false, false, false},
        {{"x.txt", "-h"}, command::help, "c l - n", "", "", false, false, false},
        {{"--svg", "-V", "x.txt"}, command::version, "c l - n", "", "", true, false, false},
        {{"a", "b", "c", "--version"}, command::version, "c l - n", "", "", false, false, false},
        {{"-h", "--bogus"}, command::help, "c l - n", "", "", false, false, false},  // the first one counts
    };
    for (const auto& c : cases) {
        const run_options o = parse(c.args);
        // The message is added because a row that is refused by mistake explains itself there.
        EXPECT_EQ(o.action, c.action) << joined(c.args) << ": " << o.error;
        // The remaining fields are compared even when the action differs, so one run shows the
        // whole difference.
        EXPECT_EQ(o.label_template, c.label_template) << joined(c.args);
        EXPECT_EQ(o.input_name, c.input) << joined(c.args);
        EXPECT_EQ(o.map_name, c.map) << joined(c.args);
        EXPECT_EQ(o.svg, c.svg) << joined(c.args);
        EXPECT_EQ(o.strict, c.strict) << joined(c.args);
        EXPECT_EQ(o.check, c.check) << joined(c.args);
    }
}

TEST(parse_options, takes_geodesic_among_the_options) {
    // The option is off unless given, so the default is checked before the option itself.
    EXPECT_FALSE(parse({"x.txt"}).geodesic);
    const run_options o = parse({"--geodesic", "--svg", "x.txt"});
    EXPECT_EQ(o.action, command::convert);
    EXPECT_TRUE(o.geodesic);
    EXPECT_TRUE(o.svg);
    // After "--" the same word is the label string.
    EXPECT_EQ(parse({"--", "--geodesic", "x.txt"}).label_template, "--geodesic");
}

// The message is compared in full, with its "error: " and its line break. The rows also fix which
// fault is reported when there are several: an unknown option before --help is refused, while the
// table above has help first and wins.
TEST(parse_options, refuses_a_wrong_command_line_with_its_message) {
    // 251 + 4 = 255 characters, the shortest input name that is refused; one less is accepted at
    // the end of this test.
    const std::string long_name = std::string(251, 'f') + ".txt";
    // 48 + 2 = 50 characters but 52 bytes. It passes with --img, which shows that the limit counts
    // characters, not bytes.
    const std::string name_50 = std::string(48, 'n') + "\xc5\xbe\xc3\xa1";  // two letters of two bytes each
    // One character over the limit for --img.
    const std::string name_51 = name_50 + "n";
    const struct {
        // An option that needs a value takes the next word even when a file name was meant: in
        // "--below x.txt" the name is refused as an altitude. Flags take no value, so "--svg=yes"
        // is unknown, and short options can't be run together, so "-hV" is too.
        std::vector<const char*> args;
        // An empty value gives the same message as a missing one for -o, --below and --only. In a
        // word list, an empty or blank entry refuses the whole list, wherever it stands: "FIR,,G",
        // "FIR," and " , G".
        const char* message;
    } cases[] = {
        {{"a", "b", "c"}, "error: Incorrect arguments: zelkor [<label string>] <file.txt>\n"},
        {{"--svg"}, "error: Incorrect arguments: zelkor [<label string>] <file.txt>\n"},
        {{"--"}, "error: Incorrect arguments: zelkor [<label string>] <file.txt>\n"},
        {{"--template", "n", "a", "b"}, "error: The label string is given twice!\n"},
        {{"--bogus", "x.txt"}, "error: Unknown option: --bogus\n"},
        {{"x.txt", "--bogus"}, "error: Unknown option: --bogus\n"},
        {{"-strict", "x.txt"}, "error: Unknown option: -strict\n"},
        {{"-svg", "x.txt"}, "error: Unknown option: -svg\n"},
        {{"-hV", "x.txt"}, "error: Unknown option: -hV\n"},
        {{"-help", "x.txt"}, "error: Unknown option: -help\n"},
        {{"-n-", "x.txt"}, "error: Unknown option: -n-\n"},  // a template with a dash needs -- first
        {{"--svg=yes", "x.txt"}, "error: Unknown option: --svg=yes\n"},
        {{"--bogus", "--help"}, "error: Unknown option: --bogus\n"},  // the first one counts
        {{"-o"}, "error: Option -o needs a file name!\n"},
        {{"-o", "", "x.txt"}, "error: Option -o needs a file name!\n"},
        {{"--output"}, "error: Option --output needs a file name!\n"},
        {{"--output=", "x.txt"}, "error: Option --output needs a file name!\n"},
        {{"x.txt", "--template"}, "error: Option --template needs a label string!\n"},
        {{"c\nn", "x.txt"}, "error: Label string holds a line break!\n"},
        {{"--template=c\rn", "x.txt"}, "error: Label string holds a line break!\n"},
        {{long_name.c_str()}, "error: Filename too long!\n"},
        {{"--below"}, "error: Option --below needs an altitude!\n"},
        {{"--below", "", "x.txt"}, "error: Option --below needs an altitude!\n"},
        // Only a flight level or a height above sea level compares with every lower limit.
        {{"--below", "NOTAM", "x.txt"}, "error: Option --below needs a flight level or a height above sea level: NOTAM\n"},
        {{"--below", "1000ft AGL", "x.txt"},
         "error: Option --below needs a flight level or a height above sea level: 1000ft AGL\n"},
        {{"--below", "GND", "x.txt"}, "error: Option --below needs a flight level or a height above sea level: GND\n"},
        {{"--below", "UNL", "x.txt"}, "error: Option --below needs a flight level or a height above sea level: UNL\n"},
        {{"--below", "x.txt"}, "error: Option --below needs a flight level or a height above sea level: x.txt\n"},
        {{"--only"}, "error: Option --only needs a list of words!\n"},
        {{"--only", "", "x.txt"}, "error: Option --only needs a list of words!\n"},
        {{"--skip", "FIR,,G", "x.txt"}, "error: Option --skip needs a list of words!\n"},
        {{"--skip", "FIR,", "x.txt"}, "error: Option --skip needs a list of words!\n"},
        {{"--skip", " , G", "x.txt"}, "error: Option --skip needs a list of words!\n"},
        {{"-"}, "error: Reading standard input needs -o MAP!\n"},
        {{"--", "-"}, "error: Reading standard input needs -o MAP!\n"},
        {{"--svg", "-o", "-", "x.txt"}, "error: --svg needs a map file, not -o -!\n"},
        {{"--check", "-o", "y.mp", "x.txt"}, "error: --check writes no map: it takes neither -o nor --svg!\n"},
        {{"--check", "--svg", "x.txt"}, "error: --check writes no map: it takes neither -o nor --svg!\n"},
        {{"--check", "--typ", "x.txt"}, "error: --check writes no map: it takes neither --typ nor --img!\n"},
        {{"--img", "--check", "x.txt"}, "error: --check writes no map: it takes neither --typ nor --img!\n"},
        {{"--img", "--map-name", name_51.c_str(), "x.txt"},
         "error: --map-name is longer than the 50 characters that a device map (--img) takes!\n"},
    };
    for (const auto& c : cases) {
        const run_options o = parse(c.args);
        // Checked before the message, so that a line accepted by mistake is reported as such and
        // not just as an empty error.
        EXPECT_EQ(o.action, command::refuse) << joined(c.args);
        EXPECT_EQ(o.error, c.message) << joined(c.args);
    }
    // mkgmap's limit of 50 characters is on a device map's name only.
    EXPECT_EQ(parse({"--img", "--map-name", name_50.c_str(), "x.txt"}).action, command::convert);
    // 51 characters are fine here, because --typ does not ask for a device map.
    EXPECT_EQ(parse({"--typ", "--map-name", name_51.c_str(), "x.txt"}).action, command::convert);
    // The limit is on the input name only.
    const std::string long_map = std::string(300, 'm') + ".mp";
    // 300 + 3 = 303 characters, well beyond what an input name may have.
    EXPECT_EQ(parse({"-o", long_map.c_str(), "x.txt"}).action, command::convert);
    // 254 characters, the longest input name accepted. The temporary string lives until the whole
    // expression is done, so the pointer holds during the parse.
    EXPECT_EQ(parse({long_name.substr(1).c_str()}).action, command::convert);
    // A refusal read before -o - still knows that the map was to go to standard output.
    EXPECT_TRUE(writes_standard_output(parse({"--bogus", "-o", "-", "x.txt"})));
}

// Both options accept the form with "=" and the form with a separate word. Encoding names ignore
// case, but the spelling must match otherwise: "UTF-8" is taken and "utf8" refused.
TEST(parse_options, takes_the_encoding_and_the_code_page_and_refuses_others) {
    const struct {
        std::vector<const char*> args;
        // Independent of the code page: naming cp1253 for the input does not change the map's
        // page, which is why that row gives 1253 twice.
        input_encoding encoding;
        int code_page;
    } taken[] = {
        {{"x.txt"}, input_encoding::automatic, 1250},
        {{"--encoding", "utf-8", "x.txt"}, input_encoding::utf8, 1250},
        {{"--encoding=latin1", "--code-page", "1252", "x.txt"}, input_encoding::latin1, 1252},
        {{"--encoding", "UTF-8", "--code-page=1257", "n", "x.txt"}, input_encoding::utf8, 1257},
        {{"--encoding", "cp1253", "--code-page", "1253", "x.txt"}, input_encoding::cp1253, 1253},
        {{"--code-page", "1251", "--code-page", "1254", "x.txt"}, input_encoding::automatic, 1254},  // the last counts
        {{"--encoding", "auto", "x.txt"}, input_encoding::automatic, 1250},
    };
    for (const auto& c : taken) {
        const run_options o = parse(c.args);
        EXPECT_EQ(o.action, command::convert) << joined(c.args) << ": " << o.error;
        EXPECT_EQ(o.encoding, c.encoding) << joined(c.args);
        // The page has to reach two places, the map's settings and the device map's; if one were
        // missed, the two outputs would disagree about the labels' bytes.
        EXPECT_EQ(o.map.code_page, c.code_page) << joined(c.args);
        EXPECT_EQ(o.device.code_page, static_cast<unsigned>(c.code_page)) << joined(c.args);
    }
    // The same text and order as encoding_names returns, so a new entry in that table changes this
    // line as well.
    const std::string encodings = " (known: auto, utf-8, cp1250, cp1251, cp1252, cp1253, cp1254, cp1257, latin1)\n";
    // Likewise the list from code_page_names.
    const std::string pages = " (known: 1250, 1251, 1252, 1253, 1254, 1257)\n";
    const struct {
        std::vector<const char*> args;
        // An empty value after "--encoding=" is looked up and reported as unknown, with nothing
        // after the colon, while a missing value has a message of its own. A page must be written
        // as its plain decimal number, so "01250" and "cp1252" are refused.
        std::string message;
    } refused[] = {
        {{"--encoding", "utf8", "x.txt"}, "error: Unknown encoding: utf8" + encodings},
        {{"--encoding", "cp1255", "x.txt"}, "error: Unknown encoding: cp1255" + encodings},
        {{"--encoding=", "x.txt"}, "error: Unknown encoding: " + encodings},
        {{"--encoding"}, "error: Option --encoding needs an encoding name!\n"},
        {{"--code-page", "65001", "x.txt"}, "error: Unknown code page: 65001" + pages},
        {{"--code-page", "01250", "x.txt"}, "error: Unknown code page: 01250" + pages},
        {{"--code-page=cp1252", "x.txt"}, "error: Unknown code page: cp1252" + pages},
        {{"--code-page"}, "error: Option --code-page needs a code page number!\n"},
        {{"x.txt", "--code-page", "1252", "--encoding", "bogus"}, "error: Unknown encoding: bogus" + encodings},  // anywhere
        {{"--encodings", "x.txt"}, "error: Unknown option: --encodings\n"},
    };
    for (const auto& c : refused) {
        const run_options o = parse(c.args);
        EXPECT_EQ(o.action, command::refuse) << joined(c.args);
        EXPECT_EQ(o.error, c.message) << joined(c.args);
    }
}

// The three flags build on one another: --img switches on typ and types, --typ switches on types,
// and --types stands alone.
TEST(parse_options, takes_the_device_map_options) {
    const struct {
        std::vector<const char*> args;
        bool types;
        bool typ;
        bool img;
    } cases[] = {
        {{"x.txt"}, false, false, false},
        {{"--types", "x.txt"}, true, false, false},
        {{"--typ", "x.txt"}, true, true, false},  // the TYP file describes the groups' types
        {{"--img", "x.txt"}, true, true, true},   // the device map needs its TYP file
    };
    for (const auto& c : cases) {
        // A fresh parse for each row, so a flag set by one row can't show up in the next.
        const run_options o = parse(c.args);
        EXPECT_EQ(o.action, command::convert) << joined(c.args);
        EXPECT_EQ(o.map.types, c.types) << joined(c.args);
        EXPECT_EQ(o.typ, c.typ) << joined(c.args);
        EXPECT_EQ(o.img, c.img) << joined(c.args);
    }
    // Values at the edges: an id whose leading zeros must survive, which is why it is compared as
    // text, an empty map name, which must not be replaced by the default, and the largest 16-bit
    // family id.
    const run_options o = parse({"--map-id", "00000001", "--map-name", "", "--family-id", "65535", "--product-id", "1",
                                 "--mkgmap", "/opt/mkgmap", "--label", "{name}", "--label-length", "80", "x.txt"});
    // Stops the test here if the line is refused, since the fields compared below would then mean
    // nothing.
    ASSERT_EQ(o.action, command::convert) << o.error;
    EXPECT_EQ(o.map.id, "00000001");
    EXPECT_EQ(o.map.name, "");
    EXPECT_EQ(o.device.family_id, 65535);
    EXPECT_EQ(o.device.product_id, 1);
    EXPECT_EQ(o.mkgmap, "/opt/mkgmap");
    // Tells a label given with --label from none at all; the parse with defaults below expects
    // false.
    EXPECT_TRUE(o.label_fields.given);
    EXPECT_EQ(o.label_length, 80u);
    // The same fields without their options, so that a default can't pass for a value that was
    // read.
    const run_options defaults = parse({"x.txt"});
    EXPECT_EQ(defaults.map.id, "42200100");
    EXPECT_EQ(defaults.map.name, "airspace");
    EXPECT_EQ(defaults.device.family_id, DEFAULT_FAMILY_ID);
    EXPECT_FALSE(defaults.label_fields.given);
}

// Both names follow the rule of the preview's: a final ".mp" is replaced and a directory is kept.
// "y.map" doesn't end in ".mp", so it stays whole and gets the new ending appended.
TEST(derive_typ_name, sits_beside_the_map) {
    EXPECT_EQ(derive_typ_name("europe.mp"), "europe.typ.txt");
    EXPECT_EQ(derive_typ_name("sub/y.mp"), "sub/y.typ.txt");
    EXPECT_EQ(derive_typ_name("y.map"), "y.map.typ.txt");
    EXPECT_EQ(derive_image_name("sub/y.mp"), "sub/y.img");
    EXPECT_EQ(derive_image_name("y"), "y.img");
}

// A repeated --below replaces the earlier value, while a repeated --skip adds to its list.
TEST(parse_options, takes_the_filters_and_their_words) {
    const struct {
        std::vector<const char*> args;
        // Kept as typed, unit and spaces included: "10000ft MSL" is compared as text, not as a
        // converted height.
        const char* below;
        // Blanks and tabs around a word are dropped and the order is kept: " restricted ,
        // danger\t" gives "restricted" and "danger". --only and --skip may stand together, each
        // filling its own list.
        std::vector<std::string> only;
        std::vector<std::string> skip;
    } cases[] = {
        {{"x.txt"}, "", {}, {}},
        {{"--below", "FL100", "x.txt"}, "FL100", {}, {}},
        {{"x.txt", "--below=3500m", "--only=R"}, "3500m", {"R"}, {}},
        {{"--below", "3500m", "--below", "10000ft MSL", "x.txt"}, "10000ft MSL", {}, {}},  // the last one counts
        {{"--skip", "FIR,G,F", "x.txt"}, "", {}, {"FIR", "G", "F"}},
        {{"--only", " restricted , danger\t", "--skip", "R", "n", "x.txt"}, "", {"restricted", "danger"}, {"R"}},
        {{"--skip", "FIR", "--skip", "G", "x.txt"}, "", {}, {"FIR", "G"}},  // the lists add up
    };
    for (const auto& c : cases) {
        const run_options o = parse(c.args);
        EXPECT_EQ(o.action, command::convert) << joined(c.args);
        EXPECT_EQ(o.filters.below, c.below) << joined(c.args);
        EXPECT_EQ(o.filters.only, c.only) << joined(c.args);
        EXPECT_EQ(o.filters.skip, c.skip) << joined(c.args);
        // Shows that the filters' values were not mistaken for plain arguments, which would have
        // moved the input name or made one too many.
        EXPECT_EQ(o.input_name, "x.txt") << joined(c.args);
    }
}
