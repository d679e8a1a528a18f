// The contents of a book being read, as the server's book responses describe it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vornacle_common/describe.hpp"
#include "vornacle_protocol/messages/book/types.hpp"

namespace vornacle_world {

struct BookPage {
    std::string author_name;
    std::string author_account;
    std::optional<std::string> page_text;
    std::int32_t index = 0;
    std::uint32_t author_id = 0;
    std::uint32_t flags = 0;
    bool text_included = false;
    bool ignore_author = false;

    // None for a negative index.
    static std::optional<BookPage> from_protocol(std::int32_t index, const vornacle_protocol::BookPageData& page);

    friend bool operator==(const BookPage&, const BookPage&) = default;
};
VORNACLE_DESCRIBE(BookPage, author_name, author_account, page_text, index, author_id, flags, text_included,
                  ignore_author)

struct BookData {
    std::vector<BookPage> pages;  // ascending index
    std::string inscription;
    std::string author_name;
    // All present once a book data response has arrived.
    std::optional<std::uint32_t> max_num_pages;
    std::optional<std::uint32_t> num_pages;
    std::optional<std::uint32_t> max_num_chars_per_page;
    std::optional<std::uint32_t> author_id;
    // The first page's flag; none while the book has no pages.
    std::optional<bool> ignore_author;

    // The pages numbered by their position in the response.
    static BookData from_response(const vornacle_protocol::BookDataResponseEventData& response);
    // Replaces the page of the response's index, or adds it in index order; a negative
    // index is ignored.
    void apply_page_response(const vornacle_protocol::BookPageDataResponseEventData& response);

    friend bool operator==(const BookData&, const BookData&) = default;
};
VORNACLE_DESCRIBE(BookData, pages, inscription, author_name, max_num_pages, num_pages, max_num_chars_per_page,
                  author_id, ignore_author)

}  // namespace vornacle_world
