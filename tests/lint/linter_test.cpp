/*
 * Checks that names differing only in ASCII case and blanks share one key, and that each kind of
 * check can be found again by its own name.
 */
#include "lint/linter.h"

#include <gtest/gtest.h>

TEST(normalized_name, ignores_letter_case_and_the_blanks_between_words) {
    const struct {
        const char* name;
        const char* key;
    } cases[] = {
        {"TMA Alpha 1", "TMA ALPHA 1"}, {"  tma \t alpha  1 ", "TMA ALPHA 1"}, {"CTR", "CTR"},
        {"", ""}, {" \t ", ""}, {"Zo\xc3\xa9", "ZO\xc3\xa9"},  // bytes beyond ASCII as they are
    };
    for (const auto& c : cases) EXPECT_EQ(normalized_name(c.name), c.key) << c.name;
}

TEST(check_named, knows_every_name_it_gives) {
    // Relies on missing_class being the last enumerator; a kind added after it would go untested.
    for (unsigned k = 0; k <= static_cast<unsigned>(check_kind::missing_class); ++k) {
        const auto kind = static_cast<check_kind>(k);
        ASSERT_FALSE(check_name(kind).empty()) << k;
        EXPECT_EQ(check_named(check_name(kind)), kind) << check_name(kind);
    }
    EXPECT_EQ(check_named("crossing"), std::nullopt);
}
