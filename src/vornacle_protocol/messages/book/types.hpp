// Book records: one page of a book or inscribed item, the answer to a book, the answer
// to one page, and the client's request for a page. Event 0xB4 carries
// BookDataResponseEventData, event 0xB8 BookPageDataResponseEventData, action 0xAE
// BookPageDataActionData. Strings are string16, truth values u32.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vornacle_common/describe.hpp"
#include "vornacle_protocol/codec.hpp"
#include "vornacle_protocol/fields.hpp"

namespace vornacle_protocol {

// The text follows only when `text_included`; written as "" when included but absent,
// dropped when present but not included.
struct BookPageData {
    std::uint32_t author_id = 0;
    std::string author_name;
    std::string author_account;
    std::uint32_t flags = 0;
    bool text_included = false;
    bool ignore_author = false;
    std::optional<std::string> page_text;

    // Fewest bytes a page can take: two words, two empty strings, three words.
    static constexpr std::size_t kMinWireSize = 4 + 2 + 2 + 4 + 4 + 4;

    template <class Io, class Self>
    static bool fields(Io& io, Self& d) {
        return io(wire::u32, d.author_id) && io(wire::string16, d.author_name) &&
               io(wire::string16, d.author_account) && io(wire::u32, d.flags) && io(wire::u32, d.text_included) &&
               io(wire::u32, d.ignore_author) && io(wire::string16, d.text_included, d.page_text);
    }
    VORNACLE_FIELD_RECORD(BookPageData)
};
VORNACLE_DESCRIBE(BookPageData, author_id, author_name, author_account, flags, text_included, ignore_author,
                  page_text)

// The page count on the wire is the length of `pages`; `num_pages` is the server's
// own figure and need not agree with it.
struct BookDataResponseEventData {
    Guid object_guid;
    std::uint32_t max_num_pages = 0;
    std::uint32_t num_pages = 0;
    std::uint32_t max_num_chars_per_page = 0;
    std::vector<BookPageData> pages;
    std::string inscription;
    std::uint32_t author_id = 0;
    std::string author_name;

    template <class Io, class Self>
    static bool fields(Io& io, Self& d) {
        return io(wire::u32, d.object_guid) && io(wire::u32, d.max_num_pages) && io(wire::u32, d.num_pages) &&
               io(wire::u32, d.max_num_chars_per_page) && io(wire::list32<BookPageData::kMinWireSize>, d.pages) &&
               io(wire::string16, d.inscription) && io(wire::u32, d.author_id) && io(wire::string16, d.author_name);
    }
    VORNACLE_FIELD_RECORD(BookDataResponseEventData)
};
VORNACLE_DESCRIBE(BookDataResponseEventData, object_guid, max_num_pages, num_pages, max_num_chars_per_page, pages,
                  inscription, author_id, author_name)

struct BookPageDataResponseEventData {
    Guid object_guid;
    std::int32_t page_index = 0;
    BookPageData page;

    template <class Io, class Self>
    static bool fields(Io& io, Self& d) {
        return io(wire::u32, d.object_guid) && io(wire::i32, d.page_index) && io(wire::whole, d.page);
    }
    VORNACLE_FIELD_RECORD(BookPageDataResponseEventData)
};
VORNACLE_DESCRIBE(BookPageDataResponseEventData, object_guid, page_index, page)

struct BookPageDataActionData {
    Guid guid;
    std::int32_t page_index = 0;

    template <class Io, class Self>
    static bool fields(Io& io, Self& d) {
        return io(wire::u32, d.guid) && io(wire::i32, d.page_index);
    }
    VORNACLE_FIELD_RECORD(BookPageDataActionData)
};
VORNACLE_DESCRIBE(BookPageDataActionData, guid, page_index)

}  // namespace vornacle_protocol
