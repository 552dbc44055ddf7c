#include "viewer/jpegcodec.h"

#include "viewer/pixellimit.h"

#include <QFile>

#include <csetjmp>
#include <cstdio>
#include <memory>

#include <jpeglib.h>

namespace jpegcodec {

namespace {

// libjpeg reports fatal errors by calling error_exit, which must not return;
// it jumps back to the caller's setjmp. Warnings are dropped: a viewer has no
// console to print them on.
struct ErrorManager
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

void ErrorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void NoMessage(j_common_ptr) {}

// A bound for libjpeg's own buffers (progressive files keep every
// coefficient of the picture), so a hostile header fails instead of growing.
constexpr long kMaxDecoderMemory = 512L * 1024 * 1024;

struct FileCloser
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr OpenFile(const QString& path)
{
    return FilePtr(std::fopen(QFile::encodeName(path).constData(), "rb"));
}

// Holds the decompressor; destroys it on every path.
struct Decompressor
{
    jpeg_decompress_struct info{};
    ErrorManager error{};
    Decompressor()
    {
        info.err = jpeg_std_error(&error.pub);
        error.pub.error_exit = ErrorExit;
        error.pub.output_message = NoMessage;
        jpeg_create_decompress(&info);
        info.mem->max_memory_to_use = kMaxDecoderMemory;
    }
    ~Decompressor() { jpeg_destroy_decompress(&info); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
};

// The largest denominator of 1, 2, 4 or 8 that keeps the picture at least as
// large as wanted in both directions.
unsigned ScaleDenominator(QSize natural, QSize atLeast)
{
    if (atLeast.isEmpty())
        return 1;
    unsigned denominator = 1;
    while (denominator < 8 && natural.width() / int(denominator * 2) >= atLeast.width() &&
           natural.height() / int(denominator * 2) >= atLeast.height())
        denominator *= 2;
    return denominator;
}

bool ReadScanlines(Decompressor& d, QImage& image)
{
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW row = image.scanLine(int(d.info.output_scanline));
        if (jpeg_read_scanlines(&d.info, &row, 1) != 1)
            return false;
    }
    return true;
}

} // namespace

bool IsJpeg(const QString& path)
{
    FilePtr file = OpenFile(path);
    if (!file)
        return false;
    Decompressor d;
    if (setjmp(d.error.jump))
        return false;
    jpeg_stdio_src(&d.info, file.get());
    return jpeg_read_header(&d.info, TRUE) == JPEG_HEADER_OK;
}

namespace {

// Everything between setjmp and the last libjpeg call lives outside this
// frame (in d and out), so nothing here is left indeterminate by a jump.
bool DecodeInto(Decompressor& d, std::FILE* file,
                const std::function<QSize(QSize natural)>& atLeast, Decoded& out)
{
    if (setjmp(d.error.jump))
        return false;
    jpeg_stdio_src(&d.info, file);
    jpeg_read_header(&d.info, TRUE);
    out.naturalSize = QSize(int(d.info.image_width), int(d.info.image_height));
    if (!WithinPixelLimit(d.info.image_width, d.info.image_height))
        return false;
    // CMYK pictures cannot be turned into RGB by libjpeg; the caller falls
    // back to another decoder for them.
    if (d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK)
        return false;
    d.info.scale_num = 1;
    d.info.scale_denom = ScaleDenominator(out.naturalSize, atLeast(out.naturalSize));
    d.info.out_color_space = JCS_EXT_BGRX; // the byte order of QImage::Format_RGB32
    jpeg_start_decompress(&d.info);
    out.image = QImage(int(d.info.output_width), int(d.info.output_height), QImage::Format_RGB32);
    if (out.image.isNull() || !ReadScanlines(d, out.image))
        return false;
    jpeg_finish_decompress(&d.info);
    return true;
}

} // namespace

Decoded Decode(const QString& path, QSize atLeast)
{
    return Decode(path, [atLeast](QSize) { return atLeast; });
}

Decoded Decode(const QString& path, const std::function<QSize(QSize natural)>& atLeast)
{
    Decoded result;
    FilePtr file = OpenFile(path);
    if (!file)
        return result;
    Decompressor d;
    if (!DecodeInto(d, file.get(), atLeast, result))
        result.image = QImage();
    return result;
}

} // namespace jpegcodec
