/*
 * Carries header text from the input's encoding to the map's code page by way of 32-bit characters
 * in NFC. open_text_codec fills the byte tables that the later calls search, decide_by_line
 * settles whether an automatic input is decoded or copied, decode_text yields the characters and
 * mend_double_encoding may replace them. encode_text then writes the page's bytes and hands back
 * two lists of characters, from which count_label builds the tally that lost_letters_note reads.
 * The functions share the codec's scratch buffers, so one codec can't serve two calls at once.
 */
#include "text/text_codec.h"

#include <iconv.h>
#include <utf8proc.h>

#include <algorithm>
#include <cerrno>

#include "common/ascii.h"
#include "common/utf8.h"

namespace {

constexpr char32_t FIRST_BEYOND_ASCII = 0x80;
constexpr char32_t CODE_POINT_LIMIT = 0x110000;
// Below the first combining mark every character is in NFC already and composes with nothing,
// so a text of such characters (Latin letters with their accents among them) is its own NFC.
constexpr char32_t FIRST_COMBINING_MARK = 0x300;
constexpr char QUESTION_MARK = '?';
constexpr std::size_t BYTE_VALUES = 256;
// Decoded from each byte, in this byte order, so that no byte-order mark comes first.
constexpr const char* DECODED_FORM = "UTF-32LE";
// Text encoded twice went through this page on its second way.
constexpr int WESTERN_CODE_PAGE = 1252;

// Decides in encode_text whether a character that the page lacks is worth reducing to a nearer
// letter or goes straight to '?'.
bool is_letter(char32_t c) {
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
        case UTF8PROC_CATEGORY_LU: case UTF8PROC_CATEGORY_LL: case UTF8PROC_CATEGORY_LT:
        case UTF8PROC_CATEGORY_LM: case UTF8PROC_CATEGORY_LO:
            return true;
        default:
            return false;
    }
}

bool is_mark(char32_t c) {
    // No combining mark lies below U+0080, so ASCII is spared the category lookup.
    if (c < FIRST_BEYOND_ASCII) return false;
    const utf8proc_category_t category = utf8proc_category(static_cast<utf8proc_int32_t>(c));
    return category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_MC || category == UTF8PROC_CATEGORY_ME;
}

// Canonical decomposition (NFD) of valid UTF-8 into `out`, then, with `compose`, composition (NFC).
void normalize(std::string_view utf8, std::vector<std::int32_t>& out, bool compose) {
    const auto* data = reinterpret_cast<const utf8proc_uint8_t*>(utf8.data());
    const auto size = static_cast<utf8proc_ssize_t>(utf8.size());
    constexpr auto DECOMPOSE = static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_DECOMPOSE);
    // One place per byte is mostly enough, but not for certain: two U+0390 take 4 bytes and
    // decompose into 6 code points, one more than the 5 places of a fresh buffer. utf8proc then
    // returns the count it needs, and the call is repeated with that much room.
    out.resize(std::max<std::size_t>(out.size(), utf8.size() + 1));
    utf8proc_ssize_t n = utf8proc_decompose(data, size, out.data(), static_cast<utf8proc_ssize_t>(out.size()), DECOMPOSE);
    if (n > static_cast<utf8proc_ssize_t>(out.size())) {
        out.resize(static_cast<std::size_t>(n));
        n = utf8proc_decompose(data, size, out.data(), n, DECOMPOSE);
    }
    if (n < 0) n = 0;  // not reached: the text is valid UTF-8
    if (compose) {
        constexpr auto COMPOSE = static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE);
        // Composes in place on the first n entries and returns the new count, to which the resize
        // below cuts the buffer.
        n = utf8proc_normalize_utf32(out.data(), n, COMPOSE);
        if (n < 0) n = 0;
    }
    out.resize(static_cast<std::size_t>(n));
}

// A template because it is given both 32-bit strings and the signed vectors that utf8proc fills.
// An empty sequence counts as held.
template <typename Sequence>
bool page_holds(const code_page_table& table, const Sequence& text) {
    return std::all_of(text.begin(), text.end(), [&](auto c) { return byte_of(table, static_cast<char32_t>(c)) >= 0; });
}

void mark_once(std::vector<bool>& seen, std::u32string& list, char32_t c) {
    // The flags, one for each possible code point, are allocated with the first character, so a
    // run without such characters doesn't pay for them. They make the test for a repeat
    // independent of the list's length, while the list keeps the order of first appearance.
    if (seen.empty()) seen.resize(CODE_POINT_LIMIT);
    if (c >= CODE_POINT_LIMIT || seen[c]) return;
    seen[c] = true;
    list += c;
}

// A control, format or unassigned character is shown as the bytes of its UTF-8, as \xHH, so
// that the note stays one line and can't drive a terminal.
void append_shown(std::string& out, char32_t c) {
    std::string bytes;
    append_utf8(bytes, c);
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
        case UTF8PROC_CATEGORY_CC: case UTF8PROC_CATEGORY_CF: case UTF8PROC_CATEGORY_CN:
        case UTF8PROC_CATEGORY_CO: case UTF8PROC_CATEGORY_CS: case UTF8PROC_CATEGORY_ZL:
        case UTF8PROC_CATEGORY_ZP:
            for (const char b : bytes) {
                const auto byte = static_cast<unsigned char>(b);
                out += "\\x";
                // The high four bits come first: the byte 0x85 is shown as \x85.
                out += HEX_DIGITS[byte >> 4];
                out += HEX_DIGITS[byte & 0x0F];
            }
            return;
        default:
            out += bytes;
    }
}

}  // namespace

std::string code_page_iconv_name(int page) { return "CP" + std::to_string(page); }

bool load_code_page(code_page_table& table, std::string_view iconv_encoding) {
    // iconv_open needs a terminated string, which a string_view does not promise.
    const std::string from(iconv_encoding);
    iconv_t decoder = iconv_open(DECODED_FORM, from.c_str());
    // Returns before the table is touched, so a failed load leaves its former contents.
    if (decoder == reinterpret_cast<iconv_t>(-1)) return false;
    table.bytes.clear();
    for (std::size_t b = 0; b < BYTE_VALUES; ++b) {
        char in = static_cast<char>(b);
        unsigned char decoded[sizeof(char32_t)] = {};
        char* in_at = &in;
        std::size_t in_left = 1;
        char* out_at = reinterpret_cast<char*>(decoded);
        std::size_t out_left = sizeof decoded;
        // Puts the decoder back into its initial state, so that a byte it refused has no effect on
        // the next one.
        iconv(decoder, nullptr, nullptr, nullptr, nullptr);
        // A byte is defined when it is used up and fills the four output bytes exactly, that is,
        // when it gives one character by itself.
        const bool defined = iconv(decoder, &in_at, &in_left, &out_at, &out_left) != static_cast<std::size_t>(-1) &&
                             in_left == 0 && out_left == 0;
        // Assembled by shifts, so the result doesn't depend on the machine's byte order: 0x80 of
        // CP1252 decodes to AC 20 00 00, which makes U+20AC.
        const char32_t c = static_cast<char32_t>(decoded[0]) | static_cast<char32_t>(decoded[1]) << 8 |
                           static_cast<char32_t>(decoded[2]) << 16 | static_cast<char32_t>(decoded[3]) << 24;
        table.characters[b] = defined ? c : REPLACEMENT_CHARACTER;
        if (defined) table.bytes.emplace_back(c, static_cast<unsigned char>(b));
    }
    iconv_close(decoder);
    // byte_of searches this list by halves and needs it sorted. Pairs compare by character and
    // then by byte, so if two bytes gave the same character, the lower byte would be the one
    // found.
    std::sort(table.bytes.begin(), table.bytes.end());
    return true;
}

int byte_of(const code_page_table& table, char32_t c) {
    // The shortcut holds where the page maps the ASCII byte to itself; otherwise the search
    // decides.
    if (c < FIRST_BEYOND_ASCII && table.characters[c] == c) return static_cast<int>(c);
    // Paired with byte 0, the lowest there is, the key sorts before or equal to the entries for
    // this character, so the search stops at the first of them.
    const auto at = std::lower_bound(table.bytes.begin(), table.bytes.end(), std::pair<char32_t, unsigned char>(c, 0));
    return at != table.bytes.end() && at->first == c ? at->second : -1;
}

// Stops at the first table that can't be loaded; the ones before it are filled by then. The tally
// is not reset here.
bool open_text_codec(text_codec& codec, input_encoding encoding, int code_page) {
    codec.encoding = encoding;
    codec.code_page = code_page;
    // A named encoding, UTF-8 included, starts in decoding, which makes decide_by_line return at
    // once.
    codec.mode = encoding == input_encoding::automatic ? text_mode::undecided : text_mode::decoding;
    if (!iconv_name(encoding).empty() && !load_code_page(codec.input, iconv_name(encoding))) return false;
    if (!load_code_page(codec.output, code_page_iconv_name(code_page))) return false;
    for (std::size_t i = 0; i < SUGGESTED_CODE_PAGES.size(); ++i) {
        if (!load_code_page(codec.suggested[i], code_page_iconv_name(SUGGESTED_CODE_PAGES[i]))) return false;
    }
    return load_code_page(codec.western, code_page_iconv_name(WESTERN_CODE_PAGE));
}

// The text is replaced only at the very end, so each early return leaves it as it was. For the two
// characters U+00C3 U+00A2 the bytes are C3 A2, which read as UTF-8 give the single character
// U+00E2.
void mend_double_encoding(text_codec& codec, std::u32string& text) {
    std::string& bytes = codec.utf8;
    bytes.clear();
    bool beyond_ascii = false;
    for (const char32_t c : text) {
        if (c < FIRST_BEYOND_ASCII) {
            bytes += static_cast<char>(c);
            continue;
        }
        const int byte = byte_of(codec.western, c);
        if (byte >= 0) {
            bytes += static_cast<char>(byte);
        } else if (c < BYTE_VALUES) {
            bytes += static_cast<char>(c);  // Latin-1, for the bytes code page 1252 leaves undefined
        } else {
            return;
        }
        beyond_ascii = true;
    }
    // Pure ASCII is valid UTF-8 too and would otherwise be reported as encoded twice.
    if (!beyond_ascii) return;
    const auto* at = reinterpret_cast<const utf8proc_uint8_t*>(bytes.data());
    auto left = static_cast<utf8proc_ssize_t>(bytes.size());
    std::u32string inner;
    char32_t highest = 0;
    while (left > 0) {
        utf8proc_int32_t c = 0;
        const utf8proc_ssize_t n = utf8proc_iterate(at, left, &c);
        // This is where ordinary accented text drops out: a word ending in U+00C9 gives a last
        // byte C9, which in UTF-8 must be followed by another.
        if (n <= 0) return;
        inner += static_cast<char32_t>(c);
        highest = std::max(highest, static_cast<char32_t>(c));
        at += n;
        left -= n;
    }
    codec.encoded_twice = true;
    // The bytes read back may hold loose combining marks, so the NFC form is restored as in
    // decode_text.
    if (highest >= FIRST_COMBINING_MARK) {
        normalize(bytes, codec.code_points, true);
        inner.assign(codec.code_points.begin(), codec.code_points.end());
    }
    text = std::move(inner);
}

void decide_by_line(text_codec& codec, std::string_view line, bool byte_order_mark) {
    if (codec.mode != text_mode::undecided) return;
    // A mark settles the matter even when the line itself is ASCII.
    if (byte_order_mark) {
        codec.mode = text_mode::decoding;
        return;
    }
    // An ASCII line reads the same either way, so the mode stays undecided for a later line to
    // settle.
    if (is_ascii(line)) return;
    const auto* at = reinterpret_cast<const utf8proc_uint8_t*>(line.data());
    auto left = static_cast<utf8proc_ssize_t>(line.size());
    while (left > 0) {
        utf8proc_int32_t c = 0;
        const utf8proc_ssize_t n = utf8proc_iterate(at, left, &c);
        if (n <= 0) {
            // One bad sequence is enough, and the decision is final: the mode is no longer
            // undecided, so later lines are not examined.
            codec.mode = text_mode::copying;
            return;
        }
        at += n;
        left -= n;
    }
    codec.mode = text_mode::decoding;
}

// Clears codec.utf8 and `text` first, so `bytes` must not be a view into either buffer.
void decode_text(text_codec& codec, std::string_view bytes, std::u32string& text) {
    // The characters, each byte that forms none as '?', and the same as UTF-8, which utf8proc
    // normalizes when a character may need it.
    std::string& utf8 = codec.utf8;
    utf8.clear();
    text.clear();
    char32_t highest = 0;
    const auto take = [&](char32_t c) {
        text += c;
        highest = std::max(highest, c);
    };
    if (codec.encoding == input_encoding::automatic || codec.encoding == input_encoding::utf8) {
        const auto* at = reinterpret_cast<const utf8proc_uint8_t*>(bytes.data());
        auto left = static_cast<utf8proc_ssize_t>(bytes.size());
        while (left > 0) {
            utf8proc_int32_t c = 0;
            utf8proc_ssize_t n = utf8proc_iterate(at, left, &c);
            if (n > 0) {
                utf8.append(reinterpret_cast<const char*>(at), static_cast<std::size_t>(n));
                take(static_cast<char32_t>(c));
            } else {
                utf8 += QUESTION_MARK;
                take(QUESTION_MARK);
                codec.bad_bytes = true;
                n = 1;
            }
            at += n;
            left -= n;
        }
    } else {
        for (const char b : bytes) {
            char32_t c = codec.input.characters[static_cast<unsigned char>(b)];
            // Only the table's placeholder raises the flag; a question mark that stands in the
            // input passes as an ordinary character.
            if (c == REPLACEMENT_CHARACTER) {
                c = QUESTION_MARK;
                codec.bad_bytes = true;
            }
            append_utf8(utf8, c);
            take(c);
        }
    }
    // Without a character from U+0300 on, the text built above is the answer already; otherwise
    // its NFC form replaces it.
    if (highest < FIRST_COMBINING_MARK) return;
    normalize(utf8, codec.code_points, true);
    text.assign(codec.code_points.begin(), codec.code_points.end());
}

// Appends to the three outputs without clearing them, so a caller can gather several texts of one
// label. `text` must not be a view into the codec's scratch buffers.
void encode_text(text_codec& codec, std::u32string_view text, std::string& out, std::u32string& lost, std::u32string& characters) {
    std::size_t i = 0;
    while (i < text.size()) {
        // A character with the combining marks that follow it.
        std::size_t end = i + 1;
        while (end < text.size() && is_mark(text[end])) ++end;
        // A mark that opens the text has no base and starts a cluster itself.
        const std::u32string_view cluster = text.substr(i, end - i);
        i = end;
        if (cluster.size() == 1 && cluster[0] < FIRST_BEYOND_ASCII) {
            out += static_cast<char>(cluster[0]);
            continue;
        }
        // The common case, done without the scratch buffers. A character the page lacks falls
        // through and is recorded below, so it enters `characters` once.
        if (cluster.size() == 1) {
            const int byte = byte_of(codec.output, cluster[0]);
            if (byte >= 0) {
                characters += cluster[0];
                out += static_cast<char>(byte);
                continue;
            }
        }
        // Records what the label had, not what it was reduced to, because the suggested page must
        // hold the original characters.
        for (const char32_t c : cluster) {
            if (c >= FIRST_BEYOND_ASCII) characters += c;
        }
        if (page_holds(codec.output, cluster)) {
            for (const char32_t c : cluster) out += static_cast<char>(byte_of(codec.output, c));
            continue;
        }
        // Parts of the cluster that the page does hold are not counted as lost: for x with U+0302
        // that is the mark alone.
        for (const char32_t c : cluster) {
            if (byte_of(codec.output, c) < 0) lost += c;
        }
        // A letter comes down to the nearest letter the page has: combining marks are dropped
        // from the end of its decomposition one at a time, and it is recomposed after each.
        // Anything else (a symbol such as U+2260, whose decomposition is "=" and a mark) is '?'.
        if (!is_letter(cluster[0])) {
            out += QUESTION_MARK;
            continue;
        }
        std::string& utf8 = codec.utf8;  // free again once the value is decoded
        utf8.clear();
        for (const char32_t c : cluster) append_utf8(utf8, c);
        normalize(utf8, codec.cluster, false);
        bool written = false;
        // U+1EBF decomposes into e, U+0302 and U+0301. Without the last mark it recomposes to
        // U+00EA, which page 1252 has; page 1250 lacks that, so one more turn leaves the plain e.
        // A letter without a decomposition, such as U+00F8, skips the loop and becomes '?'.
        while (codec.cluster.size() > 1 && is_mark(static_cast<char32_t>(codec.cluster.back()))) {
            codec.cluster.pop_back();
            // Composition overwrites its input, and the next turn still needs the decomposed form,
            // hence the copy.
            codec.reduced = codec.cluster;
            const utf8proc_ssize_t n = utf8proc_normalize_utf32(codec.reduced.data(), static_cast<utf8proc_ssize_t>(codec.reduced.size()),
                                                                static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
            codec.reduced.resize(static_cast<std::size_t>(std::max<utf8proc_ssize_t>(n, 0)));
            if (!codec.reduced.empty() && page_holds(codec.output, codec.reduced)) {
                for (const std::int32_t c : codec.reduced) out += static_cast<char>(byte_of(codec.output, static_cast<char32_t>(c)));
                written = true;
                break;
            }
        }
        if (!written) out += QUESTION_MARK;
    }
}

void count_label(text_codec& codec, std::u32string_view lost, std::u32string_view characters) {
    // A label counts once, however many characters it lost. Labels that lost nothing must be
    // passed in as well, since their characters also limit which page can be suggested.
    if (!lost.empty()) ++codec.lost_labels;
    for (const char32_t c : lost) mark_once(codec.lost_seen, codec.lost, c);
    for (const char32_t c : characters) mark_once(codec.character_seen, codec.characters, c);
}

std::string lost_letters_note(const text_codec& codec) {
    // Tested on the label count, so the text below can rely on at least one loss.
    if (codec.lost_labels == 0) return {};
    std::string note = std::to_string(codec.lost_labels);
    note += codec.lost_labels == 1 ? " label lost letters that code page " : " labels lost letters that code page ";
    note += std::to_string(codec.code_page);
    note += " lacks (";
    for (std::size_t i = 0; i < codec.lost.size(); ++i) {
        if (i > 0) note += ", ";
        append_shown(note, codec.lost[i]);
    }
    note += "); ";
    const int page = code_page_holding_all(codec);
    if (page != 0) return note + "--code-page " + std::to_string(page) + " holds them all";
    return note + "no code page holds them all";
}

// Position i must mean the same page in both arrays, as open_text_codec loads them. The order sets
// the preference: when U+00E8 is the only character, 1250 fails and 1252 is returned. With no
// characters counted, the first page is returned.
int code_page_holding_all(const text_codec& codec) {
    for (std::size_t i = 0; i < SUGGESTED_CODE_PAGES.size(); ++i) {
        if (page_holds(codec.suggested[i], codec.characters)) return SUGGESTED_CODE_PAGES[i];
    }
    return 0;
}
