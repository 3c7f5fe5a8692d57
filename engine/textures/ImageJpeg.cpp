// The JPEG half of engine::Image, over libjpeg. libjpeg reports errors by calling back and not
// returning, so each coder keeps its state on the heap and leaves through longjmp only to the
// function that set it up, past no C++ object that was changed after setjmp.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <jpeglib.h>  // after <cstdio>: it uses size_t and FILE without including them

#include "engine/textures/Image.h"

namespace engine {
namespace {

// The manager must stay the first member: libjpeg hands the callbacks only a pointer to it, and
// they cast that pointer back to the whole ErrorExit to reach the jump buffer and the message.
struct ErrorExit {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Stands in for libjpeg's error_exit, whose default ends the process. It must not return, because
// libjpeg's code does not expect to go on after an error; the text is formatted first, while the
// failing state is still there.
void leave(j_common_ptr info) {
    auto* exit = reinterpret_cast<ErrorExit*>(info->err);
    (*info->err->format_message)(info, exit->message);
    std::longjmp(exit->jump, 1);
}

// Warnings are kept (the first one's text) so the caller can refuse what libjpeg only warned about.
void keepWarning(j_common_ptr info, int level) {
    auto* exit = reinterpret_cast<ErrorExit*>(info->err);
    // Warnings come with level -1; trace messages have 0 or more and are dropped uncounted. Three
    // warnings leave the count at 3 and the first one's text in the message.
    if (level < 0 && info->err->num_warnings++ == 0) {
        (*info->err->format_message)(info, exit->message);
    }
}

// The pixels live here and not in a local of decodeJpeg, so a jump out of libjpeg halfway through
// the rows still leaves them with an owner that frees them on return.
struct Decoder {
    jpeg_decompress_struct info;
    ErrorExit error;
    std::vector<std::uint8_t> pixels;
};

struct Encoder {
    jpeg_compress_struct info;
    ErrorExit error;
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    std::vector<std::uint8_t> row;
};

void setError(std::string* error, const char* message) {
    if (error) {
        *error = message;
    }
}

}  // namespace

bool Image::decodeJpeg(const std::uint8_t* data, std::size_t size, std::string* error) {
    // Cleared before anything can fail, so the error and warning exits leave the image empty.
    width_ = 0;
    height_ = 0;
    rgba_.clear();
    const auto decoder = std::make_unique<Decoder>();
    Decoder* d = decoder.get();
    d->info.err = jpeg_std_error(&d->error.manager);
    d->error.manager.error_exit = leave;
    d->error.manager.emit_message = keepWarning;
    d->error.message[0] = '\0';
    // Armed before jpeg_create_decompress, which can already report an error. The pointer d is not
    // changed after this point, so it still holds its value when a jump lands here.
    if (setjmp(d->error.jump)) {
        setError(error, d->error.message);
        jpeg_destroy_decompress(&d->info);
        return false;
    }
    jpeg_create_decompress(&d->info);
    jpeg_mem_src(&d->info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&d->info, TRUE);
    // Has to stand between reading the header, which chooses a default output format, and
    // starting, which fixes the converter and the output sizes read below.
    d->info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&d->info);
    // Counted in 64 bits: 65500 x 65500 needs 17,161,000,000 bytes, which 32-bit arithmetic would
    // wrap to a small size.
    const std::uint64_t bytes = static_cast<std::uint64_t>(d->info.output_width) * d->info.output_height * 4u;
    if (bytes > 0xFFFFFFFFu || d->info.output_components != 4) {
        std::snprintf(d->error.message, sizeof d->error.message, "unsupported image: %u x %u",
                      d->info.output_width, d->info.output_height);
        std::longjmp(d->error.jump, 1);
    }
    d->pixels.resize(static_cast<std::size_t>(bytes));
    const std::size_t stride = static_cast<std::size_t>(d->info.output_width) * 4u;
    // libjpeg advances output_scanline itself, so it serves as both loop counter and row index: at
    // 100 pixels wide, row 3 starts at byte 1200.
    while (d->info.output_scanline < d->info.output_height) {
        JSAMPROW row = d->pixels.data() + d->info.output_scanline * stride;
        jpeg_read_scanlines(&d->info, &row, 1);
    }
    jpeg_finish_decompress(&d->info);
    // Read only after finishing, since jpeg_finish_decompress reads on to the end marker and may
    // add a warning of its own.
    const bool warned = d->error.manager.num_warnings > 0;
    if (warned) {
        setError(error, d->error.message);
    } else {
        width_ = static_cast<int>(d->info.output_width);
        height_ = static_cast<int>(d->info.output_height);
        rgba_ = std::move(d->pixels);
    }
    jpeg_destroy_decompress(&d->info);
    return !warned;
}

bool Image::decode(const std::uint8_t* data, std::size_t size, std::string* error) {
    static const std::uint8_t kJpeg[] = {0xFF, 0xD8, 0xFF};
    if (data != nullptr && size >= sizeof kJpeg && std::memcmp(data, kJpeg, sizeof kJpeg) == 0) {
        return decodeJpeg(data, size, error);
    }
    return decodePng(data, size, error);
}

std::vector<std::uint8_t> Image::encodeJpeg(int width, int height, const std::uint8_t* rgba, int quality,
                                            std::string* error) {
    if (width <= 0 || height <= 0 || !rgba) {
        setError(error, "empty image");
        return {};
    }
    const auto encoder = std::make_unique<Encoder>();
    Encoder* e = encoder.get();
    e->info.err = jpeg_std_error(&e->error.manager);
    e->error.manager.error_exit = leave;
    e->error.message[0] = '\0';
    if (setjmp(e->error.jump)) {
        setError(error, e->error.message);
        jpeg_destroy_compress(&e->info);
        std::free(e->output);
        return {};
    }
    jpeg_create_compress(&e->info);
    // With a null output and size 0 the library allocates the buffer with malloc and grows it as
    // needed. The final pointer and length are written back by jpeg_finish_compress, so they are
    // read only after it.
    jpeg_mem_dest(&e->info, &e->output, &e->outputSize);
    e->info.image_width = static_cast<JDIMENSION>(width);
    e->info.image_height = static_cast<JDIMENSION>(height);
    e->info.input_components = 4;
    e->info.in_color_space = JCS_EXT_RGBA;
    // The defaults depend on the input colour space set above, and they reset the quantisation
    // tables, so the quality has to follow them.
    jpeg_set_defaults(&e->info);
    jpeg_set_quality(&e->info, quality < 1 ? 1 : (quality > 100 ? 100 : quality), TRUE);
    jpeg_start_compress(&e->info, TRUE);
    const std::size_t stride = static_cast<std::size_t>(width) * 4u;
    while (e->info.next_scanline < e->info.image_height) {
        auto row = const_cast<JSAMPROW>(rgba + e->info.next_scanline * stride);
        jpeg_write_scanlines(&e->info, &row, 1);
    }
    jpeg_finish_compress(&e->info);
    std::vector<std::uint8_t> bytes(e->output, e->output + e->outputSize);
    jpeg_destroy_compress(&e->info);
    std::free(e->output);
    return bytes;
}

}  // namespace engine
