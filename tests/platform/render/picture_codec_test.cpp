// Pictures kept as JPEG files come back at their size and close to their colours, and a damaged
// file is refused rather than shown as garbage.
#include "platform/render/picture_codec.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Red climbs from 0 to 255 along a row and green down the rows. Both sides must be at least 2,
// because the divisors are w - 1 and h - 1.
std::vector<uint8_t> Gradient(int w, int h) {
  std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
      p[0] = uint8_t(x * 255 / (w - 1)), p[1] = uint8_t(y * 255 / (h - 1)), p[2] = 90, p[3] = 255;
    }
  return px;
}

TEST(PictureCodec, AJpegComesBackAtItsSizeAndCloseToItsColours) {
  const int w = 96, h = 40;
  const auto px = Gradient(w, h);
  std::vector<uint8_t> file, back;
  ASSERT_TRUE(engine::EncodeJpeg(px, w, h, 88, file));
  // The raw picture is 96 * 40 * 4 = 15360 bytes, so the file must stay under 3840.
  EXPECT_LT(file.size(), px.size() / 4);
  int bw = 0, bh = 0;
  ASSERT_TRUE(engine::DecodePicture(file.data(), file.size(), back, bw, bh));
  ASSERT_EQ(bw, w);
  ASSERT_EQ(bh, h);
  ASSERT_EQ(back.size(), px.size());
  int worst = 0;
  // Alpha counts too, so it must come back near 255; the size assertion above keeps back[i] in
  // range.
  for (size_t i = 0; i < px.size(); ++i) worst = std::max(worst, std::abs(int(px[i]) - int(back[i])));
  EXPECT_LE(worst, 16);
}

TEST(PictureCodec, MismatchedSizesAndDamagedFilesAreRefused) {
  std::vector<uint8_t> file, back;
  // A 4 by 4 RGBA picture needs 64 bytes, not 10.
  EXPECT_FALSE(engine::EncodeJpeg(std::vector<uint8_t>(10), 4, 4, 88, file));
  EXPECT_FALSE(engine::EncodeJpeg({}, 0, 0, 88, file));
  const std::vector<uint8_t> noise = {0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0};
  // Starting at 1 shows that the failed decode itself writes the zero width.
  int w = 1, h = 1;
  EXPECT_FALSE(engine::DecodePicture(noise.data(), noise.size(), back, w, h));
  EXPECT_TRUE(back.empty());
  EXPECT_EQ(w, 0);
  EXPECT_FALSE(engine::DecodePicture(nullptr, 0, back, w, h));
}

}  // namespace
