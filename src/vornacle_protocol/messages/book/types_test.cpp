/*
 * Checks the book records' wire form by building the expected bytes by hand and comparing them
 * with what the codec writes and reads back. The page tests turn on the text_included word, which
 * decides whether a text string follows. The book test turns on the list's length being written as
 * the page count, whatever num_pages holds. The remaining tests cover failed reads: a huge page
 * count and a request one byte short.
 */
#include "vornacle_protocol/messages/book/types.hpp"

#include <gtest/gtest.h>

namespace vornacle_protocol {
namespace {

// A page without text: author 7, names "ab" and "", flags 0, the two truth words.
Bytes page_words(std::uint32_t text_included) {
    Bytes out;
    Writer w(out);
    w.scalar<std::uint32_t>(7);
    write_string16(w, "ab");
    write_string16(w, "");
    w.scalar<std::uint32_t>(0);
    // The caller picks the text_included word, so one helper builds both page layouts, including
    // the non-1 value 2 used below.
    w.scalar(text_included);
    w.scalar<std::uint32_t>(0);
    return out;
}

TEST(ProtocolBook, PageTextFollowsOnlyWhenIncluded) {
    const Bytes without = page_words(0);
    // Twenty-four bytes: the id, the two strings at four bytes each, and three words; no text
    // string follows a zero text_included word.
    ASSERT_EQ(without.size(), 4u + 4 + 4 + 12);
    Reader r(without);
    auto page = r.read<BookPageData>();
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->text_included);
    EXPECT_EQ(page->page_text, std::nullopt);
    EXPECT_EQ(r.remaining(), 0u);

    // 2 reads as true and wants the text: without it the page fails, with it the text is read.
    Bytes with = page_words(2);
    Reader short_reader(with);
    // These bytes end where the text string should begin, so the whole page read fails.
    EXPECT_EQ(short_reader.read<BookPageData>(), std::nullopt);
    // Appends the text to the same buffer, which completes the page for the next reader.
    Writer w(with);
    write_string16(w, "hello");
    Reader full(with);
    page = full.read<BookPageData>();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->text_included);
    EXPECT_EQ(page->page_text, "hello");
    // Written back, the truth word is 1.
    Bytes expected = page_words(1);
    Writer e(expected);
    write_string16(e, "hello");
    EXPECT_EQ(to_bytes(*page), expected);
}

BookPageData page_of(std::uint32_t author, std::string name, std::optional<std::string> text) {
    BookPageData page;
    page.author_id = author;
    page.author_name = std::move(name);
    page.text_included = text.has_value();
    page.page_text = std::move(text);
    return page;
}

TEST(ProtocolBook, PageTextWrittenExactlyWhenIncluded) {
    BookPageData page = page_of(7, "ab", std::nullopt);
    page.text_included = true;
    Bytes expected = page_words(1);
    expected.insert(expected.end(), {0, 0, 0, 0});  // absent text: the empty string
    EXPECT_EQ(to_bytes(page), expected);

    // With text_included off, the stored text is not written, giving the same bytes as a page that
    // never had text.
    page.text_included = false;
    page.page_text = "dropped";
    EXPECT_EQ(to_bytes(page), page_words(0));
}

TEST(ProtocolBook, BookResponseKeepsItsOwnPageFigure) {
    // num_pages is 5 against two actual pages, and the round trip below must keep both figures
    // unchanged.
    const BookDataResponseEventData book{Guid{0x7000AB01}, 10, 5, 1000,
                                         {page_of(1, "a", std::nullopt), page_of(2, "", "x")},
                                         "to you", 9, "me"};
    const Bytes bytes = to_bytes(book);
    // Offset 16 comes after the guid and the three u32 limits.
    EXPECT_EQ(bytes[16], 2);  // the page count on the wire is the list's length
    Reader r(bytes);
    EXPECT_EQ(r.read<BookDataResponseEventData>(), book);
    EXPECT_EQ(r.remaining(), 0u);

    // No pages: the inscription follows the count directly.
    BookDataResponseEventData empty;
    empty.inscription = "i";
    const Bytes no_pages = to_bytes(empty);
    EXPECT_EQ(Bytes(no_pages.begin() + 16, no_pages.begin() + 23), (Bytes{0, 0, 0, 0, 1, 0, 'i'}));
}

TEST(ProtocolBook, HugePageCountFailsWithoutReserving) {
    BookDataResponseEventData book;
    book.pages.resize(1);
    Bytes bytes = to_bytes(book);
    // Overwrites the count at offset 16 with 0xFFFFFFFF, far more pages than the remaining bytes
    // can hold.
    for (int i = 16; i < 20; ++i) bytes[i] = 0xFF;
    Reader r(bytes);
    EXPECT_EQ(r.read<BookDataResponseEventData>(), std::nullopt);
    // A failed read leaves the cursor where it started.
    EXPECT_EQ(r.cursor(), 0u);
}

TEST(ProtocolBook, PageResponseAndRequest) {
    const BookPageDataResponseEventData response{Guid{3}, -1, page_of(0, "", "t")};
    const Bytes bytes = to_bytes(response);
    // Guid 3 in little-endian order, then page index -1 as four 0xFF bytes.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), (Bytes{3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    Reader r(bytes);
    EXPECT_EQ(r.read<BookPageDataResponseEventData>(), response);

    const BookPageDataActionData request{Guid{0x11223344}, 2};
    EXPECT_EQ(to_bytes(request), (Bytes{0x44, 0x33, 0x22, 0x11, 2, 0, 0, 0}));
    // Seven bytes is one short of the guid and page index, so the request cannot be read.
    const Bytes seven(7, 0);
    Reader s(seven);
    EXPECT_EQ(s.read<BookPageDataActionData>(), std::nullopt);
}

}  // namespace
}  // namespace vornacle_protocol
