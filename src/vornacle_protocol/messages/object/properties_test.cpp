/*
 * Checks the update record's byte layouts: guid only in the public form, value width per kind, the
 * bool word, string padding, cursor restore on a failed read and the fixed-form wrappers.
 */
#include "vornacle_protocol/messages/object/properties.hpp"

#include <gtest/gtest.h>

#include "vornacle_protocol/testing/print.hpp"

namespace vornacle_protocol {
namespace {

template <class Update>
Bytes pack_form(const Update& u, PropertyForm form) {
    Bytes out;
    Writer w(out);
    u.pack(w, form);
    return out;
}

TEST(ProtocolPropertyUpdate, PrivateAndPublicIntForms) {
    const UpdatePropertyInt update{7, Guid{0x50000001}, 25, -1};
    const Bytes private_bytes = pack_form(update, PropertyForm::Private);
    // Sequence 7, key 25 (0x19) and value -1 as 0xFFFFFFFF; the guid 0x50000001 appears only in
    // the public bytes, as 01 00 00 50.
    EXPECT_EQ(private_bytes, (Bytes{0x07, 0x19, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}));
    Reader r(private_bytes);
    auto back = UpdatePropertyInt::unpack(r, PropertyForm::Private);
    ASSERT_TRUE(back);
    // The private form carries no guid, so it reads back as the default.
    EXPECT_EQ(back->guid, Guid{});
    EXPECT_EQ(back->property, 25u);
    EXPECT_EQ(back->value, -1);

    const Bytes public_bytes = pack_form(update, PropertyForm::Public);
    EXPECT_EQ(public_bytes, (Bytes{0x07, 0x01, 0x00, 0x00, 0x50, 0x19, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}));
    Reader p(public_bytes);
    EXPECT_EQ(UpdatePropertyInt::unpack(p, PropertyForm::Public), update);
}

TEST(ProtocolPropertyUpdate, SizesOfEachKind) {
    struct Case {
        const char* kind;
        Bytes private_bytes, public_bytes;
    };
    const Case cases[] = {
        {"int64", pack_form(UpdatePropertyInt64{1, Guid{2}, 3, -5}, PropertyForm::Private),
         pack_form(UpdatePropertyInt64{1, Guid{2}, 3, -5}, PropertyForm::Public)},
        {"float", pack_form(UpdatePropertyFloat{1, Guid{2}, 3, 0.5}, PropertyForm::Private),
         pack_form(UpdatePropertyFloat{1, Guid{2}, 3, 0.5}, PropertyForm::Public)},
        {"bool", pack_form(UpdatePropertyBool{1, Guid{2}, 3, true}, PropertyForm::Private),
         pack_form(UpdatePropertyBool{1, Guid{2}, 3, true}, PropertyForm::Public)},
        {"did", pack_form(UpdatePropertyDataId{1, Guid{2}, 3, 4}, PropertyForm::Private),
         pack_form(UpdatePropertyDataId{1, Guid{2}, 3, 4}, PropertyForm::Public)},
        {"iid", pack_form(UpdatePropertyInstanceId{1, Guid{2}, 3, Guid{4}}, PropertyForm::Private),
         pack_form(UpdatePropertyInstanceId{1, Guid{2}, 3, Guid{4}}, PropertyForm::Public)},
    };
    // Value widths in case order: 8 for int64 and the f64 float, 4 for the u32 kinds; the part
    // before the value is 5 bytes private (u8 and u32) and 9 public.
    const std::size_t widths[] = {8, 8, 4, 4, 4};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].private_bytes.size(), 5 + widths[i]) << cases[i].kind;
        EXPECT_EQ(cases[i].public_bytes.size(), 9 + widths[i]) << cases[i].kind;
    }
}

TEST(ProtocolPropertyUpdate, BoolWordTwoReadsTrueAndWritesOne) {
    // A value word of 2 reads as true and is written back as 1, so bool round trips are not
    // byte-exact.
    const Bytes bytes{0x01, 0x02, 0, 0, 0, 0x02, 0, 0, 0};
    Reader r(bytes);
    auto update = UpdatePropertyBool::unpack(r, PropertyForm::Private);
    ASSERT_TRUE(update);
    EXPECT_TRUE(update->value);
    EXPECT_EQ(pack_form(*update, PropertyForm::Private), (Bytes{0x01, 0x02, 0, 0, 0, 0x01, 0, 0, 0}));
}

TEST(ProtocolPropertyUpdate, StringFormsAlignBeforeTheText) {
    const UpdatePropertyString update{3, Guid{0x50000001}, 1, "Bob"};
    // Public: sequence, key, then the object, padding to 12, then the string16.
    const Bytes public_bytes = pack_form(update, PropertyForm::Public);
    // 9 bytes of sequence, key and guid, 3 of padding to reach 12, then length 3, the text and 3
    // trailing zeros.
    EXPECT_EQ(public_bytes, (Bytes{0x03, 0x01, 0, 0, 0, 0x01, 0, 0, 0x50, 0, 0, 0, 3, 0, 'B', 'o', 'b', 0, 0, 0}));
    Reader p(public_bytes);
    EXPECT_EQ(UpdatePropertyString::unpack(p, PropertyForm::Public), update);

    const Bytes private_bytes = pack_form(update, PropertyForm::Private);
    // Private: 5 bytes, padding to 8, then the same 8-byte string16, 16 in all.
    EXPECT_EQ(private_bytes, (Bytes{0x03, 0x01, 0, 0, 0, 0, 0, 0, 3, 0, 'B', 'o', 'b', 0, 0, 0}));

    // Inside a message the padding counts from the message's first byte (its opcode).
    Bytes message{0xD5, 0x02, 0, 0};
    Writer w(message);
    update.pack(w, PropertyForm::Private);
    EXPECT_EQ(message.size(), 4u + 16);
    Reader m(message);
    m.scalar<std::uint32_t>();
    auto back = UpdatePropertyString::unpack(m, PropertyForm::Private);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->value, "Bob");

    // The length claims 5 characters but only one follows; the read fails and the cursor returns
    // to 0.
    const Bytes short_text{0x03, 0x01, 0, 0, 0, 0, 0, 0, 5, 0, 'B'};
    Reader s(short_text);
    EXPECT_EQ(UpdatePropertyString::unpack(s, PropertyForm::Private), std::nullopt);
    EXPECT_EQ(s.cursor(), 0u);
}

TEST(ProtocolPropertyUpdate, FormWrappersAreWireTypes) {
    PublicForm<UpdatePropertyInt> update;
    update.sequence = 1;
    update.guid = Guid{9};
    update.property = 0xFFFF;  // names no property: still carried
    update.value = 2;
    const Bytes bytes = to_bytes(update);
    EXPECT_EQ(bytes.size(), 13u);
    Reader r(bytes);
    EXPECT_EQ(r.read<PublicForm<UpdatePropertyInt>>(), update);
    Reader p(bytes);
    // Reading public bytes as private is not caught: the guid word 9 is taken as the key, since
    // the form is not in the bytes.
    auto as_private = p.read<PrivateForm<UpdatePropertyInt>>();
    ASSERT_TRUE(as_private);
    EXPECT_EQ(as_private->property, 9u);
    // The wrapper formats under the plain record's name.
    EXPECT_EQ(fmt::format("{}", update), "UpdatePropertyInt { sequence: 1, guid: 0x00000009, property: 65535, value: 2 }");
}

}  // namespace
}  // namespace vornacle_protocol
