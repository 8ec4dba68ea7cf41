/*
 * Turns JPEG bytes into top-down rows of pixels and back through libjpeg, and keeps a picture that
 * holds its compressed bytes, its bitmap or both. Failures inside libjpeg jump back to RunDecode
 * or RunEncode, which return a number, and the JpegCodec functions throw it as an exception once
 * the library's frames are gone. TJPEGImage treats the bytes and the bitmap as two forms of one
 * picture: DIBNeeded makes the bitmap from the bytes, Compress the bytes from the bitmap, and each
 * does nothing when its result is already there. Whatever replaces the bitmap must therefore also
 * replace or clear the bytes.
 */
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/SizeLimits.h"
#include "platform/graphics/GraphicsImpl.h"
#include "platform/rtl/Streams.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <istream>
#include <ostream>

#include <jerror.h>
#include <jpeglib.h>

namespace {

// libjpeg reports failures through error_exit; jump back to the caller, which
// turns the code into an exception outside the library's frames.
struct ErrorManager {
    // Must stay the first member: libjpeg hands back a pointer to pub, and OnError casts it to the
    // whole ErrorManager to reach jump.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// Does not return, as libjpeg requires of error_exit. The message code stays in pub.msg_code,
// where the setjmp branch picks it up.
extern "C" void OnError(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    std::longjmp(err->jump, 1);
}
// Warnings that the entropy data ended early: the library would go on and
// decode every remaining row as zeros, so they end the decode as errors.
extern "C" void OnMessage(j_common_ptr cinfo, int level)
{
    // Other messages, among them milder warnings, are dropped without being printed or counted,
    // and the work goes on.
    const int code = cinfo->err->msg_code;
    if (level < 0 && (code == JWRN_HIT_MARKER || code == JWRN_JPEG_EOF || code == JWRN_MUST_RESYNC))
        cinfo->err->error_exit(cinfo);
}

[[noreturn]] void Raise(int code)
{
    // Wide enough for any code: 12 characters of text, at most 11 for a 32-bit int and the closing
    // zero make 24.
    char text[32];
    std::snprintf(text, sizeof text, "JPEG error #%d", code);
    throw EInvalidGraphic(text);
}

// Source over a memory block: running out of data is an error, not padding.
struct Source {
    jpeg_source_mgr pub;
    const JOCTET *data;
    std::size_t size;
};
extern "C" void SrcInit(j_decompress_ptr) {}
// The whole block is handed over at the start, so a request for more bytes means that the data has
// ended. ERREXIT jumps away; the return only satisfies the signature.
extern "C" boolean SrcFill(j_decompress_ptr cinfo)
{
    ERREXIT(cinfo, JERR_INPUT_EOF);
    return FALSE;
}
extern "C" void SrcSkip(j_decompress_ptr cinfo, long n)
{
    if (n <= 0)
        return;
    // Checked before the subtraction, since bytes_in_buffer is unsigned and would wrap round to a
    // huge count. Skipping exactly the bytes left is allowed; the next read then ends in SrcFill.
    if (static_cast<std::size_t>(n) > cinfo->src->bytes_in_buffer)
        ERREXIT(cinfo, JERR_INPUT_EOF);
    cinfo->src->next_input_byte += n;
    cinfo->src->bytes_in_buffer -= static_cast<std::size_t>(n);
}
extern "C" void SrcTerm(j_decompress_ptr) {}

struct Dest {
    // Must stay first, because the Dst functions cast cinfo->dest back to Dest.
    jpeg_destination_mgr pub;
    // Not owned; it belongs to the caller of RunEncode and grows by one buffer at a time.
    std::vector<std::uint8_t> *out;
    JOCTET buffer[4096];
};
extern "C" void DstInit(j_compress_ptr cinfo)
{
    auto *d = reinterpret_cast<Dest *>(cinfo->dest);
    d->pub.next_output_byte = d->buffer;
    d->pub.free_in_buffer = sizeof d->buffer;
}
// Called when the buffer is full. The whole buffer is taken whatever free_in_buffer says, as
// libjpeg's contract asks, and both fields are reset for the next round.
extern "C" boolean DstEmpty(j_compress_ptr cinfo)
{
    auto *d = reinterpret_cast<Dest *>(cinfo->dest);
    d->out->insert(d->out->end(), d->buffer, d->buffer + sizeof d->buffer);
    d->pub.next_output_byte = d->buffer;
    d->pub.free_in_buffer = sizeof d->buffer;
    return TRUE;
}
// Appends the part filled since the last DstEmpty: with 4000 of 4096 bytes still free, the last 96
// are written. Without it the end of the file would be lost.
extern "C" void DstTerm(j_compress_ptr cinfo)
{
    auto *d = reinterpret_cast<Dest *>(cinfo->dest);
    d->out->insert(d->out->end(), d->buffer, d->buffer + (sizeof d->buffer - d->pub.free_in_buffer));
}

// Nothing is copied: data and src must both outlive the decoder that reads through them.
void AttachSource(jpeg_decompress_struct &cinfo, Source &src, const std::uint8_t *data, std::size_t size)
{
    src.pub.init_source = SrcInit;
    src.pub.fill_input_buffer = SrcFill;
    src.pub.skip_input_data = SrcSkip;
    src.pub.resync_to_restart = jpeg_resync_to_restart;
    src.pub.term_source = SrcTerm;
    src.pub.next_input_byte = data;
    src.pub.bytes_in_buffer = size;
    cinfo.src = &src.pub;
}

// Makes room for `size` bytes of rows; false when memory is short. Kept out of
// the decoder's frame so that no exception passes through the library.
bool GrowRows(std::vector<std::uint8_t> &bits, std::size_t size) noexcept
{
    try {
        bits.resize(size);
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

// Runs the decoder; only plain data lives in this frame, so the jump back is safe.
// Returns 0 or the libjpeg message code.
int RunDecode(const std::uint8_t *data, std::size_t size, BmpCodec::TDib *dib, bool headerOnly, bool *tooLarge)
{
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    Source src;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = OnMessage;
    // Set before the first library call that can fail, so that OnError has a valid place to jump
    // to.
    if (setjmp(err.jump)) {
        int code = err.pub.msg_code;
        jpeg_destroy_decompress(&cinfo);
        // Zero means success to the callers, so a failure without a code becomes -1.
        return code ? code : -1;
    }
    jpeg_create_decompress(&cinfo);
    AttachSource(cinfo, src, data, size);
    // TRUE makes a stream that holds only tables, with no image, an error.
    jpeg_read_header(&cinfo, TRUE);
    dib->Width = static_cast<int>(cinfo.image_width);
    dib->Height = static_cast<int>(cinfo.image_height);
    if (headerOnly) {
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    // No picture of the program passes the platform's coordinates: a header of 1029 x 35851
    // pixels was decoded whole before the bitmap refused to be made that high.
    if (cinfo.image_width > JDIMENSION(SizeLimits::MaxSide) || cinfo.image_height > JDIMENSION(SizeLimits::MaxSide)
        || static_cast<std::int64_t>(cinfo.image_width) * cinfo.image_height > BmpCodec::MaxCompressedPixels) {
        *tooLarge = true;
        // Reported through the flag, not the return value, because libjpeg itself raised nothing;
        // Decode turns it into JERR_IMAGE_TOO_BIG.
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    // A single component stays as 8-bit indices into a palette where entry i is the grey i, i, i;
    // everything else is asked for as 24-bit RGB.
    const bool gray = cinfo.num_components == 1;
    cinfo.out_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&cinfo);
    dib->BitCount = gray ? 8 : 24;
    const std::size_t stride = BmpCodec::Stride(dib->Width, dib->BitCount);
    if (gray)
        for (int i = 0; i < 256; ++i)
            dib->Palette.push_back(RGB(i, i, i));
    // The rows grow with the decoded data, so a header declaring a large picture
    // over little data costs only what it holds.
    while (cinfo.output_scanline < cinfo.output_height) {
        const std::size_t at = cinfo.output_scanline * stride;
        if (!GrowRows(dib->Bits, at + stride)) {
            jpeg_destroy_decompress(&cinfo);
            return JERR_OUT_OF_MEMORY;
        }
        // Taken anew for each row, after GrowRows, because growing the vector can move its
        // storage. With a stride of 300, row 2 starts at 600 and the vector has just grown to 900.
        JSAMPROW row = dib->Bits.data() + at;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (!gray) // libjpeg gives R G B; bitmaps keep B G R
        for (int y = 0; y < dib->Height; ++y) {
            std::uint8_t *p = dib->Bits.data() + y * stride;
            for (int x = 0; x < dib->Width; ++x)
                std::swap(p[3 * x], p[3 * x + 2]);
        }
    return 0;
}

// Compresses rgb, rows of width * 3 bytes with no gaps, and appends the file to out; dib supplies
// only the size. Returns 0 or the message code, in which case out may hold part of a file.
int RunEncode(const BmpCodec::TDib *dib, const std::vector<std::uint8_t> *rgb, int quality, bool grayscale,
              bool progressive, std::vector<std::uint8_t> *out)
{
    jpeg_compress_struct cinfo;
    ErrorManager err;
    Dest dest;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = OnMessage;
    if (setjmp(err.jump)) {
        int code = err.pub.msg_code;
        jpeg_destroy_compress(&cinfo);
        return code ? code : -1;
    }
    jpeg_create_compress(&cinfo);
    dest.out = out;
    dest.pub.init_destination = DstInit;
    dest.pub.empty_output_buffer = DstEmpty;
    dest.pub.term_destination = DstTerm;
    cinfo.dest = &dest.pub;
    cinfo.image_width = static_cast<JDIMENSION>(dib->Width);
    cinfo.image_height = static_cast<JDIMENSION>(dib->Height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults are derived from in_color_space, so that is set before; the colour space,
    // quality and progression come after, or the defaults would overwrite them. The progression
    // script also depends on the number of components, so it follows the grayscale choice.
    jpeg_set_defaults(&cinfo);
    if (grayscale)
        jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    const std::size_t stride = static_cast<std::size_t>(dib->Width) * 3;
    while (cinfo.next_scanline < cinfo.image_height) {
        // The cast is only for the library's signature; the compressor reads the row and does not
        // write to it.
        JSAMPROW row = const_cast<JSAMPROW>(rgb->data() + cinfo.next_scanline * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return 0;
}

} // namespace

const int JpegCodec::TooLargeCode = JERR_IMAGE_TOO_BIG;
// The code Decode reports when a marker cuts the entropy data short, as OnMessage raises that
// warning to an error. A block that simply runs out gives JERR_INPUT_EOF instead.
const int JpegCodec::EndOfDataCode = JWRN_HIT_MARKER;

BmpCodec::TDib JpegCodec::Decode(const std::uint8_t *data, std::size_t size)
{
    BmpCodec::TDib dib;
    bool tooLarge = false;
    int code = RunDecode(data, size, &dib, false, &tooLarge);
    if (code)
        Raise(code);
    if (tooLarge)
        Raise(JERR_IMAGE_TOO_BIG);
    return dib;
}

// Stops after the header, ahead of the size limits, so it also answers for pictures that Decode
// refuses as too large.
TSize JpegCodec::ReadSize(const std::uint8_t *data, std::size_t size)
{
    BmpCodec::TDib dib;
    bool tooLarge = false;
    int code = RunDecode(data, size, &dib, true, &tooLarge);
    if (code)
        Raise(code);
    return TSize(dib.Width, dib.Height);
}

// Takes only 24-bit rows in B G R order; Compress converts to that first. Quality is brought into
// 1 to 100.
std::vector<std::uint8_t> JpegCodec::Encode(const BmpCodec::TDib &dib, int quality, bool grayscale,
                                            bool progressive)
{
    if (dib.BitCount != 24 || dib.Width <= 0 || dib.Height <= 0)
        throw EInvalidGraphicOperation("Cannot save an empty bitmap");
    const std::size_t inStride = BmpCodec::Stride(dib.Width, 24);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(dib.Width) * 3 * dib.Height);
    for (int y = 0; y < dib.Height; ++y)
        for (int x = 0; x < dib.Width; ++x) {
            const std::uint8_t *s = dib.Bits.data() + y * inStride + 3 * x;
            // The target is packed without row padding, as RunEncode expects: at width 2, pixel x
            // = 1, y = 1 starts at byte (1 * 2 + 1) * 3 = 9.
            std::uint8_t *d = rgb.data() + (static_cast<std::size_t>(y) * dib.Width + x) * 3;
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
        }
    std::vector<std::uint8_t> out;
    int code = RunEncode(&dib, &rgb, std::clamp(quality, 1, 100), grayscale, progressive, &out);
    if (code)
        Raise(code);
    return out;
}

// ============================================================ TJPEGImage

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;
// The copy gets a bitmap object of its own, or none where the source has none.
TJPEGImage::TJPEGImage(const TJPEGImage &o)
    : TGraphic(o), data_(o.data_), bitmap_(o.bitmap_ ? std::make_unique<TBitmap>(*o.bitmap_) : nullptr),
      size_(o.size_), quality_(o.quality_), grayscale_(o.grayscale_), progressive_(o.progressive_),
      pixelFormat_(o.pixelFormat_)
{
}

// Leaves compressed bytes already held as they are; the value is used when Compress next encodes.
void TJPEGImage::SetCompressionQuality(int q) { quality_ = std::clamp(q, 1, 100); }

void TJPEGImage::Compress()
{
    if (!data_.empty() || !bitmap_)
        return;
    // Converts a copy, so bitmap_ keeps its own pixel format.
    TBitmap b24(*bitmap_);
    b24.SetPixelFormat(Graphics::pf24bit);
    BmpCodec::TDib dib;
    dib.Width = b24.Width();
    dib.Height = b24.Height();
    dib.BitCount = 24;
    const std::size_t stride = BmpCodec::Stride(dib.Width, 24);
    dib.Bits.resize(stride * dib.Height);
    for (int y = 0; y < dib.Height; ++y)
        std::memcpy(dib.Bits.data() + y * stride, b24.ScanLine(y), static_cast<std::size_t>(dib.Width) * 3);
    data_ = JpegCodec::Encode(dib, quality_, grayscale_, progressive_);
}

namespace {

std::unique_ptr<TBitmap> BitmapOf(const BmpCodec::TDib &dib)
{
    auto b = std::make_unique<TBitmap>(dib.Width, dib.Height, dib.BitCount == 8 ? Graphics::pf8bit : Graphics::pf24bit);
    if (dib.BitCount == 8)
        b->SetPalette(dib.Palette);
    const std::size_t stride = BmpCodec::Stride(dib.Width, dib.BitCount);
    // Only the pixel bytes are copied, since the two sides may space their rows differently: a
    // width of 5 gives 5 bytes in grey and 15 in colour.
    const std::size_t rowBytes = static_cast<std::size_t>(dib.Width) * (dib.BitCount / 8);
    for (int y = 0; y < dib.Height; ++y)
        std::memcpy(b->ScanLine(y), dib.Bits.data() + y * stride, rowBytes);
    return b;
}

} // namespace

void TJPEGImage::DIBNeeded()
{
    if (bitmap_ || data_.empty())
        return;
    bitmap_ = BitmapOf(JpegCodec::Decode(data_.data(), data_.size()));
}

// An empty picture yields an empty bitmap, not a failure. The reference holds until LoadFromStream
// or Assign replaces the bitmap.
const TBitmap &TJPEGImage::Bitmap()
{
    DIBNeeded();
    if (!bitmap_)
        bitmap_ = std::make_unique<TBitmap>();
    return *bitmap_;
}

void TJPEGImage::Draw(TCanvas &canvas, const TRect &r)
{
    DIBNeeded();
    if (bitmap_)
        bitmap_->Draw(canvas, r);
}

void TJPEGImage::LoadFromStream(std::istream &in)
{
    std::vector<std::uint8_t> bytes = Streams::ReadRest(in);
    // decode at once so that a broken file fails here and not when drawn
    BmpCodec::TDib dib = JpegCodec::Decode(bytes.data(), bytes.size());
    // The bitmap is made from the rows just decoded, before anything is taken: a file that
    // fails leaves the picture as it was, and it is decoded once.
    std::unique_ptr<TBitmap> decoded = BitmapOf(dib);
    // The bytes are kept as read, so saving an unchanged picture writes them back without a second
    // lossy encoding.
    data_ = std::move(bytes);
    bitmap_ = std::move(decoded);
    size_ = TSize(dib.Width, dib.Height);
    Changed();
}

void TJPEGImage::SaveToStream(std::ostream &out) const
{
    // Saving can fill data_ although the method is const; later saves then reuse those bytes.
    const_cast<TJPEGImage *>(this)->Compress();
    if (data_.empty())
        throw EInvalidGraphicOperation("Cannot save an empty bitmap");
    out.write(reinterpret_cast<const char *>(data_.data()), static_cast<std::streamsize>(data_.size()));
}

// Another JPEG is taken over with its bytes and settings. Any other graphic goes through a bitmap,
// built before any member changes, and this picture's own quality, grayscale and progressive
// settings remain for the next encoding.
void TJPEGImage::Assign(const TGraphic &source)
{
    if (auto *j = dynamic_cast<const TJPEGImage *>(&source)) {
        data_ = j->data_;
        bitmap_ = j->bitmap_ ? std::make_unique<TBitmap>(*j->bitmap_) : nullptr;
        size_ = j->size_;
        quality_ = j->quality_;
        grayscale_ = j->grayscale_;
        progressive_ = j->progressive_;
        pixelFormat_ = j->pixelFormat_;
        Changed();
        return;
    }
    auto b = std::make_unique<TBitmap>();
    b->Assign(source);
    size_ = TSize(b->Width(), b->Height());
    bitmap_ = std::move(b);
    // Without this, Compress would find the old bytes and SaveToStream would write the previous
    // picture.
    data_.clear();
    Changed();
}
