#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/Digest.h"
#include "foundation/Files.h"
#include "media/ImageDecoder.h"
#include "media/JpegCodec.h"

namespace {

using media::ImageDecoder;
using ::testing::HasSubstr;

std::string readFile(const std::filesystem::path& path) {
    auto bytes = fnd::Files::readFile(path);
    EXPECT_TRUE(bytes) << path;
    return bytes.value_or("");
}

std::string readData(const std::string& name) { return readFile(std::filesystem::path(ZARV_MEDIA_TEST_DATA) / name); }

uint16_t bigEndian16(const std::string& s, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) << 8 | static_cast<uint8_t>(s[at + 1]));
}

void putBigEndian(std::string& s, size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) s[at + i] = static_cast<char>(value >> (8 * (bytes - 1 - i)));
}

// The offset of the first JPEG segment with this marker (for a scan: its SOS header).
size_t jpegSegment(const std::string& jpeg, uint8_t marker) {
    size_t at = 2;
    while (at + 4 <= jpeg.size() && static_cast<uint8_t>(jpeg[at]) == 0xFF) {
        if (static_cast<uint8_t>(jpeg[at + 1]) == marker) return at;
        if (static_cast<uint8_t>(jpeg[at + 1]) == 0xDA) break;  // past the headers
        at += 2 + bigEndian16(jpeg, at + 2);
    }
    ADD_FAILURE() << "no marker " << std::hex << int(marker);
    return 0;
}

// The first scan of a JPEG: its SOS header and the entropy-coded data up to the next marker.
std::string firstScan(const std::string& jpeg) {
    size_t start = jpegSegment(jpeg, 0xDA);
    size_t at = start + 2 + bigEndian16(jpeg, start + 2);
    for (; at + 1 < jpeg.size(); ++at) {
        auto next = static_cast<uint8_t>(jpeg[at + 1]);
        if (static_cast<uint8_t>(jpeg[at]) == 0xFF && next != 0 && (next < 0xD0 || next > 0xD7)) break;
    }
    return jpeg.substr(start, at - start);
}

// A JPEG with an EXIF block (APP1 after the start marker) naming the given orientation.
std::string withExifOrientation(const std::string& jpeg, uint16_t orientation) {
    // A little-endian TIFF header and one directory of one entry: tag 0x0112 (orientation), type
    // 3 (short), count 1, the value, then no next directory.
    std::string tiff("II*\0\x08\0\0\0", 8);
    tiff += std::string("\x01\0", 2);
    tiff += std::string("\x12\x01\x03\0\x01\0\0\0", 8);
    tiff += static_cast<char>(orientation & 0xFF);
    tiff += static_cast<char>(orientation >> 8);
    tiff += std::string(2, '\0');
    tiff += std::string(4, '\0');
    std::string app1 = std::string("Exif\0\0", 6) + tiff;
    std::string segment = "\xFF\xE1" + std::string(2, '\0') + app1;
    putBigEndian(segment, 2, static_cast<uint32_t>(app1.size() + 2), 2);
    return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

uint32_t crc32(std::string_view bytes) {
    uint32_t c = 0xFFFFFFFF;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

// Replaces part of a PNG chunk's data and recomputes its checksum, so that only the content is wrong.
std::string patchPngChunk(std::string png, const std::string& type, size_t offsetInData, const std::string& bytes) {
    size_t at = png.find(type);
    EXPECT_NE(at, std::string::npos) << type;
    uint32_t length = static_cast<uint32_t>(bigEndian16(png, at - 4)) << 16 | bigEndian16(png, at - 2);
    png.replace(at + 4 + offsetInData, bytes.size(), bytes);
    putBigEndian(png, at + 4 + length, crc32(std::string_view(png).substr(at, 4 + length)), 4);
    return png;
}

std::string bigEndianPair(uint32_t a, uint32_t b) {
    std::string s(8, '\0');
    putBigEndian(s, 0, a, 4);
    putBigEndian(s, 4, b, 4);
    return s;
}

// Decodes, checks the size and that the pixel limit is the picture's own size: one pixel less
// and the header alone refuses it.
media::Bitmap decodeAtTheLimit(const std::string& bytes, int width, int height, const std::string& name) {
    const int64_t pixels = static_cast<int64_t>(width) * height;
    auto refused = ImageDecoder::decode(bytes, pixels - 1);
    EXPECT_FALSE(refused.bitmap) << name;
    EXPECT_EQ(refused.error, "picture too large") << name;
    auto result = ImageDecoder::decode(bytes, pixels);
    EXPECT_TRUE(result.bitmap) << name << ": " << result.error;
    if (!result.bitmap) return {};
    EXPECT_EQ(result.bitmap->width, width) << name;
    EXPECT_EQ(result.bitmap->height, height) << name;
    EXPECT_EQ(result.bitmap->rgba.size(), static_cast<size_t>(width) * height * 4) << name;
    return *result.bitmap;
}

// Each checksum is the SHA-1 of the RGBA pixels that the decoder used before (stb_image) gave for
// the file (the bundle's landscape: the pixels its script drew). GIFs: the first frame only,
// transparent where it draws nothing.
TEST(ImageDecoderTest, LosslessPicturesDecodeToThePixelsTheyHadBefore) {
    struct Case {
        std::filesystem::path file;
        int width, height;
        const char* sha1;
    };
    const std::filesystem::path data(ZARV_MEDIA_TEST_DATA), resources(ZARV_RESOURCES);
    const Case cases[] = {
        {data / "palette-4bit-trns.png", 21, 14, "8b53ed03f5e13a313f5d93de8f43a8dc5f17444b"},
        {data / "gray-1bit.png", 21, 14, "b1b6867c64a7248d82eeb2de8ad10610b24a17af"},
        {data / "gray-alpha-interlaced.png", 21, 14, "45ad06a62235a4b5671d389652021284b2b9036d"},
        {data / "gray-16bit-trns.png", 21, 14, "0b06b7ab2409d43366318b98154a6971576eaed6"},
        {data / "rgb-16bit-trns.png", 21, 14, "4534e9ad22fd53f6af08d0b3b6b54247b27ee3db"},
        {data / "rgba-16bit-interlaced.png", 21, 14, "dd3f197d9f822d458b594e0481a4c26f1c0f3b7a"},
        {resources / "HUDError@2x.png", 74, 74, "93530f86b88aa46b249bdcaf6e44c5deb0669917"},
        {resources / "旅游报名背景@2x.png", 750, 1334, "eebd12313a42be6edc817effb6db2553a1017f3a"},
        {data / "animated-transparent-interlaced.gif", 12, 9, "b41ff98f33ce5cfc0f4a7a977bcdf71034ce2a88"},
        {data / "local-colours.gif", 12, 9, "94739b713693700d83239b2b7f35e472bd001931"},
    };
    for (const auto& c : cases) {
        auto bitmap = decodeAtTheLimit(readFile(c.file), c.width, c.height, c.file.filename());
        std::string pixels(bitmap.rgba.begin(), bitmap.rgba.end());
        EXPECT_EQ(fnd::Digest::sha1Hex(pixels), c.sha1) << c.file;
    }
}

// JPEG decoders may round differently: each picture is compared with the pixels the earlier
// decoder gave (kept losslessly as PNG), allowing 2 levels a channel. The EXIF-turned copy keeps
// its stored pixels and size.
TEST(ImageDecoderTest, JpegPicturesDecodeToThePixelsTheyHadBeforeWithinRounding) {
    struct Case {
        std::string name;
        std::string bytes;
        std::string expected;
    };
    const Case cases[] = {
        {"4:2:0 baseline", readData("photo-420.jpg"), "photo-420.expected.png"},
        {"4:4:4 progressive", readData("photo-444-progressive.jpg"), "photo-444-progressive.expected.png"},
        {"grey", readData("gray.jpg"), "gray.expected.png"},
        {"CMYK", readData("cmyk.jpg"), "cmyk.expected.png"},
        {"YCCK", readData("ycck.jpg"), "ycck.expected.png"},
        {"EXIF orientation 6", withExifOrientation(readData("photo-420.jpg"), 6), "photo-420.expected.png"},
    };
    for (const auto& c : cases) {
        auto expected = ImageDecoder::decode(readData(c.expected));
        ASSERT_TRUE(expected.bitmap) << c.expected;
        auto got = decodeAtTheLimit(c.bytes, expected.bitmap->width, expected.bitmap->height, c.name);
        if (got.rgba.size() != expected.bitmap->rgba.size()) continue;
        int worst = 0;
        for (size_t i = 0; i < got.rgba.size(); ++i) {
            if (i % 4 == 3) {
                EXPECT_EQ(got.rgba[i], 255) << c.name;
            }
            worst = std::max(worst, std::abs(got.rgba[i] - expected.bitmap->rgba[i]));
        }
        EXPECT_LE(worst, 2) << c.name;
    }
}

TEST(ImageDecoderTest, RefusesOtherFormatsAndDamagedPicturesWithAReason) {
    const std::string png = readData("rgba-16bit-interlaced.png");
    const std::string jpeg = readData("photo-420.jpg");
    const std::string progressive = readData("photo-444-progressive.jpg");
    const std::string gif = readData("animated-transparent-interlaced.gif");
    // No global colour table: the frame's pixel data begins 792 bytes in, and cutting the last 60
    // of its 919 bytes cuts the frame.
    const std::string localColours = readData("local-colours.gif");
    ASSERT_FALSE(png.empty() || jpeg.empty() || progressive.empty() || gif.empty() || localColours.empty());

    // 16-bit samples and far fewer data bytes than 64 × 64 pixels need.
    std::string pgm = "P5\n64 64\n65535\n" + std::string(58, '\x7F');
    ASSERT_EQ(pgm.size(), 73u);

    auto patched = [](std::string bytes, size_t at, const std::string& with) { return bytes.replace(at, with.size(), with); };
    const size_t sof = jpegSegment(jpeg, 0xC0), dht = jpegSegment(jpeg, 0xC4);
    std::string manyScans = progressive;
    const std::string scan = firstScan(progressive);
    std::string copies;
    for (int i = 0; i < 150; ++i) copies += scan;
    manyScans.insert(jpegSegment(progressive, 0xDA), copies);

    struct Case {
        std::string name;
        std::string bytes;
        std::string reason;  // part of the reason given
    };
    const Case cases[] = {
        {"no bytes", "", "no data"},
        {"16-bit binary PGM", pgm, "not a picture"},
        {"BMP", "BM" + std::string(60, '\0'), "not a picture"},
        {"text", "<html>not found</html>", "not a picture"},
        {"PNG signature alone", png.substr(0, 8), "PNG: "},
        {"PNG cut inside its pixel data", png.substr(0, png.size() / 2), "PNG: "},
        {"PNG with a damaged pixel stream", patchPngChunk(png, "IDAT", 10, std::string(40, '\xFF')), "PNG: "},
        {"PNG claiming 10000 × 10000", patchPngChunk(png, "IHDR", 0, bigEndianPair(10000, 10000)), "picture too large"},
        {"PNG claiming no width", patchPngChunk(png, "IHDR", 0, bigEndianPair(0, 14)), "PNG: "},
        {"JPEG signature alone", "\xFF\xD8\xFF", "JPEG: "},
        {"JPEG cut inside its scan", jpeg.substr(0, jpeg.size() * 2 / 3), "JPEG: "},
        {"JPEG claiming 10000 × 10000", patched(jpeg, sof + 5, "\x27\x10\x27\x10"), "picture too large"},
        {"JPEG claiming no width", patched(jpeg, sof + 7, std::string(2, '\0')), "JPEG: "},
        {"JPEG with 12-bit samples", patched(jpeg, sof + 4, "\x0C"), "JPEG: "},
        {"JPEG with a damaged Huffman table", patched(jpeg, dht + 5, std::string(16, '\xFF')), "JPEG: "},
        {"progressive JPEG with 150 extra scans", manyScans, "JPEG: too many scans"},
        {"GIF signature alone", "GIF89a", "GIF: "},
        {"GIF cut inside its first frame", localColours.substr(0, localColours.size() - 60), "GIF: "},
        {"GIF claiming 10000 × 10000", patched(gif, 6, "\x10\x27\x10\x27"), "picture too large"},
        {"GIF whose frame lies outside the picture", patched(gif, 6, std::string("\x02\0\x02\0", 4)), "GIF: frame outside the picture"},
        {"GIF with no frame", std::string("GIF89a\x01\0\x01\0\0\0\0;", 14), "GIF: no picture"},
    };
    for (const auto& c : cases) {
        auto result = ImageDecoder::decode(c.bytes);
        EXPECT_FALSE(result.bitmap) << c.name;
        EXPECT_THAT(result.error, HasSubstr(c.reason)) << c.name;
        // A library's reason follows the format's name.
        if (c.reason.ends_with(": ")) {
            EXPECT_GT(result.error.size(), c.reason.size()) << c.name;
        }
    }
}

}  // namespace

namespace {

// A JPEG shown small is decoded at the smallest scale that still covers where it is shown, either
// way round; anything else, or no target, comes back whole.
TEST(ImageDecoderTest, PicturesShownSmallAreDecodedAtTheScaleThatCoversThem) {
    std::vector<uint8_t> rgba(400 * 300 * 4);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * 400 + x) * 4];
            p[0] = x < 200 ? 220 : 20, p[1] = y < 150 ? 200 : 30, p[2] = 60, p[3] = 255;
        }
    const std::string jpeg = media::JpegCodec::encode(400, 300, rgba, 90);
    struct Case {
        int targetWidth, targetHeight;
        int width, height;
    } cases[] = {
        {0, 0, 400, 300},     {500, 500, 400, 300}, {100, 75, 200, 150},
        {75, 100, 200, 150},  // turned: the short side must still cover the long one
        {40, 30, 100, 75},    {10, 10, 50, 38},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.targetWidth) + "x" + std::to_string(c.targetHeight));
        auto result = ImageDecoder::decodeToCover(jpeg, c.targetWidth, c.targetHeight);
        ASSERT_TRUE(result.bitmap) << result.error;
        EXPECT_EQ(result.bitmap->width, c.width);
        EXPECT_EQ(result.bitmap->height, c.height);
        // The top-left quarter is still red and green, the bottom right neither.
        const uint8_t* topLeft = &result.bitmap->rgba[0];
        const uint8_t* bottomRight = &result.bitmap->rgba[result.bitmap->rgba.size() - 4];
        EXPECT_GT(topLeft[0], 180);
        EXPECT_GT(topLeft[1], 160);
        EXPECT_LT(bottomRight[0], 60);
        EXPECT_LT(bottomRight[1], 70);
    }
    const std::string png = readFile(std::filesystem::path(ZARV_MEDIA_TEST_DATA) / "gray-1bit.png");
    const auto whole = ImageDecoder::decode(png);
    const auto small = ImageDecoder::decodeToCover(png, 1, 1);
    ASSERT_TRUE(whole.bitmap && small.bitmap);
    EXPECT_EQ(small.bitmap->width, whole.bitmap->width);
}

}  // namespace
