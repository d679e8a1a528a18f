/*
 * Turns the server's book responses into BookData. A full book response rebuilds the page list,
 * numbering pages by their position. Each later page response merges one page into that list,
 * which is kept sorted by index. BookPage::from_protocol is the shared check that rejects negative
 * indices.
 */
#include "vornacle_world/book.hpp"

#include <algorithm>

namespace vornacle_world {

std::optional<BookPage> BookPage::from_protocol(std::int32_t index, const vornacle_protocol::BookPageData& page) {
    if (index < 0) return std::nullopt;
    return BookPage{page.author_name, page.author_account, page.page_text,     index,
                    page.author_id,   page.flags,          page.text_included, page.ignore_author};
}

BookData BookData::from_response(const vornacle_protocol::BookDataResponseEventData& response) {
    BookData book;
    book.pages.reserve(response.pages.size());
    std::int32_t index = 0;  // a page takes at least 22 bytes, so the count stays far below 2^31
    for (const vornacle_protocol::BookPageData& page : response.pages) {
        // The dereference cannot meet none, because index starts at 0 and only grows.
        book.pages.push_back(*BookPage::from_protocol(index++, page));
    }
    book.inscription = response.inscription;
    book.author_name = response.author_name;
    book.max_num_pages = response.max_num_pages;
    book.num_pages = response.num_pages;
    book.max_num_chars_per_page = response.max_num_chars_per_page;
    book.author_id = response.author_id;
    if (!response.pages.empty()) book.ignore_author = response.pages.front().ignore_author;
    return book;
}

void BookData::apply_page_response(const vornacle_protocol::BookPageDataResponseEventData& response) {
    std::optional<BookPage> page = BookPage::from_protocol(response.page_index, response.page);
    if (!page) return;
    // Binary search for the first page whose index is not below the new one. It relies on pages
    // staying ascending, which both from_response and this insert keep. For example, with pages 1
    // and 3, a new page 2 goes just before 3.
    const auto at = std::lower_bound(pages.begin(), pages.end(), page->index,
                                     [](const BookPage& p, std::int32_t index) { return p.index < index; });
    if (at != pages.end() && at->index == page->index) {
        *at = std::move(*page);
    } else {
        pages.insert(at, std::move(*page));
    }
}

}  // namespace vornacle_world
