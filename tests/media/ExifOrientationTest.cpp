/*
 * Checks how the orientation tag in a JPEG's EXIF block is read, by two routes. One decodes whole
 * pictures from the fixture and looks at the orientation beside the unturned bitmap; the other
 * splices hand-made blocks into a plain JPEG and asks the codec for the tag alone. Whatever cannot
 * be read as a valid orientation has to come out as 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MediaFixtures.h"
#include "media/ImageDecoder.h"
#include "media/JpegCodec.h"

namespace {

using zarv::test::jpegPhoto;

// An APP1 "Exif" segment around the TIFF bytes.
std::string withApp1(const std::string& jpeg, const std::string& body) {
    // The segment length counts its own two bytes but not the marker: a 32-byte body gives 34,
    // stored high byte first as 00 22.
    const size_t length = body.size() + 2;
    std::string segment = "\xFF\xE1";
    segment += static_cast<char>(length >> 8);
    segment += static_cast<char>(length & 0xFF);
    // The segment goes straight after the two-byte start marker, ahead of all other segments.
    return jpeg.substr(0, 2) + segment + body + jpeg.substr(2);
}

TEST(ExifOrientationTest, TheOrientationTagIsReadBesideThePixels) {
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const auto jpeg = jpegPhoto(24, 16, orientation);
        const auto decoded = media::ImageDecoder::decode(jpeg);
        ASSERT_TRUE(decoded.bitmap) << decoded.error;
        EXPECT_EQ(decoded.orientation, orientation);
        // The pixels stay as stored: turned pictures are stored 16 wide.
        EXPECT_EQ(decoded.bitmap->width, orientation >= 5 ? 16 : 24);
    }
    EXPECT_EQ(media::ImageDecoder::decode(jpegPhoto(24, 16, 0)).orientation, 1);
}

TEST(ExifOrientationTest, DamagedOrForeignBlocksReadAsStored) {
    const std::string plain = jpegPhoto(8, 8, 0);
    // One big-endian directory: entry count 1, tag 0x0112, type 3, count 1, value 6 padded to four
    // bytes, then no next directory. The explicit 18 keeps the string from ending at its first
    // zero byte.
    const std::string ifd1Entry6 = std::string("\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0\0\0\0\0", 18);
    struct Case {
        const char* name;
        std::string bytes;
        int expected;
    };
    // Directory offsets count from the II or MM, not from "Exif", so 8 means just past the TIFF
    // header.
    const std::vector<Case> cases = {
        {"little-endian block", withApp1(plain, std::string("Exif\0\0II\x2A\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x03\0\0\0\0\0\0\0", 32)), 3},
        {"big-endian block", withApp1(plain, std::string("Exif\0\0MM\0\x2A\0\0\0\x08", 14) + ifd1Entry6), 6},
        {"directory offset past the end", withApp1(plain, std::string("Exif\0\0MM\0\x2A\0\0\xFF\xF0", 14)), 1},
        {"entry count past the end", withApp1(plain, std::string("Exif\0\0MM\0\x2A\0\0\0\x08\xFF\xFF", 16)), 1},
        {"value out of range", withApp1(plain, std::string("Exif\0\0MM\0\x2A\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x09\0\0\0\0\0\0", 32)), 1},
        {"wrong value kind", withApp1(plain, std::string("Exif\0\0MM\0\x2A\0\0\0\x08\0\x01\x01\x12\0\x04\0\0\0\x01\0\x06\0\0\0\0\0\0", 32)), 1},
        {"not TIFF", withApp1(plain, std::string("Exif\0\0XX\0\x2A\0\0\0\x08", 14) + ifd1Entry6), 1},
        {"XMP, not EXIF", withApp1(plain, "http://ns.adobe.com/xap/1.0/\0orientation 6"), 1},
        {"segment length past the end", plain.substr(0, 2) + std::string("\xFF\xE1\xFF\xFF" "Exif", 8), 1},
        {"no block", plain, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(media::JpegCodec::exifOrientation(c.bytes), c.expected);
    }
}

}  // namespace
