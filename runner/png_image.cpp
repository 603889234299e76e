/*
 * Turns RGB pictures into PNG bytes in memory and back. EncodePng has libpng append its output to
 * a vector; DecodePng checks the signature, allocates the pixels and leaves the libpng calls to
 * Decode. Both directions fail the same way: OnPngError stores the reason in the TPngMessage given
 * at creation and jumps to the setjmp of the running function, which frees the libpng structures
 * before an exception is raised.
 */
#include "png_image.h"

#include <png.h>

#include <cstring>
#include <stdexcept>

namespace {

// libpng reports errors through a longjmp; the handlers below keep the
// message, and the functions that call libpng hold nothing with a destructor
// between setjmp and the calls, so the jump skips nothing.
struct TPngMessage {
  char Text[200] = "";
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* kept = static_cast<TPngMessage*>(png_get_error_ptr(png));
  std::snprintf(kept->Text, sizeof kept->Text, "%s", message);
  // libpng forbids an error handler to return, so the jump comes last, once the text (cut to 199
  // characters) is kept.
  png_longjmp(png, 1);
}
void OnPngWarning(png_structp, png_const_charp) {}

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// Needed though empty: without a flush function libpng uses its own, which takes the io pointer
// for a FILE.
void NoFlush(png_structp) {}

struct TPngInput {
  const std::vector<uint8_t>* File;
  std::size_t Position;
};

void ReadBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* in = static_cast<TPngInput*>(png_get_io_ptr(png));
  // Position never passes the file's size, so the subtraction cannot wrap: with 100 bytes and
  // Position 96, a request for 8 finds 4 left and fails before the copy.
  if (in->File->size() - in->Position < length) png_error(png, "the file ends early");
  std::memcpy(data, in->File->data() + in->Position, length);
  in->Position += length;
}

// Fills out (which the caller sized for expected width x height) or returns
// false with the reason in message.
bool Decode(const std::vector<uint8_t>& file, int expectedWidth, int expectedHeight, uint8_t* out, TPngMessage& message,
            png_uint_32& width, png_uint_32& height) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, OnPngError, OnPngWarning);
  if (!png) {
    std::snprintf(message.Text, sizeof message.Text, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  TPngInput input{&file, 0};
  png_bytep rows[4096];  // enough for the largest scale
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return false;
  }
  png_set_read_fn(png, &input, ReadBytes);
  png_read_info(png, info);
  width = png_get_image_width(png, info);
  height = png_get_image_height(png, info);
  if (width != png_uint_32(expectedWidth) || height != png_uint_32(expectedHeight) ||
      height > sizeof rows / sizeof rows[0]) {
    // A wrong size is not a read failure: width and height are already set, and DecodePng compares
    // them again to name both sizes in its error.
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
  }
  // Palettes, low-depth greys and transparency are expanded first, then 16-bit channels and alpha
  // are cut, so each pixel ends as the 3 bytes the row pointers assume. These requests must
  // precede png_read_update_info.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = out + std::size_t(y) * width * 3;
  png_read_image(png, rows);
  // Reading on to the end chunk makes a file cut off after its pixels fail too.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

std::vector<uint8_t> EncodePng(const TRgbImage& image) {
  std::vector<uint8_t> out;
  TPngMessage message;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, OnPngError, OnPngWarning);
  if (!png) throw std::runtime_error("out of memory");
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    throw std::runtime_error(message.Text[0] ? message.Text : "out of memory");
  }
  png_set_write_fn(png, &out, AppendBytes, NoFlush);
  png_set_IHDR(png, info, png_uint_32(image.Width), png_uint_32(image.Height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.Height; ++y) {
    png_write_row(png, image.Pixels.data() + std::size_t(y) * std::size_t(image.Width) * 3);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

TRgbImage DecodePng(const std::vector<uint8_t>& file, int expectedWidth, int expectedHeight) {
  constexpr std::size_t SignatureSize = 8;
  // The length is tested first because png_sig_cmp reads all 8 bytes.
  if (file.size() < SignatureSize || png_sig_cmp(file.data(), 0, SignatureSize) != 0) {
    throw std::runtime_error("not a PNG file");
  }
  // The buffer follows the expected size, not the header's: 256x192 takes 147456 bytes whatever
  // the file claims.
  TRgbImage image{expectedWidth, expectedHeight, std::vector<uint8_t>(std::size_t(expectedWidth) * expectedHeight * 3)};
  TPngMessage message;
  png_uint_32 width = 0, height = 0;
  if (!Decode(file, expectedWidth, expectedHeight, image.Pixels.data(), message, width, height)) {
    throw std::runtime_error(std::string("not a readable PNG: ") + message.Text);
  }
  if (width != png_uint_32(expectedWidth) || height != png_uint_32(expectedHeight)) {
    throw std::runtime_error("the picture is " + std::to_string(width) + "x" + std::to_string(height) + "; it must be " +
                             std::to_string(expectedWidth) + "x" + std::to_string(expectedHeight));
  }
  return image;
}
