// LZW image data of GIF frames: the tolerant decoder and the two encoders.
#include "imaging/GIFImage.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

using GIFImage::TGIFBytes;

namespace GIFImage {

namespace {

// Rows in the order the image data holds them.
std::vector<int> RowOrder(int height, bool interlaced)
{
    std::vector<int> rows;
    rows.reserve(std::size_t(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            rows.push_back(y);
        return rows;
    }
    static constexpr int start[4] = {0, 4, 2, 1};
    static constexpr int step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < height; y += step[pass])
            rows.push_back(y);
    return rows;
}

class TLZWDecoder {
public:
    TLZWDecoder(TGIFReader &stream, int minCodeSize, const std::function<void(const std::string &)> &notice)
        : stream_(stream), notice_(notice)
    {
        minCodeSize_ = minCodeSize > 8 ? 8 : minCodeSize;
        clear_ = 1 << minCodeSize_;
        end_ = clear_ + 1;
        for (int i = 0; i < clear_; ++i)
            suffix_[std::size_t(i)] = std::uint8_t(i);
        nextFree_ = clear_ + 2;
        ResetTable();
    }

    // Fills [out, end) with pixels and returns where it stopped: before end at the end code
    // or the end of the data. Strings are built backwards from the end of the stack, so they
    // lie there in order and are copied whole: this runs for frames of up to 64 megapixels.
    std::uint8_t *Fill(std::uint8_t *out, std::uint8_t *const end)
    {
        while (out != end) {
            if (top_ == StackEnd() && !DecodeString())
                return out;
            const std::size_t n = std::min(std::size_t(end - out), std::size_t(StackEnd() - top_));
            std::memcpy(out, top_, n);
            out += n;
            top_ += n;
        }
        return out;
    }

    // Reads the code after the last pixel, which is the end code in a well-formed file: a
    // missing one is noticed.
    void Finish()
    {
        if (top_ == StackEnd())
            DecodeString();
    }

    // Leaves the stream behind the data's terminator.
    void SkipToTerminator()
    {
        if (terminatorSeen_)
            return;
        blockLeft_ = 0;
        for (;;) {
            const int size = stream_.ReadByte();
            if (size <= 0)
                break;
            stream_.Skip(std::size_t(size));
        }
        terminatorSeen_ = true;
    }

private:
    // Decodes the next code onto the stack; false at the end code or the end of the data.
    bool DecodeString()
    {
        int code = ReadCode();
        if (code < 0)
            return false;
        if (code == clear_) {
            ResetTable();
            do
                code = ReadCode();
            while (code == clear_);
            if (code < 0)
                return false;
            if (code == end_) {
                SkipToTerminator();
                return false;
            }
            if (code > clear_) {
                // A string code with an empty table: nothing can be decoded.
                notice_("Invalid GIF data");
                return false;
            }
            firstPixel_ = code;
            oldCode_ = code;
            Push(code);
            return true;
        }
        if (code == end_) {
            SkipToTerminator();
            return false;
        }
        const int incoming = code;
        if (code >= nextFree_) {
            Push(firstPixel_);
            code = oldCode_;
        }
        // Entries leading round in a circle fill the stack, which is refused. The walk takes
        // a step for every pixel decoded, so it keeps to locals.
        const std::uint16_t *const prefix = prefix_.data();
        const std::uint8_t *const suffix = suffix_.data();
        const std::uint8_t *const bottom = stack_.data();
        const int clear = clear_;
        std::uint8_t *top = top_;
        while (code >= clear) {
            if (top == bottom)
                throw GIFException("Circular decoder table entry");
            *--top = suffix[code];
            code = prefix[code];
        }
        top_ = top;
        firstPixel_ = suffix[code];
        Push(firstPixel_);
        if (nextFree_ <= 4095) {
            prefix_[std::size_t(nextFree_)] = std::uint16_t(oldCode_);
            suffix_[std::size_t(nextFree_)] = std::uint8_t(firstPixel_);
            ++nextFree_;
            if (nextFree_ >= codeLimit_ && codeLimit_ <= 4095) {
                codeLimit_ *= 2;
                ++codeSize_;
            }
        }
        oldCode_ = incoming;
        return true;
    }

    // Only the entries made since the last reset differ from those of a new table (codes
    // below the first free one are never made, codes from the next free one not yet): a
    // frame of a few pixels then costs a few entries, not the whole table, twice.
    void ResetTable()
    {
        for (int i = clear_ + 2; i < nextFree_; ++i) {
            prefix_[std::size_t(i)] = 0;
            suffix_[std::size_t(i)] = 0;
        }
        codeSize_ = minCodeSize_ + 1;
        codeLimit_ = 2 * clear_;
        nextFree_ = clear_ + 2;
        top_ = StackEnd();
    }

    void Push(int pixel)
    {
        // Only a table whose entries lead round in a circle can fill the stack.
        if (top_ == stack_.data())
            throw GIFException("Circular decoder table entry");
        *--top_ = std::uint8_t(pixel);
    }

    std::uint8_t *StackEnd() { return stack_.data() + stack_.size(); }

    // Next byte of the data sub-blocks; -1 after the terminator or at the end.
    int NextByte()
    {
        while (blockLeft_ == 0) {
            if (terminatorSeen_)
                return -1;
            const int size = stream_.ReadByte();
            if (size < 0)
                return -1;
            if (size == 0) {
                terminatorSeen_ = true;
                return -1;
            }
            blockLeft_ = size;
            if (stream_.Remaining() < std::size_t(size)) {
                notice_("Premature end of data");
                blockLeft_ = int(stream_.Remaining());
                if (blockLeft_ == 0)
                    return -1;
            }
        }
        --blockLeft_;
        return stream_.ReadByte();
    }

    int ReadCode()
    {
        if (firstCall_) {
            firstCall_ = false;
            return clear_;
        }
        while (bits_ < codeSize_) {
            const int b = NextByte();
            if (b < 0) {
                if (terminatorSeen_ && bits_ == 0)
                    notice_("Decoder bit buffer under-run");
                return -1;
            }
            bucket_ |= std::uint32_t(b) << bits_;
            bits_ += 8;
        }
        const int code = int(bucket_ & ((1u << codeSize_) - 1));
        bucket_ >>= codeSize_;
        bits_ -= codeSize_;
        return code;
    }

    TGIFReader &stream_;
    const std::function<void(const std::string &)> &notice_;
    int minCodeSize_ = 0, clear_ = 0, end_ = 0, codeSize_ = 0, codeLimit_ = 0, nextFree_ = 0;
    int firstPixel_ = 0, oldCode_ = 0, bits_ = 0, blockLeft_ = 0;
    std::uint32_t bucket_ = 0;
    bool firstCall_ = true;
    bool terminatorSeen_ = false;
    std::array<std::uint16_t, 4096> prefix_{};
    std::array<std::uint8_t, 4096> suffix_{};
    std::array<std::uint8_t, 4097> stack_{};
    // The first pixel of the string being taken, which ends at the end of the stack.
    std::uint8_t *top_ = StackEnd();
};

} // namespace

std::uint64_t DecodePixels(TGIFReader &stream, std::uint8_t *pixels, int width, int height, bool interlaced,
                           std::uint8_t fill, const std::function<void(const std::string &)> &notice)
{
    const std::size_t count = std::size_t(width) * std::size_t(height);
    if (count > 0)
        std::memset(pixels, fill, count);
    const int minCodeSize = stream.ReadByte();
    if (minCodeSize < 0)
        return 0;
    TLZWDecoder decoder(stream, minCodeSize, notice);
    std::uint64_t given = 0;
    bool complete = true;
    for (int y : RowOrder(height, interlaced)) {
        std::uint8_t *const row = pixels + std::size_t(y) * std::size_t(width), *const rowEnd = row + width;
        std::uint8_t *const reached = decoder.Fill(row, rowEnd);
        given += std::uint64_t(reached - row);
        if (reached != rowEnd) {
            complete = false;
            break;
        }
    }
    if (complete)
        decoder.Finish();
    // Codes after the last pixel (or a missing end code) would otherwise leave
    // the stream inside the data, and the next block would be misread.
    decoder.SkipToTerminator();
    return given;
}

std::uint64_t MostPixelsDecoded(int minCodeSize, std::uint64_t dataBytes, std::uint64_t enough)
{
    // The codes as the decoder reads them: its code size, and its table growing by an entry
    // for each code after the first. A code gives a string one pixel longer than the last
    // one's at most (an entry is a string made so, or the string the last code gave and one
    // more pixel), and a clear code only starts again from one pixel at the narrowest
    // width, which gives less: the most comes from one run of codes without a clear.
    const int size = std::clamp(minCodeSize, 0, 8);
    const int clear = 1 << size;
    int codeSize = size + 1, codeLimit = 2 * clear, nextFree = clear + 2;
    std::uint64_t bits = dataBytes > (UINT64_MAX >> 3) ? UINT64_MAX : dataBytes * 8;
    std::uint64_t pixels = 0, longest = 0;
    bool first = true;
    while (bits >= std::uint64_t(codeSize) && pixels < enough) {
        if (!first && nextFree > 4095) {
            // A full table makes no entries: every code left gives the longest string at most.
            const std::uint64_t codes = bits / std::uint64_t(codeSize);
            const std::uint64_t room = enough - pixels;
            return codes >= (room + longest - 1) / longest ? enough : pixels + codes * longest;
        }
        bits -= std::uint64_t(codeSize);
        // the decoder's stack holds 4097 pixels: no string is longer
        longest = std::min<std::uint64_t>(longest + 1, 4097);
        pixels += longest;
        if (!first) {
            ++nextFree;
            if (nextFree >= codeLimit && codeLimit <= 4095) {
                codeLimit *= 2;
                ++codeSize;
            }
        }
        first = false;
    }
    return std::min(pixels, enough);
}

std::uint64_t MostPixelsOfImageData(const TGIFReader &stream, std::uint64_t enough)
{
    const std::uint8_t *const at = stream.Current();
    const std::size_t present = stream.Remaining();
    if (present == 0)
        return 0;
    // The sub-blocks' bytes, as many as are present of each: the decoder reads a short
    // last block as far as it goes.
    std::uint64_t bytes = 0;
    for (std::size_t i = 1; i < present;) {
        const std::size_t size = at[i++];
        if (size == 0)
            break;
        const std::size_t taken = std::min(size, present - i);
        bytes += taken;
        i += taken;
    }
    return MostPixelsDecoded(at[0], bytes, enough);
}

int HighestIndexReaching(const std::uint8_t *pixels, std::size_t count, int limit)
{
    if (count == 0 || limit > 255)
        return -1;
    // Every index is at most the union of their bits: when that is below the limit, so are they.
    std::uint64_t bits = 0;
    const std::uint8_t *p = pixels, *const end = pixels + count, *const wholeEnd = end - count % 8;
    for (; p != wholeEnd; p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        bits |= word;
    }
    for (; p != end; ++p)
        bits |= *p;
    bits |= bits >> 32;
    bits |= bits >> 16;
    bits |= bits >> 8;
    if (int(bits & 0xFF) < limit)
        return -1;
    std::array<bool, 256> seen{};
    bool *const seenAt = seen.data();
    for (p = pixels; p != end; ++p)
        seenAt[*p] = true;
    for (int index = 255; index >= limit; --index)
        if (seen[std::size_t(index)])
            return index;
    return -1;
}

void EncodePixels(TGIFBytes &stream, TGIFEncoding encoding, int minCodeSize, int colorCount,
                  const std::uint8_t *pixels, int width, int height, bool interlaced, THashTable *table)
{
    std::unique_ptr<TGIFEncoder> encoder;
    if (encoding == GIFImage::enRLE)
        encoder = std::make_unique<TRLEEncoder>();
    else
        encoder = std::make_unique<TLZWEncoder>(table);
    encoder->Encode(stream, minCodeSize, colorCount, pixels, interlaced, height, width);
}

} // namespace GIFImage

// ---------------------------------------------------------------- streams

std::size_t TGIFStream::Read(void *, std::size_t)
{
    throw SysUtils::Exception("Invalid stream operation");
}

std::size_t TGIFStream::Write(const void *, std::size_t)
{
    throw SysUtils::Exception("Invalid stream operation");
}

std::size_t TGIFStream::Seek(std::int64_t, Streams::TSeekOrigin)
{
    throw SysUtils::Exception("Invalid stream operation");
}

TGIFWriter::~TGIFWriter()
{
    Flush();
}

std::size_t TGIFWriter::Write(const void *Buffer, std::size_t Count)
{
    const auto *bytes = static_cast<const std::uint8_t *>(Buffer);
    for (std::size_t i = 0; i < Count; ++i)
        WriteByte(bytes[i]);
    return Count;
}

void TGIFWriter::Flush()
{
    if (fill_ <= 1)
        return;
    buffer_[0] = std::uint8_t(fill_ - 1);
    target_.insert(target_.end(), buffer_.begin(), buffer_.begin() + fill_);
    fill_ = 1;
}

// ---------------------------------------------------------------- encoders

void TGIFEncoder::Encode(TGIFBytes &stream, int minCodeSize, int colorCount, const std::uint8_t *pixels,
                         bool interlaced, int height, int width)
{
    if (minCodeSize < 2)
        minCodeSize = 2;
    if (minCodeSize > 8)
        minCodeSize = 8;
    stream.push_back(std::uint8_t(minCodeSize));
    initialCodeSize_ = minCodeSize + 1;
    codeSize_ = initialCodeSize_;
    codeLimit_ = (1 << codeSize_) - 1;
    clear_ = 1 << minCodeSize;
    end_ = clear_ + 1;
    firstFree_ = clear_ + 2;
    bucket_ = 0;
    bits_ = 0;
    clearFlag_ = false;
    width_ = width;
    pixels_ = pixels;
    rows_.clear();
    walk_ = 0;
    next_ = rowEnd_ = nullptr;
    const bool anyPixel = pixels && width > 0 && height > 0;
    if (anyPixel && GIFImage::HighestIndexReaching(pixels, std::size_t(width) * std::size_t(height), colorCount) >= 0)
        throw GIFException("Color not in color table");
    {
        TGIFWriter writer(stream);
        writer_ = &writer;
        TOnExit detach([this] { writer_ = nullptr; });
        if (anyPixel) {
            rows_ = GIFImage::RowOrder(height, interlaced);
            walk_ = std::size_t(-1);
            NextRow();
            EncodeAll();
        }
        // Packed as it is, whatever the encoder does after its own codes.
        TGIFEncoder::EmitCode(end_);
        FinishBits();
    }
    stream.push_back(0);
}

void TGIFEncoder::NextRow()
{
    if (++walk_ >= rows_.size()) {
        next_ = rowEnd_ = nullptr;
        return;
    }
    next_ = pixels_ + std::size_t(rows_[walk_]) * std::size_t(width_);
    rowEnd_ = next_ + width_;
}

void TGIFEncoder::EmitCode(int code)
{
    bucket_ |= std::uint32_t(code) << bits_;
    bits_ += codeSize_;
    while (bits_ >= 8) {
        writer_->WriteByte(std::uint8_t(bucket_));
        bucket_ >>= 8;
        bits_ -= 8;
    }
}

void TGIFEncoder::EmitClear()
{
    clearFlag_ = true;
    EmitCode(clear_);
}

void TGIFEncoder::FinishBits()
{
    if (bits_ > 0)
        writer_->WriteByte(std::uint8_t(bucket_));
    bits_ = 0;
    bucket_ = 0;
}

void THashTable::Clear()
{
    if (slots_.empty()) {
        slots_.assign(Size, 0xFFFFFFFFu);
        // Codes from the first free one up to 4094 at most between two clears.
        filled_.reserve(4096);
        return;
    }
    for (const std::uint16_t slot : filled_)
        slots_[slot] = 0xFFFFFFFFu;
    filled_.clear();
}

void THashTable::Insert(std::uint32_t key, int code)
{
    if (slots_.empty())
        Clear();
    for (int slot = Home(key), step = Step(slot);; slot = Next(slot, step))
        if (!Occupied(slots_[std::size_t(slot)])) {
            // Noted before it is filled: a slot filled is always one the next clear empties.
            filled_.push_back(std::uint16_t(slot));
            slots_[std::size_t(slot)] = (key << 12) | std::uint32_t(code);
            return;
        }
}

int THashTable::Lookup(std::uint32_t key) const
{
    if (slots_.empty())
        return -1;
    for (int slot = Home(key), step = Step(slot);; slot = Next(slot, step)) {
        const std::uint32_t v = slots_[std::size_t(slot)];
        if (!Occupied(v))
            return -1;
        if ((v >> 12) == key)
            return int(v & 0xFFF);
    }
}

void TLZWEncoder::EmitCode(int code)
{
    TGIFEncoder::EmitCode(code);
    if (nextFree_ > codeLimit_ || clearFlag_) {
        if (clearFlag_) {
            codeSize_ = initialCodeSize_;
            codeLimit_ = (1 << codeSize_) - 1;
            clearFlag_ = false;
        } else {
            ++codeSize_;
            codeLimit_ = codeSize_ == 12 ? 4096 : (1 << codeSize_) - 1;
        }
    }
}

void TLZWEncoder::EmitClear()
{
    table_.Clear();
    nextFree_ = firstFree_;
    TGIFEncoder::EmitClear();
}

void TLZWEncoder::EncodeAll()
{
    EmitClear();
    int prefix = NextPixel();
    // This runs for every pixel of frames of up to 64 megapixels, so the row is walked by
    // pointer, and through locals: members are reached through the coder, whose dynamic type
    // a checking build verifies at each use.
    THashTable &table = table_;
    while (MorePixels()) {
        for (const std::uint8_t *p = next_, *const end = rowEnd_; p != end; ++p) {
            const int c = *p;
            const std::uint32_t key = (std::uint32_t(prefix) << 8) | std::uint32_t(c);
            const int code = table.Probe(key);
            if (code >= 0) {
                prefix = code;
                continue;
            }
            EmitCode(prefix);
            prefix = c;
            if (nextFree_ > 4094)
                EmitClear();
            else
                table.Insert(key, nextFree_++);
        }
        NextRow();
    }
    EmitCode(prefix);
}

void TRLEEncoder::EmitClear()
{
    bump_ = bumpStart_;
    clearAt_ = clearStart_;
    count_ = 0;
    tableLength_ = 0;
    TGIFEncoder::EmitClear();
    codeSize_ = initialCodeSize_;
    codeLimit_ = (1 << codeSize_) - 1;
}

void TRLEEncoder::EncodeAll()
{
    bumpStart_ = clear_ - 1;
    clearStart_ = initialCodeSize_ - 1 > 3 ? clear_ - 2 : 9;
    maxRunCodes_ = 4095 - firstFree_;
    tablePixel_ = runPixel_ = -1;
    EmitClear();
    int pixel = -1, run = 0;
    while (MorePixels()) {
        const int c = NextPixel();
        if (run > 0 && c != pixel) {
            runPixel_ = pixel;
            FlushRun(run);
            run = 0;
        }
        pixel = c;
        ++run;
    }
    if (run > 0) {
        runPixel_ = pixel;
        FlushRun(run);
    }
}

void TRLEEncoder::FlushRun(int n)
{
    if (n == 1)
        Output(runPixel_);
    else if (clearFlag_)
        FlushFromClear(n);
    else if (tableLength_ > 1 && tablePixel_ == runPixel_)
        FlushWithTable(n);
    else if (1 + Triangle(n) < n) {
        EmitClear();
        FlushFromClear(n);
    } else
        for (int i = 0; i < n; ++i)
            Output(runPixel_);
}

void TRLEEncoder::Output(int code)
{
    clearFlag_ = false;
    EmitCode(code);
    ++count_;
    if (count_ == bump_) {
        bump_ += 1 << codeSize_;
        ++codeSize_;
    }
    if (count_ == clearAt_)
        EmitClear();
}

void TRLEEncoder::RestoreClearThreshold()
{
    clearAt_ = clearStart_;
    if (count_ >= clearAt_)
        EmitClear();
}

void TRLEEncoder::FlushFromClear(int n)
{
    clearAt_ = maxRunCodes_;
    tablePixel_ = runPixel_;
    int k = 1;
    while (n > 0) {
        if (k == 1) {
            tableLength_ = 1;
            Output(runPixel_);
            n -= 1;
        } else if (n >= k) {
            tableLength_ = k;
            Output(firstFree_ + k - 2);
            n -= k;
        } else {
            ++tableLength_;
            Output(n == 1 ? runPixel_ : firstFree_ + n - 2);
            n = 0;
            break;
        }
        k = count_ == 0 ? 1 : k + 1;
    }
    RestoreClearThreshold();
}

void TRLEEncoder::FlushWithTable(int n)
{
    int m = n / tableLength_, r = n % tableLength_;
    int extra = r > 0 ? 1 : 0;
    if (count_ + m + extra > maxRunCodes_) {
        m = maxRunCodes_ - count_;
        r = n - m * tableLength_;
        extra = 1 + Triangle(r);
    }
    if (1 + Triangle(n) < m + extra) {
        EmitClear();
        FlushFromClear(n);
        return;
    }
    clearAt_ = maxRunCodes_;
    for (int i = 0; i < m; ++i)
        Output(firstFree_ + tableLength_ - 2);
    if (r > 0) {
        if (clearFlag_)
            FlushFromClear(r);
        else
            Output(r == 1 ? runPixel_ : firstFree_ + r - 2);
    }
    RestoreClearThreshold();
}

namespace {
int RunIntSqrt(int x)
{
    if (x <= 1)
        return x;
    int digits = 0;
    for (int v = x; v > 0; v >>= 2)
        ++digits;
    int r = 1 << digits;
    for (;;) {
        const int next = (r + x / r) / 2;
        if (next == r || next == r + 1)
            return std::min(r, next);
        r = next;
    }
}
} // namespace

int TRLEEncoder::Triangle(int n) const
{
    const long k = maxRunCodes_;
    int cost = 0;
    while (n >= k * (k + 1) / 2) {
        n -= int(k * (k + 1) / 2);
        cost += int(k);
    }
    if (n > 0) {
        int j = RunIntSqrt(2 * n);
        while (j > 0 && j * (j + 1) >= 2 * n)
            --j;
        while (j * (j + 1) < 2 * n)
            ++j;
        cost += j;
    }
    return cost;
}
