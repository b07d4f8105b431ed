// Base64: the copying decoder and the one that decodes in the text's own
// memory (used for large bodies) must agree on every length, across the
// pieces the latter works in, and refuse the same malformed texts.
#include <gtest/gtest.h>

#include <string>

#include "util/base64.hpp"

namespace fenrow {
namespace {

std::string bytesOfLength(std::size_t length) {
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 131 + 7) % 256);
    return bytes;
}

TEST(Base64, DecodingInPlaceGivesTheSameBytesAtEveryLength) {
    // 48 KiB of bytes make one 64 KiB piece of text; the lengths around it and
    // its double cover both paddings at a piece's end and past it.
    for (std::size_t length : {0, 1, 2, 3, 4, 5, 49151, 49152, 49153, 49154, 98303, 98304, 98305, 200000}) {
        const std::string bytes = bytesOfLength(length);
        std::string text = encodeBase64(bytes);
        ASSERT_EQ(decodeBase64(text), bytes) << length;
        ASSERT_TRUE(decodeBase64InPlace(text)) << length;
        EXPECT_EQ(text, bytes) << length;
    }
}

TEST(Base64, MalformedTextIsRefusedByBothDecoders) {
    for (std::string text : {"QQ=", "Q Q==", "QQ==QQ==", "QUJD\n", "=QUJ", "QUJ*"}) {
        EXPECT_FALSE(decodeBase64(text)) << text;
        EXPECT_FALSE(decodeBase64InPlace(text)) << text;
    }
}

}  // namespace
}  // namespace fenrow
