#include "viewer/jpegcodec.h"

#include "viewer/pixellimit.h"

#include <QFile>

#include <array>
#include <csetjmp>
#include <cstdio>
#include <limits>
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

// A libjpeg data source over a file that ends after a budget of bytes: past
// it, or at the file's real end, libjpeg is given an end-of-image marker (as
// its own file source does), so reading a header never runs on.
struct BoundedSource
{
    jpeg_source_mgr pub{};
    std::FILE* file = nullptr;
    qint64 left = 0;
    std::array<JOCTET, 4096> buffer{};
};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<BoundedSource*>(info->src);
    const size_t wanted = size_t(qMin<qint64>(source->left, qint64(source->buffer.size())));
    size_t got = wanted > 0 ? std::fread(source->buffer.data(), 1, wanted, source->file) : 0;
    source->left -= qint64(got);
    if (got == 0) {
        source->buffer[0] = JOCTET(0xFF);
        source->buffer[1] = JOCTET(JPEG_EOI);
        got = 2;
    }
    source->pub.next_input_byte = source->buffer.data();
    source->pub.bytes_in_buffer = got;
    return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count)
{
    jpeg_source_mgr* source = info->src;
    while (count > long(source->bytes_in_buffer)) {
        count -= long(source->bytes_in_buffer);
        FillInputBuffer(info);
    }
    if (count > 0) {
        source->next_input_byte += count;
        source->bytes_in_buffer -= size_t(count);
    }
}

// Points the decompressor at the bounded source over the file.
void ReadFrom(Decompressor& d, BoundedSource& source, std::FILE* file)
{
    source.file = file;
    source.left = kMaxHeaderBytes;
    source.pub.init_source = InitSource;
    source.pub.fill_input_buffer = FillInputBuffer;
    source.pub.skip_input_data = SkipInputData;
    source.pub.resync_to_restart = jpeg_resync_to_restart;
    source.pub.term_source = TermSource;
    d.info.src = &source.pub;
}

} // namespace

bool IsJpeg(const QString& path)
{
    FilePtr file = OpenFile(path);
    if (!file)
        return false;
    BoundedSource source; // outlives the decompressor that points at it
    Decompressor d;
    ReadFrom(d, source, file.get());
    if (setjmp(d.error.jump))
        return false;
    return jpeg_read_header(&d.info, TRUE) == JPEG_HEADER_OK;
}

namespace {

// Everything between setjmp and the last libjpeg call lives outside this
// frame (in d, source and out), so nothing here is left indeterminate by a
// jump. The header is read within the same bound as the probe's; the scans
// then read as much as the picture needs.
bool DecodeInto(Decompressor& d, BoundedSource& source,
                const std::function<QSize(QSize natural)>& atLeast, TDecoded& out)
{
    if (setjmp(d.error.jump))
        return false;
    jpeg_read_header(&d.info, TRUE);
    source.left = std::numeric_limits<qint64>::max();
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

TDecoded Decode(const QString& path, QSize atLeast)
{
    return Decode(path, [atLeast](QSize) { return atLeast; });
}

TDecoded Decode(const QString& path, const std::function<QSize(QSize natural)>& atLeast)
{
    TDecoded result;
    FilePtr file = OpenFile(path);
    if (!file)
        return result;
    BoundedSource source;
    Decompressor d;
    ReadFrom(d, source, file.get());
    if (!DecodeInto(d, source, atLeast, result))
        result.image = QImage();
    return result;
}

} // namespace jpegcodec
