/*
 * Checks BookData against hand-built protocol responses, comparing pages as (index, text) pairs.
 */
#include "vornacle_world/book.hpp"

#include <gtest/gtest.h>

namespace vornacle_world {
namespace {

// Builds a page with its text included; only the text and the author flag vary between calls.
vornacle_protocol::BookPageData page(std::string text, bool ignore_author = false) {
    vornacle_protocol::BookPageData p;
    p.author_id = 0x50000001;
    p.author_name = "Scribe";
    p.text_included = true;
    p.ignore_author = ignore_author;
    p.page_text = std::move(text);
    return p;
}

std::vector<std::pair<std::int32_t, std::string>> contents(const BookData& book) {
    std::vector<std::pair<std::int32_t, std::string>> out;
    for (const BookPage& p : book.pages) out.emplace_back(p.index, p.page_text.value_or("<none>"));
    return out;
}

TEST(WorldBook, ResponseNumbersPagesByPositionAndTakesTheFirstPagesAuthorFlag) {
    vornacle_protocol::BookDataResponseEventData r;
    r.max_num_pages = 10;
    r.num_pages = 7;  // the server's own figure, kept as sent
    r.max_num_chars_per_page = 1000;
    r.pages = {page("one", true), page("two")};
    r.inscription = "For the library";
    r.author_id = 42;
    r.author_name = "Scribe";
    const BookData book = BookData::from_response(r);
    EXPECT_EQ(contents(book), (std::vector<std::pair<std::int32_t, std::string>>{{0, "one"}, {1, "two"}}));
    EXPECT_EQ(book.num_pages, 7u);
    EXPECT_EQ(book.author_id, 42u);
    // Only the first page's flag counts; the second page's false is ignored.
    EXPECT_EQ(book.ignore_author, true);

    // With no pages there is no first page to take the flag from, so the flag stays none.
    r.pages.clear();
    EXPECT_EQ(BookData::from_response(r).ignore_author, std::nullopt);
}

TEST(WorldBook, PageResponsesReplaceByIndexKeepOrderAndIgnoreNegativeIndices) {
    BookData book;
    // Index 3 arrives twice, so the later text replaces the earlier one. The -1 page is dropped.
    // Page 2 lands between 1 and 3, giving pages 1, 2, 3.
    for (auto [index, text] : std::vector<std::pair<std::int32_t, const char*>>{
             {3, "three"}, {1, "one"}, {3, "three again"}, {-1, "bad"}, {2, "two"}}) {
        book.apply_page_response({vornacle_common::Guid{0x7000000A}, index, page(text)});
    }
    EXPECT_EQ(contents(book),
              (std::vector<std::pair<std::int32_t, std::string>>{{1, "one"}, {2, "two"}, {3, "three again"}}));
    EXPECT_EQ(BookPage::from_protocol(-5, page("x")), std::nullopt);
}

}  // namespace
}  // namespace vornacle_world
