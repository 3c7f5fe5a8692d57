#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// An RGBA8 picture in memory, top row first.
class Image {
public:
    Image() = default;
    Image(int width, int height, std::vector<std::uint8_t> rgba);

    // Decodes PNG bytes (any colour type and depth libpng reads, expanded to RGBA8). False and
    // `error` for anything else; the image is then empty.
    bool decodePng(const std::uint8_t* data, std::size_t size, std::string* error = nullptr);
    // Decodes baseline or progressive JPEG bytes to RGBA8 (alpha 255). Data libjpeg only warns
    // about, such as a truncated file it would pad with grey, is refused too.
    bool decodeJpeg(const std::uint8_t* data, std::size_t size, std::string* error = nullptr);
    // PNG or JPEG, told by the data's signature and not by any file name.
    bool decode(const std::uint8_t* data, std::size_t size, std::string* error = nullptr);
    // Multiplies colour by alpha, as the engine's blending (one, one minus source alpha) expects.
    void premultiplyAlpha();

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return rgba_.empty(); }
    const std::vector<std::uint8_t>& pixels() const { return rgba_; }
    std::vector<std::uint8_t>& pixels() { return rgba_; }

    // Writes an RGBA8 PNG. `bottomUp` rows come as GL reads them and are written flipped.
    static bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba,
                         bool bottomUp, std::string* error = nullptr);
    bool savePng(const std::string& path) const {
        return writePng(path, width_, height_, rgba_.data(), false);
    }
    // JPEG bytes of RGBA8 pixels (alpha dropped), top row first, at a quality of 1 to 100; empty
    // for an empty image.
    static std::vector<std::uint8_t> encodeJpeg(int width, int height, const std::uint8_t* rgba, int quality,
                                                std::string* error = nullptr);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> rgba_;
};

}  // namespace engine
