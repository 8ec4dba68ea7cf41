// LZW image data of GIF frames: the tolerant decoder and the two encoders.
#include "imaging/GIFImage.h"

#include <algorithm>
#include <array>
#include <cstring>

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
        ResetTable();
    }

    // Next pixel; negative at the end code (-2) or the end of the data (-1).
    int NextPixel()
    {
        if (stackTop_ > 0)
            return stack_[std::size_t(--stackTop_)];
        int code = ReadCode();
        if (code < 0)
            return code;
        if (code == clear_) {
            ResetTable();
            do
                code = ReadCode();
            while (code == clear_);
            if (code < 0)
                return code;
            if (code == end_) {
                SkipToTerminator();
                return -2;
            }
            if (code > clear_) {
                // A string code with an empty table: nothing can be decoded.
                notice_("Invalid GIF data");
                return -1;
            }
            firstPixel_ = code;
            oldCode_ = code;
            return code;
        }
        if (code == end_) {
            SkipToTerminator();
            return -2;
        }
        const int incoming = code;
        if (code >= nextFree_) {
            Push(firstPixel_);
            code = oldCode_;
        }
        while (code >= clear_) {
            Push(suffix_[std::size_t(code)]);
            if (prefix_[std::size_t(code)] == code)
                throw GIFException("Circular decoder table entry");
            code = prefix_[std::size_t(code)];
        }
        firstPixel_ = suffix_[std::size_t(code)];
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
        return stack_[std::size_t(--stackTop_)];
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
    void ResetTable()
    {
        for (int i = 0; i < 4096; ++i) {
            prefix_[std::size_t(i)] = 0;
            suffix_[std::size_t(i)] = std::uint8_t(i < clear_ ? i : 0);
        }
        codeSize_ = minCodeSize_ + 1;
        codeLimit_ = 2 * clear_;
        nextFree_ = clear_ + 2;
        stackTop_ = 0;
    }

    void Push(int pixel)
    {
        // Only a table whose entries lead round in a circle can fill the stack.
        if (stackTop_ >= int(stack_.size()))
            throw GIFException("Circular decoder table entry");
        stack_[std::size_t(stackTop_++)] = std::uint8_t(pixel);
    }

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
    int firstPixel_ = 0, oldCode_ = 0, stackTop_ = 0, bits_ = 0, blockLeft_ = 0;
    std::uint32_t bucket_ = 0;
    bool firstCall_ = true;
    bool terminatorSeen_ = false;
    std::array<std::uint16_t, 4096> prefix_{};
    std::array<std::uint8_t, 4096> suffix_{};
    std::array<std::uint8_t, 4097> stack_{};
};

// Packs codes into data sub-blocks of at most 255 bytes.
class TGIFWriter {
public:
    explicit TGIFWriter(TGIFBytes &target) : target_(target) {}
    void WriteByte(std::uint8_t b)
    {
        buffer_[std::size_t(fill_++)] = b;
        if (fill_ == 256)
            Flush();
    }
    void Flush()
    {
        if (fill_ <= 1)
            return;
        buffer_[0] = std::uint8_t(fill_ - 1);
        target_.insert(target_.end(), buffer_.begin(), buffer_.begin() + fill_);
        fill_ = 1;
    }

private:
    TGIFBytes &target_;
    std::array<std::uint8_t, 256> buffer_{};
    int fill_ = 1;
};

class TGIFEncoder {
public:
    TGIFEncoder(TGIFWriter &writer, int minCodeSize) : writer_(writer)
    {
        initialCodeSize_ = minCodeSize + 1;
        codeSize_ = initialCodeSize_;
        codeLimit_ = (1 << codeSize_) - 1;
        clear_ = 1 << minCodeSize;
        end_ = clear_ + 1;
        firstFree_ = clear_ + 2;
    }
    void Emit(int code)
    {
        bucket_ |= std::uint32_t(code) << bits_;
        bits_ += codeSize_;
        while (bits_ >= 8) {
            writer_.WriteByte(std::uint8_t(bucket_));
            bucket_ >>= 8;
            bits_ -= 8;
        }
    }
    void FinishBits()
    {
        if (bits_ > 0)
            writer_.WriteByte(std::uint8_t(bucket_));
        bits_ = 0;
        bucket_ = 0;
    }
    int clear_, end_, firstFree_, initialCodeSize_, codeSize_, codeLimit_;

private:
    TGIFWriter &writer_;
    std::uint32_t bucket_ = 0;
    int bits_ = 0;
};

// The string table of the LZW encoder: open addressing over 8009 slots.
class THashTable {
public:
    static constexpr int Size = 8009;
    THashTable() { Clear(); }
    void Clear() { slots_.assign(Size, 0xFFFFFFFFu); }
    static bool Occupied(std::uint32_t v) { return v < 0xFFFFF000u; }
    void Insert(std::uint32_t key, int code)
    {
        for (int slot = Home(key), step = Step(slot);; slot = Next(slot, step))
            if (!Occupied(slots_[std::size_t(slot)])) {
                slots_[std::size_t(slot)] = (key << 12) | std::uint32_t(code);
                return;
            }
    }
    int Lookup(std::uint32_t key) const
    {
        for (int slot = Home(key), step = Step(slot);; slot = Next(slot, step)) {
            const std::uint32_t v = slots_[std::size_t(slot)];
            if (!Occupied(v))
                return -1;
            if ((v >> 12) == key)
                return int(v & 0xFFF);
        }
    }

private:
    static int Home(std::uint32_t key) { return int(((key >> 4) ^ key) % Size); }
    static int Step(int slot) { return slot == 0 ? 1 : Size - slot; }
    static int Next(int slot, int step)
    {
        slot -= step;
        return slot < 0 ? slot + Size : slot;
    }
    std::vector<std::uint32_t> slots_;
};

// Codes without a string table beyond runs of one pixel: after a clear, the
// codes first free + k - 2 stand for runs of k pixels as the decoder builds
// them, so runs cost about the square root of their length in codes.
class TRLEEncoder {
public:
    explicit TRLEEncoder(TGIFEncoder &enc) : enc_(enc)
    {
        bumpStart_ = enc.clear_ - 1;
        clearStart_ = enc.initialCodeSize_ - 1 > 3 ? enc.clear_ - 2 : 9;
        maxRunCodes_ = 4095 - enc.firstFree_;
    }

    void EmitClear()
    {
        bump_ = bumpStart_;
        clearAt_ = clearStart_;
        count_ = 0;
        tableLength_ = 0;
        clearFlag_ = true;
        enc_.Emit(enc_.clear_);
        enc_.codeSize_ = enc_.initialCodeSize_;
        enc_.codeLimit_ = (1 << enc_.codeSize_) - 1;
    }

    void FlushRun(int pixel, int n)
    {
        runPixel_ = pixel;
        if (n == 1)
            Output(pixel);
        else if (clearFlag_)
            FlushFromClear(n);
        else if (tableLength_ > 1 && tablePixel_ == pixel)
            FlushWithTable(n);
        else if (1 + Triangle(n) < n) {
            EmitClear();
            FlushFromClear(n);
        } else
            for (int i = 0; i < n; ++i)
                Output(pixel);
    }

private:
    void Output(int code)
    {
        clearFlag_ = false;
        enc_.Emit(code);
        ++count_;
        if (count_ == bump_) {
            bump_ += 1 << enc_.codeSize_;
            ++enc_.codeSize_;
        }
        if (count_ == clearAt_)
            EmitClear();
    }

    void RestoreClearThreshold()
    {
        clearAt_ = clearStart_;
        if (count_ >= clearAt_)
            EmitClear();
    }

    void FlushFromClear(int n)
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
                Output(enc_.firstFree_ + k - 2);
                n -= k;
            } else {
                ++tableLength_;
                Output(n == 1 ? runPixel_ : enc_.firstFree_ + n - 2);
                n = 0;
                break;
            }
            k = count_ == 0 ? 1 : k + 1;
        }
        RestoreClearThreshold();
    }

    void FlushWithTable(int n)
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
            Output(enc_.firstFree_ + tableLength_ - 2);
        if (r > 0) {
            if (clearFlag_)
                FlushFromClear(r);
            else
                Output(r == 1 ? runPixel_ : enc_.firstFree_ + r - 2);
        }
        RestoreClearThreshold();
    }

    // Codes needed for a run of n pixels built from a cleared table.
    int Triangle(int n) const
    {
        const long k = maxRunCodes_;
        int cost = 0;
        while (n >= k * (k + 1) / 2) {
            n -= int(k * (k + 1) / 2);
            cost += int(k);
        }
        if (n > 0) {
            int j = IntSqrt(2 * n);
            while (j > 0 && j * (j + 1) >= 2 * n)
                --j;
            while (j * (j + 1) < 2 * n)
                ++j;
            cost += j;
        }
        return cost;
    }

    static int IntSqrt(int x)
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

    TGIFEncoder &enc_;
    int bumpStart_, clearStart_, maxRunCodes_;
    int bump_ = 0, clearAt_ = 0, count_ = 0, tableLength_ = 0, tablePixel_ = -1, runPixel_ = -1;
    bool clearFlag_ = false;
};

} // namespace

void DecodePixels(TGIFReader &stream, std::uint8_t *pixels, int width, int height, bool interlaced,
                  std::uint8_t fill, const std::function<void(const std::string &)> &notice)
{
    const std::size_t count = std::size_t(width) * std::size_t(height);
    if (count > 0)
        std::memset(pixels, fill, count);
    const int minCodeSize = stream.ReadByte();
    if (minCodeSize < 0)
        return;
    TLZWDecoder decoder(stream, minCodeSize, notice);
    bool complete = true;
    for (int y : RowOrder(height, interlaced)) {
        std::uint8_t *row = pixels + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x) {
            const int p = decoder.NextPixel();
            if (p < 0) {
                complete = false;
                break;
            }
            row[x] = std::uint8_t(p);
        }
        if (!complete)
            break;
    }
    if (complete)
        decoder.NextPixel();
    // Codes after the last pixel (or a missing end code) would otherwise leave
    // the stream inside the data, and the next block would be misread.
    decoder.SkipToTerminator();
}

void EncodePixels(TGIFBytes &stream, TGIFEncoding encoding, int minCodeSize, int colorCount,
                  const std::uint8_t *pixels, int width, int height, bool interlaced)
{
    if (minCodeSize < 2)
        minCodeSize = 2;
    if (minCodeSize > 8)
        minCodeSize = 8;
    stream.push_back(std::uint8_t(minCodeSize));
    {
        TGIFWriter writer(stream);
        TGIFEncoder enc(writer, minCodeSize);
        bool clearFlag = false;
        auto resetSize = [&] {
            enc.codeSize_ = enc.initialCodeSize_;
            enc.codeLimit_ = (1 << enc.codeSize_) - 1;
        };
        if (pixels && width > 0 && height > 0) {
            const std::vector<int> rows = RowOrder(height, interlaced);
            auto check = [&](int c) {
                if (c >= colorCount)
                    throw GIFException("Color not in color table");
                return c;
            };
            if (encoding == GIFImage::enRLE) {
                TRLEEncoder rle(enc);
                rle.EmitClear();
                int runPixel = -1, run = 0;
                for (int y : rows)
                    for (int x = 0; x < width; ++x) {
                        const int c = check(pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]);
                        if (run > 0 && c != runPixel) {
                            rle.FlushRun(runPixel, run);
                            run = 0;
                        }
                        runPixel = c;
                        ++run;
                    }
                if (run > 0)
                    rle.FlushRun(runPixel, run);
            } else {
                THashTable table;
                int nextFree = enc.firstFree_;
                auto emitCode = [&](int code) {
                    enc.Emit(code);
                    if (nextFree > enc.codeLimit_ || clearFlag) {
                        if (clearFlag) {
                            resetSize();
                            clearFlag = false;
                        } else {
                            ++enc.codeSize_;
                            enc.codeLimit_ = enc.codeSize_ == 12 ? 4096 : (1 << enc.codeSize_) - 1;
                        }
                    }
                };
                auto emitClear = [&] {
                    table.Clear();
                    nextFree = enc.firstFree_;
                    clearFlag = true;
                    emitCode(enc.clear_);
                };
                emitClear();
                int prefix = -1;
                for (int y : rows)
                    for (int x = 0; x < width; ++x) {
                        const int c = check(pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]);
                        if (prefix < 0) {
                            prefix = c;
                            continue;
                        }
                        const std::uint32_t key = (std::uint32_t(prefix) << 8) | std::uint32_t(c);
                        const int code = table.Lookup(key);
                        if (code >= 0) {
                            prefix = code;
                            continue;
                        }
                        emitCode(prefix);
                        prefix = c;
                        if (nextFree > 4094)
                            emitClear();
                        else
                            table.Insert(key, nextFree++);
                    }
                emitCode(prefix);
            }
        }
        enc.Emit(enc.end_);
        enc.FinishBits();
        writer.Flush();
    }
    stream.push_back(0);
}

} // namespace GIFImage
