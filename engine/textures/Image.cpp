#include "engine/textures/Image.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace engine {

Image::Image(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), rgba_(std::move(rgba)) {}

bool Image::decodePng(const std::uint8_t* data, std::size_t size, std::string* error) {
    width_ = 0;
    height_ = 0;
    rgba_.clear();
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        if (error) {
            *error = image.message;
        }
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    // PNG_IMAGE_SIZE is 32-bit arithmetic: a header claiming a huge picture wraps it to a size that
    // would still be allocated (and zeroed) before libpng refuses the image.
    const std::uint64_t bytes = static_cast<std::uint64_t>(image.width) * image.height * 4u;
    if (bytes > 0xFFFFFFFFu) {
        if (error) {
            *error = "image too large: " + std::to_string(image.width) + " x " + std::to_string(image.height);
        }
        png_image_free(&image);
        return false;
    }
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        if (error) {
            *error = image.message;
        }
        png_image_free(&image);
        return false;
    }
    width_ = static_cast<int>(image.width);
    height_ = static_cast<int>(image.height);
    rgba_ = std::move(pixels);
    return true;
}

void Image::premultiplyAlpha() {
    for (std::size_t i = 0; i + 3 < rgba_.size(); i += 4) {
        const unsigned alpha = rgba_[i + 3];
        for (std::size_t c = 0; c < 3; ++c) {
            rgba_[i + c] = static_cast<std::uint8_t>((rgba_[i + c] * alpha + 127) / 255);
        }
    }
}

bool Image::writePng(const std::string& path, int width, int height, const std::uint8_t* rgba, bool bottomUp,
                     std::string* error) {
    if (width <= 0 || height <= 0 || !rgba) {
        if (error) {
            *error = "empty image";
        }
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // Screenshots are written every few frames of a scripted run: the fast setting encodes a frame
    // about five times quicker, for files a third larger, with the same pixels.
    image.flags = PNG_IMAGE_FLAG_FAST;
    // A negative row stride makes libpng start from the last row.
    const png_int_32 stride = static_cast<png_int_32>(width * 4) * (bottomUp ? -1 : 1);
    const int ok = png_image_write_to_file(&image, path.c_str(), 0, rgba, stride, nullptr);
    if (!ok && error) {
        *error = image.message;
    }
    png_image_free(&image);
    return ok != 0;
}

}  // namespace engine
