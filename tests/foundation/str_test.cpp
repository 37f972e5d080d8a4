/*
 * Tests the reference-counted text class str. Copies share one buffer, and UseCount tells how many
 * holders share it, until an in-place edit gives the writer its own buffer. Most tests build a few
 * values and check the text, Length, Capacity and UseCount. Those checks pin down the capacity
 * rules: an exact size from a C string and a 16-byte floor elsewhere, with doubling or exact
 * growth depending on the call. The search, substring, erase and replace tables show how the start
 * position and the flags combine, and what comes back past the end or when nothing is found. The
 * last tests cover edits whose source bytes lie in the string itself, and copies made on two
 * threads.
 */
#include "foundation/str.h"

#include <gtest/gtest.h>

#include "support/printers.h"

#include <cwchar>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(StrTest, EmptyForms) {
    // A default-built str has no buffer at all (capacity 0), yet it reads as empty text, and
    // GetAt(0) and the number conversions still answer.
    str none;
    EXPECT_EQ(none.Length(), 0u);
    EXPECT_STREQ(none.c_str(), "");
    EXPECT_EQ(none, str(""));
    EXPECT_EQ(none.Capacity(), 0);
    EXPECT_EQ(none.GetAt(0), '\0');
    EXPECT_EQ(none.ToInt(), 0);
    EXPECT_EQ(none.ToFloat(), 0.0f);

    // A null pointer is not treated like the default form: it gets a buffer of the 16-byte floor.
    str fromNull(static_cast<const char*>(nullptr));
    EXPECT_EQ(fromNull.Length(), 0u);
    EXPECT_EQ(fromNull.Capacity(), 16);
}

TEST(StrTest, CapacityRules) {
    // From a plain C string the buffer is exact, length plus the terminator: "abc" gives 4 and ""
    // gives 1.
    EXPECT_EQ(str("abc").Capacity(), 4);
    EXPECT_EQ(str("").Capacity(), 1);
    // A pointer-and-length source, a concatenation and a character append all start from 16. They
    // only go past it by what the text needs: 20 + 2 + 1 gives 23.
    EXPECT_EQ(str("abcdefgh", 3).Capacity(), 16);
    EXPECT_EQ(str("abcdefgh", 3), str("abc"));
    std::string twenty(20, 'x');
    EXPECT_EQ(str(twenty.c_str(), 20).Capacity(), 21);
    EXPECT_EQ((str("ab") + str("cd")).Capacity(), 16);
    EXPECT_EQ((str(twenty.c_str()) + str("cd")).Capacity(), 23);
    EXPECT_EQ((str("ab") + 'c').Capacity(), 16);

    str grown("abc");
    grown += str("defghijklmnopqrstu");  // 21 bytes with the terminator: exact growth
    EXPECT_EQ(grown.Capacity(), 22);
    // Reserve can shrink the buffer, to no less than 16 bytes. The 21 characters are then cut to
    // the 15 that fit beside a terminator.
    grown.Reserve(4);  // never below 16, text kept
    EXPECT_EQ(grown.Capacity(), 16);
    EXPECT_EQ(grown, str("abcdefghijklmno"));
}

TEST(StrTest, BufferWithEmbeddedNulEndsAtIt) {
    // The given length of 5 only sets the copy; the text ends at the first NUL. The buffer still
    // takes the 16-byte floor rather than 6.
    str s("ab\0cd", 5);
    EXPECT_EQ(s.Length(), 2u);
    EXPECT_EQ(s.Capacity(), 16);
}

TEST(StrTest, CopiesShareUntilWritten) {
    str a("hello");
    str b = a;
    EXPECT_EQ(a.UseCount(), 2);
    // Both holders point at the very same bytes, not at equal copies.
    EXPECT_EQ(a.c_str(), b.c_str());

    b += str(" world");
    EXPECT_EQ(a, str("hello"));
    EXPECT_EQ(b, str("hello world"));
    EXPECT_EQ(a.UseCount(), 1);

    // Each of these edits (ToLower, WriteAt, Erase, Replace, append) must detach its own holder
    // first, so a keeps "hello" through all five.
    str c = a, d = a, e = a, f = a, g = a;
    c.ToLower();
    d.WriteAt(0, "J", 1, false);
    e.Erase(1);
    f.Replace("l", "L", str::kAllOccurrences);
    g += 'x';
    EXPECT_EQ(a, str("hello"));
    EXPECT_EQ(d, str("Jello"));
    EXPECT_EQ(e, str("h"));
    EXPECT_EQ(f, str("heLLo"));
    EXPECT_EQ(g, str("hellox"));
}

// An in-place edit takes a private copy (capacity length + 1) before it looks at its arguments,
// so even an edit that changes nothing leaves the other holders alone.
TEST(StrTest, EditsThatChangeNothingStillUnshare) {
    struct Case {
        const char* what;
        void (*edit)(str&);
    };
    const Case cases[] = {
        {"Erase past the end", [](str& s) { s.Erase(9); }},
        {"Erase at the end", [](str& s) { s.Erase(5, 2); }},
        {"Replace without a match", [](str& s) { s.Replace("xyz", "q"); }},
        {"ToLower of lower case", [](str& s) { s.ToLower(); }},
    };
    for (const Case& c : cases) {
        str a(std::string(20, 'a').c_str());
        // Erase never shrinks the buffer, so a keeps its 21 bytes while holding 5 characters.
        a.Erase(5);  // capacity 21, text "aaaaa"
        str b = a;
        c.edit(b);
        EXPECT_EQ(a.UseCount(), 1) << c.what;
        EXPECT_EQ(b.UseCount(), 1) << c.what;
        // The private copy is sized to the text, 5 + 1, not to the 21-byte buffer it came from.
        EXPECT_EQ(b.Capacity(), 6) << c.what;
        EXPECT_EQ(a.Capacity(), 21) << c.what;
        EXPECT_EQ(b, str("aaaaa")) << c.what;
    }
}

TEST(StrTest, AssignmentReleasesAndShares) {
    str a("one");
    str b("two");
    b = a;
    EXPECT_EQ(a.UseCount(), 2);
    const str& same = b;
    b = same;  // self-assignment does nothing
    EXPECT_EQ(a.UseCount(), 2);
    // Assigning plain text drops b's share of a's buffer, so a's count falls back to 1.
    b = "three";
    EXPECT_EQ(a.UseCount(), 1);
    EXPECT_EQ(b, str("three"));
    // Assign with a count takes only that many bytes of the source.
    b.Assign("abcdef", 2);
    EXPECT_EQ(b, str("ab"));
}

TEST(StrTest, CompareIsUnsignedAndTreatsNullAsEmpty) {
    // A null str compares as "", so it is below any nonempty text and equal to "".
    EXPECT_EQ(str().Compare(str("a")), -1);
    EXPECT_EQ(str("a").Compare(str()), 1);
    EXPECT_EQ(str().Compare(str("")), 0);
    // Bytes compare as unsigned, so 0xE9 ranks above 'z'. Compare answers exactly -1, 0 or 1.
    EXPECT_EQ(str("\xE9").Compare(str("z")), 1);
    EXPECT_EQ(str("abc").Compare(str("abd")), -1);
    // When one text is a prefix of the other, the longer one is greater.
    EXPECT_EQ(str("abcd").Compare(str("abc")), 1);
    EXPECT_TRUE(str("a") < str("b"));
    EXPECT_FALSE(str("b") < str("a"));
}

// Against a plain text, equality answers as against a str of it.
TEST(StrTest, EqualityWithAPlainTextAnswersAsWithAStrOfIt) {
    const struct {
        str text;
        const char* plain;
    } rows[] = {
        {str(), ""},     {str(), nullptr}, {str(""), nullptr}, {str("a"), nullptr},
        {str(), "a"},    {str("abc"), "abc"}, {str("abc"), "abd"}, {str("ab"), "abc"},
        {str("abc"), "ab"}, {str("\xE9"), "\xE9"}, {str("\xE9"), "e"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.text.c_str()) + " / " + (row.plain ? row.plain : "(null)"));
        // The expected answer comes from Compare against a str built from the same pointer. A null
        // plain text therefore has to answer as "" would.
        const bool same = row.text.Compare(str(row.plain)) == 0;
        EXPECT_EQ(row.text == row.plain, same);
        EXPECT_EQ(row.text != row.plain, !same);
        EXPECT_EQ(row.text.Equals(row.plain), same);
    }
    EXPECT_TRUE(str("Lion") == "Lion");
    EXPECT_TRUE(str("Lion") != "Lio");
}

TEST(StrTest, Conversions) {
    // ToInt reads the leading number and stops at the first non-digit.
    EXPECT_EQ(str("42abc").ToInt(), 42);
    EXPECT_EQ(str("-7").ToInt(), -7);
    EXPECT_FLOAT_EQ(str("2.5").ToFloat(), 2.5f);
    EXPECT_EQ(str("abc").GetAt(2), 'c');
    // Reading at index == length gives the terminator, not an error.
    EXPECT_EQ(str("abc").GetAt(3), '\0');
}

// One row shape serves both search tables. start is where the search begins, flags combine
// kBackward and kIgnoreCase, and npos means no match.
struct SearchCase {
    const char* text;
    const char* needle;
    unsigned int flags;
    unsigned int start;
    unsigned int expected;
};

TEST(StrTest, FindCharTable) {
    const SearchCase cases[] = {
        {"banana", "a", 0, 0, 1},
        {"banana", "a", str::kBackward, 0, 5},
        {"banana", "a", str::kBackward, 1, 3},
        {"banana", "A", str::kIgnoreCase, 0, 1},
        {"banana", "A", 0, 0, str::npos},
        {"banana", "n", 0, 3, 4},
        {"banana", "b", str::kBackward, 5, 0},
        {"banana", "a", 0, 6, str::npos},
        {"banana", "a", str::kBackward, 6, str::npos},
        {"banana", "a", str::kBackward, 99, str::npos},
        {"", "a", 0, 0, str::npos},
        {"banana", "x", str::kAllOccurrences, 0, str::npos},
    };
    for (const SearchCase& c : cases) {
        EXPECT_EQ(str(c.text).FindChar(c.needle[0], c.flags, c.start), c.expected)
            << c.text << " " << c.needle << " flags " << c.flags << " start " << c.start;
    }
    EXPECT_EQ(str().FindChar('a'), str::npos);
}

TEST(StrTest, FindTable) {
    const SearchCase cases[] = {
        {"banana", "ana", 0, 0, 1},
        {"banana", "ana", 0, 2, 3},
        {"banana", "ana", str::kBackward, 0, 3},
        {"banana", "ana", str::kBackward, 1, 1},
        {"banana", "ana", str::kBackward, 3, str::npos},
        {"banana", "ANA", str::kIgnoreCase, 0, 1},
        {"banana", "ANA", str::kIgnoreCase | str::kBackward, 0, 3},
        {"banana", "nab", 0, 0, str::npos},
        {"banana", "banana", 0, 0, 0},
        {"banana", "banana!", 0, 0, str::npos},  // needle longer than the text
        {"banana", "ana", 0, 4, str::npos},      // start beyond length - n
        {"banana", "ana", str::kBackward, 4, str::npos},
        {"banana", "a", 0, 6, str::npos},
        {"banana", "", 0, 2, 2},  // an empty needle matches at the start
        {"banana", "", str::kBackward, 0, 6},
        {"", "", 0, 0, str::npos},
    };
    for (const SearchCase& c : cases) {
        EXPECT_EQ(str(c.text).Find(c.needle, c.flags, c.start), c.expected)
            << c.text << " " << c.needle << " flags " << c.flags << " start " << c.start;
    }
}

TEST(StrTest, FindFirstOf) {
    // With no match FindFirstOf returns the length (3), not npos; a start past the end gives the
    // length too. A null str gives 0.
    EXPECT_EQ(str("abc").FindFirstOf("xyz"), 3u);
    EXPECT_EQ(str("abc").FindFirstOf("cb"), 1u);
    EXPECT_EQ(str("abc").FindFirstOf("a", 1), 3u);
    EXPECT_EQ(str("abc").FindFirstOf("a", 7), 3u);
    EXPECT_EQ(str().FindFirstOf("a"), 0u);
}

TEST(StrTest, SubstringTable) {
    struct Case {
        unsigned int start, count;
        const char* expected;
    } cases[] = {
        {2, str::npos, "cdef"}, {6, 2, ""},       {4, 10, "ef"},         {0, 0, ""},
        {1, 2, "bc"},           {0, 6, "abcdef"}, {5, 0xFFFFFFFFu, "f"},
    };
    for (const Case& c : cases) {
        str result = str("abcdef").Substring(c.start, c.count);
        EXPECT_EQ(result, str(c.expected)) << c.start << "," << c.count;
        // Every Substring result has a buffer of at least the floor, even an empty one.
        EXPECT_GE(result.Capacity(), 16);  // even the empty result has a representation
    }
    EXPECT_EQ(str().Substring(0), str());
}

TEST(StrTest, EraseTable) {
    struct Case {
        unsigned int position, count;
        const char* expected;
    } cases[] = {
        {2, str::npos, "ab"}, {1, 2, "adef"},   {0, 6, ""},      {4, 2, "abcd"},
        {6, 1, "abcdef"},     {9, 1, "abcdef"}, {3, 100, "abc"}, {2, 0xFFFFFFF0u, "ab"},
    };
    for (const Case& c : cases) {
        str s("abcdef");
        s.Erase(c.position, c.count);
        EXPECT_EQ(s, str(c.expected)) << c.position << "," << c.count;
    }
    str none;
    none.Erase(0);
    EXPECT_EQ(none.Length(), 0u);
}

TEST(StrTest, ReplaceTable) {
    struct Case {
        const char* text;
        const char* find;
        const char* with;
        unsigned int flags, start;
        const char* expected;
    } cases[] = {
        {"a\\b\\c", "\\", "/", str::kAllOccurrences, 0, "a/b/c"},
        {"a\\b\\c", "\\", "/", 0, 0, "a/b\\c"},
        {"aaa", "a", "bb", str::kAllOccurrences, 0, "bbbbbb"},
        {"aaa", "a", "bb", 0, 1, "abba"},
        {"hello world", "world", "", 0, 0, "hello "},
        {"abcabc", "bc", "X", str::kAllOccurrences, 0, "aXaX"},
        {"abc", "x", "y", str::kAllOccurrences, 0, "abc"},
        {"ABab", "ab", "-", str::kIgnoreCase | str::kAllOccurrences, 0, "--"},
        // An empty search text matches at the start position, once.
        {"abc", "", "X", 0, 1, "aXbc"},
        {"abc", "", "X", str::kAllOccurrences, 0, "Xabc"},
    };
    for (const Case& c : cases) {
        str s(c.text);
        // An empty search text inserts the replacement once at start, even with kAllOccurrences.
        s.Replace(c.find, c.with, c.flags, c.start);
        EXPECT_EQ(s, str(c.expected)) << c.text << " " << c.find << " -> " << c.with;
    }
}

TEST(StrTest, ReplaceGrowsExactlyAndAcceptsItself) {
    str s("abcdefghijklmno");  // capacity 16, length 15
    // One extra character on a full 16-byte buffer grows it by exactly one, to 17, not by
    // doubling.
    s.Replace("a", "XY");
    EXPECT_EQ(s, str("XYbcdefghijklmno"));
    EXPECT_EQ(s.Capacity(), 17);

    str t("ab");
    // The search and the replacement may be the string itself, or built from it.
    t.Replace(t, t + t);
    EXPECT_EQ(t, str("abab"));
}

TEST(StrTest, AppendAndConcatenate) {
    str s;
    s += str("ab");
    s += 'c';
    s.Append("defgh", 2);
    EXPECT_EQ(s, str("abcde"));
    // Appending a string to itself doubles it.
    s += s;
    EXPECT_EQ(s, str("abcdeabcde"));
    EXPECT_EQ(str("x") + str("y") + 'z', str("xyz"));
    EXPECT_EQ(str() + str(), str());

    str empty;
    empty += str();
    // Appending an empty string to a bufferless str still gives it the 16-byte floor.
    EXPECT_EQ(empty.Capacity(), 16);  // an append always leaves a representation
}

TEST(StrTest, WriteAt) {
    str s;
    // WriteAt returns the position just after the written bytes. Passing true ends the text there.
    int next = s.WriteAt(0, "abc", 3, true);
    EXPECT_EQ(next, 3);
    EXPECT_EQ(s, str("abc"));
    EXPECT_EQ(s.Capacity(), 16);

    next = s.WriteAt(-1, "def", 3, true);  // -1 appends
    EXPECT_EQ(next, 6);
    EXPECT_EQ(s, str("abcdef"));

    // Passing false leaves the terminator where it was, so the rest of the old text still follows
    // the overwrite.
    s.WriteAt(1, "XY", 2, false);  // inside the text, no terminator: the rest stays
    EXPECT_EQ(s, str("aXYdef"));

    // Growth doubles from the current capacity until the write fits.
    std::string chunk(20, 'z');
    // Writing 20 at 6 needs 27 bytes, so 16 doubles once to 32. The next write needs 47 bytes, so
    // 32 doubles to 64.
    s.WriteAt(-1, chunk.data(), 20, true);
    EXPECT_EQ(s.Length(), 26u);
    EXPECT_EQ(s.Capacity(), 32);
    s.WriteAt(-1, chunk.data(), 20, true);
    EXPECT_EQ(s.Capacity(), 64);

    // Past the end: the gap reads as zero bytes, and the text ends after the write.
    str t("ab");
    t.Reserve(16);
    // Writing at 5 in "ab" leaves zero bytes at 2 to 4, and the first of them ends the text for
    // Length.
    t.WriteAt(5, "Q", 1, false);
    EXPECT_EQ(t.Length(), 2u);  // the zero gap ends the text
    EXPECT_EQ(t.c_str()[5], 'Q');
    EXPECT_EQ(t.c_str()[6], '\0');
    EXPECT_EQ(t.c_str()[3], '\0');

    str shared("abc");
    str other = shared;
    // A WriteAt on a shared buffer detaches first, so other keeps "abc".
    shared.WriteAt(0, "x", 1, false);
    EXPECT_EQ(other, str("abc"));
    EXPECT_EQ(shared, str("xbc"));
}

TEST(StrTest, ToLowerIsAsciiOnly) {
    // Only A to Z are lowered; the byte 0xC9 passes through unchanged.
    str s("AbC\xC9Z09");
    s.ToLower();
    EXPECT_EQ(s, str("abc\xC9z09"));
}

TEST(StrTest, FormatStackAndHeapPaths) {
    EXPECT_EQ(str::Format("%d-%s", 42, "x"), str("42-x"));
    // The sizes sit just below, at, and above 4096 characters. Each result still matches the input
    // byte for byte.
    for (size_t size : {size_t(4095), size_t(4096), size_t(5000)}) {
        std::string big(size, 'q');
        str formatted = str::Format("%s", big.c_str());
        EXPECT_EQ(formatted.Length(), size);
        EXPECT_EQ(std::string(formatted.c_str()), big);
        // Both paths end with an exact-size buffer.
        EXPECT_EQ(formatted.Capacity(), static_cast<int>(size) + 1);
    }
    str s;
    // The width 5 pads with zeros, and 3.25 rounds to 3.2 under printf's rounding of the exact
    // binary value.
    s.Printf("%05.1f|%x", 3.25, 255u);
    EXPECT_EQ(s, str("003.2|ff"));
}

TEST(StrTest, FormatEncodingErrorGivesEmpty) {
    // A wide character the C locale cannot represent makes vsnprintf fail.
    str s = str::Format("%lc", static_cast<wint_t>(0x263A));
    EXPECT_EQ(s.Length(), 0u);
}

TEST(StrTest, FromCodePoint) {
    // A code point becomes its UTF-8 bytes: U+20AC becomes three.
    EXPECT_EQ(str::FromCodePoint(0x20AC), str("\xE2\x82\xAC"));
    EXPECT_EQ(str::FromCodePoint('A'), str("A"));
    // U+FEFF yields the bufferless empty form (capacity 0), and anything past U+10FFFF yields
    // empty text.
    EXPECT_EQ(str::FromCodePoint(0xFEFF).Capacity(), 0);
    EXPECT_EQ(str::FromCodePoint(0x110000).Length(), 0u);
}

TEST(StrTest, WritesAndAppendsOfItsOwnBytes) {
    // The source pointer lies inside s's own buffer, which is full at 15 of 16 bytes. The append
    // must read those bytes correctly even though growth moves the text.
    str s("abcdefghijklmno");  // full: the next growth moves the text
    s.Append(s.c_str() + 1, 3);
    EXPECT_EQ(s, str("abcdefghijklmnobcd"));
    str t("abcdefghijklmno");
    t.WriteAt(-1, t.c_str(), 4, true);
    EXPECT_EQ(t, str("abcdefghijklmnoabcd"));
    str u("xy");
    u += u;
    // Appending a NUL character does not extend the text.
    u += '\0';  // appending NUL leaves the text as it is
    EXPECT_EQ(u, str("xyxy"));
}

// Copies of one text are made and released on two threads at once; run under the tsan preset.
TEST(StrTest, CopiesCrossThreads) {
    str shared("shared text");
    // Each thread keeps at most 8 copies and drops the oldest, so increments and decrements of the
    // shared count keep interleaving across threads.
    auto work = [&shared] {
        std::vector<str> copies;
        for (int i = 0; i < 2000; ++i) {
            copies.push_back(shared);
            if (copies.size() > 8) copies.erase(copies.begin());
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    // Once both threads are done every copy has been released, so only shared holds the buffer.
    EXPECT_EQ(shared.UseCount(), 1);
    EXPECT_EQ(shared, str("shared text"));
}

}  // namespace
