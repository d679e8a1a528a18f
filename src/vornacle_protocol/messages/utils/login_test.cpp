/*
 * Checks the login payload byte for byte. Across several accounts and passwords it also checks the
 * length word, the account length and the password's two length fields.
 */
#include "vornacle_protocol/messages/utils/login.hpp"

#include <string>

#include <gtest/gtest.h>

namespace vornacle_protocol {
namespace {

TEST(ProtocolLogin, PayloadLayout) {
    // Each string16 is a u16 length and its bytes, padded to 4. Version 1802 takes 2 + 4 = 6
    // bytes, padded to 8.
    const Bytes payload = build_login_payload("abc", "pw", 0x01020304, "1802");
    EXPECT_EQ(payload, (Bytes{
                           4, 0, '1', '8', '0', '2', 0, 0,  // version, padded to 8
                           32, 0, 0, 0,                     // bytes after this word
                           2, 0, 0, 0,                      //
                           1, 0, 0, 0,                      //
                           4, 3, 2, 1,                      // packet sequence
                           3, 0, 'a', 'b', 'c', 0, 0, 0,    // account
                           0, 0, 0, 0,                      // empty string
                           3, 0, 0, 0, 2, 'p', 'w', 0,      // password: n + 1, n, bytes, padding
                       }));
}

TEST(ProtocolLogin, PasswordLengthByteKeepsLowBitsAndRestLengthCountsEncodedBytes) {
    struct Case {
        std::string account;
        std::string password;
        std::size_t account_bytes;  // as encoded, before padding
    };
    // account_bytes is the length the payload records for the account, which is not always its
    // size as given: 9 for the third case, 4 for the fourth.
    const Case cases[] = {
        {"abc", "", 3},
        {"abc", std::string(300, 'x'), 3},
        {"\u3042b", "pw", 9},  // "&#12354;b"
        {"caf\u00E9", "p\u00E9", 4},  // é is one byte in the account, two as given in the password
    };
    for (const Case& c : cases) {
        const Bytes payload = build_login_payload(c.account, c.password, 1, "1802");
        Reader r(payload);
        ASSERT_TRUE(read_string16(r));
        const std::uint32_t rest = *r.scalar<std::uint32_t>();
        // The length word counts all but the first 12 bytes: the 8-byte version and the word
        // itself.
        EXPECT_EQ(rest, payload.size() - 12);
        // The account starts at 24, after the version, the length word and three u32 words.
        r.set_cursor(24);
        EXPECT_EQ(*r.scalar<std::uint16_t>(), c.account_bytes);

        // The account's 2-byte length and its bytes round up to a multiple of 4. The empty string
        // after it takes 4 more.
        const std::size_t account_end = 24 + (2 + c.account_bytes + 3) / 4 * 4;
        r.set_cursor(account_end + 4);
        EXPECT_EQ(r.scalar<std::uint32_t>(), c.password.size() + 1);
        // The one-byte length keeps only the low 8 bits, so 300 becomes 44, while the u32 before
        // it holds 301.
        EXPECT_EQ(r.scalar<std::uint8_t>(), c.password.size() & 0xFF);
        auto bytes = r.bytes(c.password.size());
        ASSERT_TRUE(bytes);
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), c.password);
        EXPECT_EQ(payload.size() % 4, 0u);
        // Only padding may follow the password.
        EXPECT_LT(payload.size() - r.cursor(), 4u);
    }
}

}  // namespace
}  // namespace vornacle_protocol
