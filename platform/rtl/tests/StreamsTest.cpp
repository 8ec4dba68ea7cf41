#include "platform/rtl/LargeBlocks.h"
#include "platform/rtl/Streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

std::string TempFile(const std::string &name)
{
    return (std::filesystem::temp_directory_path() / ("velmora-streams-" + std::to_string(::getpid()) + "-" + name))
        .string();
}

} // namespace

TEST(Streams, FieldsRoundTripLittleEndianThroughMemory)
{
    TMemoryStream s;
    s.WriteUInt8(0xAB);
    s.WriteUInt16(0x1234);
    s.WriteInt32(-2);
    s.WriteUInt32(0xDEADBEEF);
    s.WriteInt64(std::numeric_limits<std::int64_t>::min());
    s.WriteDouble(-0.0);
    s.WriteExtended(1.0L);
    s.WriteString("abc");
    // The bytes as the formats lay them down, least significant first.
    const std::vector<std::uint8_t> head = {0xAB, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0xEF, 0xBE, 0xAD, 0xDE};
    ASSERT_GE(s.Size(), head.size());
    EXPECT_EQ(std::vector<std::uint8_t>(s.Bytes().begin(), s.Bytes().begin() + 11), head);
    EXPECT_EQ(s.Size(), 1u + 2 + 4 + 4 + 8 + 8 + 10 + 3);

    s.SetPosition(0);
    EXPECT_EQ(s.ReadUInt8(), 0xAB);
    EXPECT_EQ(s.ReadUInt16(), 0x1234);
    EXPECT_EQ(s.ReadInt32(), -2);
    EXPECT_EQ(s.ReadUInt32(), 0xDEADBEEFu);
    EXPECT_EQ(s.ReadInt64(), std::numeric_limits<std::int64_t>::min());
    const double z = s.ReadDouble();
    EXPECT_TRUE(z == 0.0 && std::signbit(z));
    EXPECT_EQ(s.ReadExtended(), 1.0L);
    EXPECT_EQ(s.ReadString(3), "abc");
    EXPECT_EQ(s.Remaining(), 0u);
    EXPECT_EQ(s.ReadByte(), -1);
}

TEST(Streams, ShortReadsFailWithoutMovingPastTheEnd)
{
    const std::vector<std::uint8_t> bytes = {1, 2, 3};
    struct Case {
        const char *name;
        void (*read)(TStream &);
    };
    const Case cases[] = {
        {"Int32", [](TStream &s) { s.ReadInt32(); }},
        {"Double", [](TStream &s) { s.ReadDouble(); }},
        {"Extended", [](TStream &s) { s.ReadExtended(); }},
        {"StringLongerThanData", [](TStream &s) { s.ReadString(4); }},
        // A length field of a hostile file: nothing is allocated for it.
        {"FourGigabyteBytes", [](TStream &s) { s.ReadBytes(std::size_t(1) << 32); }},
        {"ElementsThatCannotFit", [](TStream &s) { s.NeedElements(2, 2); }},
        {"HugeElementCount", [](TStream &s) { s.NeedElements(~std::uint64_t(0), 8); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TSpanStream s(bytes);
        s.ReadUInt8();
        EXPECT_THROW(c.read(s), EReadError);
        EXPECT_LE(s.Position(), bytes.size());
    }
}

TEST(Streams, SpanIsReadOnlyAndSeeksClamp)
{
    const std::vector<std::uint8_t> bytes = {10, 20, 30, 40};
    TSpanStream s(bytes);
    EXPECT_THROW(s.WriteUInt8(1), EWriteError);
    EXPECT_EQ(s.Seek(-2, Streams::TSeekOrigin::soEnd), 2u);
    EXPECT_EQ(s.ReadUInt8(), 30);
    EXPECT_EQ(s.Seek(100, Streams::TSeekOrigin::soCurrent), 4u);
    EXPECT_EQ(s.Seek(std::numeric_limits<std::int64_t>::min(), Streams::TSeekOrigin::soCurrent), 0u);
    EXPECT_EQ(s.Seek(std::numeric_limits<std::int64_t>::max(), Streams::TSeekOrigin::soEnd), 4u);
    s.SetPosition(1);
    s.Skip(100);
    EXPECT_EQ(s.Position(), 4u);
}

// A format gives its own message for truncated data.
TEST(Streams, FormatsRaiseTheirOwnReadError)
{
    class TPictureReader : public TSpanStream {
    public:
        using TSpanStream::TSpanStream;

    protected:
        [[noreturn]] void ReadError() const override { throw SysUtils::Exception("Premature end of data"); }
    };
    const std::vector<std::uint8_t> bytes = {1};
    TPictureReader s(bytes);
    try {
        s.ReadUInt16();
        FAIL() << "no error";
    } catch (const SysUtils::Exception &e) {
        EXPECT_STREQ(e.what(), "Premature end of data");
    }
}

TEST(Streams, FilesRoundTripAndCopy)
{
    const std::string name = TempFile("file.bin");
    {
        TFileStream f(name, Streams::TFileMode::fmCreate);
        f.WriteInt32(7);
        f.WriteString("hello");
        EXPECT_EQ(f.Size(), 9u);
    }
    TFileStream f(name, Streams::TFileMode::fmOpenRead);
    EXPECT_EQ(f.Size(), 9u);
    EXPECT_EQ(f.ReadInt32(), 7);
    TMemoryStream m;
    EXPECT_EQ(m.CopyFrom(f, 0), 5u);
    EXPECT_EQ(std::string(m.Bytes().begin(), m.Bytes().end()), "hello");
    EXPECT_THROW(f.ReadUInt8(), EReadError);

    TMemoryStream loaded;
    loaded.LoadFromFile(name);
    EXPECT_EQ(loaded.Size(), 9u);
    std::filesystem::remove(name);
}

TEST(Streams, OpeningErrorsNameTheFile)
{
    const std::string missing = TempFile("missing/none.bin");
    try {
        TFileStream f(missing, Streams::TFileMode::fmOpenRead);
        FAIL() << "opened";
    } catch (const EFOpenError &e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos);
    }
    EXPECT_THROW(TFileStream(missing, Streams::TFileMode::fmCreate), EFCreateError);
}

// A file written field by field, a field written over after seeking back and the file made
// longer after seeking to its end (a seek past it stops there), then read back field by field from every origin: the
// sizes and places the stream tells agree with the bytes the file holds.
TEST(Streams, FileStreamTellsSizeAndPlaceAsItReadsWritesAndSeeks)
{
    const std::string name = TempFile("fields.bin");
    {
        TFileStream f(name, Streams::TFileMode::fmCreate);
        for (int i = 0; i < 1000; ++i)
            f.WriteInt32(i);
        EXPECT_EQ(f.Position(), 4000u);
        EXPECT_EQ(f.Seek(8, Streams::TSeekOrigin::soBeginning), 8u);
        f.WriteInt32(-2); // over the third field
        EXPECT_EQ(f.Size(), 4000u);
        EXPECT_EQ(f.Position(), 12u);
        EXPECT_EQ(f.Seek(4, Streams::TSeekOrigin::soEnd), 4000u);
        f.WriteDouble(0.5);
        EXPECT_EQ(f.Size(), 4008u);
    }
    {
        TFileStream f(name, Streams::TFileMode::fmOpenReadWrite);
        EXPECT_EQ(f.Size(), 4008u);
        f.Seek(0, Streams::TSeekOrigin::soEnd);
        f.WriteUInt8(9);
        EXPECT_EQ(f.Size(), 4009u);
    }
    std::ifstream raw(name, std::ios::binary);
    const std::vector<std::uint8_t> bytes = Streams::ReadRest(raw);
    ASSERT_EQ(bytes.size(), 4009u);
    TFileStream f(name, Streams::TFileMode::fmOpenRead);
    EXPECT_EQ(f.Size(), 4009u);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(f.Position(), std::size_t(i) * 4);
        ASSERT_EQ(f.ReadInt32(), i == 2 ? -2 : i) << i;
    }
    EXPECT_EQ(f.ReadDouble(), 0.5);
    EXPECT_EQ(f.ReadUInt8(), 9);
    EXPECT_THROW(f.ReadUInt8(), EReadError);
    EXPECT_EQ(f.Seek(-5, Streams::TSeekOrigin::soCurrent), 4004u);
    EXPECT_EQ(f.ReadInt32(), int(bytes[4004] | bytes[4005] << 8 | bytes[4006] << 16 | unsigned(bytes[4007]) << 24));
    EXPECT_EQ(f.Seek(-13, Streams::TSeekOrigin::soEnd), 3996u);
    EXPECT_EQ(f.ReadInt32(), 999);
    f.Seek(0, Streams::TSeekOrigin::soBeginning);
    std::vector<std::uint8_t> again(bytes.size());
    f.ReadBuffer(again.data(), again.size());
    EXPECT_TRUE(again == bytes);
    std::filesystem::remove(name);
}

// The rest of a standard stream, across block edges and from where the stream stands; the
// stream is left at its end without a failure, as a reader that stops at the end leaves it.
TEST(Streams, ReadRestTakesEveryByteLeftAndLeavesTheStreamGood)
{
    for (const std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(65536), std::size_t(65536 * 3 + 17)}) {
        std::string bytes(size + 5, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 7919) % 251);
        std::istringstream in(bytes);
        in.seekg(5);
        const std::vector<std::uint8_t> rest = Streams::ReadRest(in);
        ASSERT_EQ(rest.size(), size);
        EXPECT_TRUE(std::equal(rest.begin(), rest.end(), bytes.begin() + 5,
                               [](std::uint8_t a, char b) { return a == std::uint8_t(b); }));
        EXPECT_FALSE(in.fail()) << size;
        EXPECT_EQ(in.tellg(), std::streampos(std::streamoff(bytes.size()))) << size;
    }
}

// The rest of a stream from where it stands, from memory, a span and a file alike (a file of
// 9 MB, whose room is advised for huge pages); each stream is left at its end.
TEST(Streams, RestOfEveryStreamIsItsBytesLeft)
{
    for (const std::size_t size : {std::size_t(0), std::size_t(3), std::size_t(9) << 20}) {
        std::vector<std::uint8_t> bytes(size + 5);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = std::uint8_t((i * 7919) % 251);
        const std::string name = TempFile("rest.bin");
        {
            TFileStream f(name, Streams::TFileMode::fmCreate);
            f.WriteBytes(bytes);
        }
        TMemoryStream memory(bytes);
        TSpanStream span(bytes);
        TFileStream file(name, Streams::TFileMode::fmOpenRead);
        for (TStream *s : {static_cast<TStream *>(&memory), static_cast<TStream *>(&span), static_cast<TStream *>(&file)}) {
            s->Skip(5);
            std::vector<std::uint8_t> copy;
            const std::span<const std::uint8_t> rest = Streams::RestOf(*s, copy);
            ASSERT_EQ(rest.size(), size);
            EXPECT_TRUE(std::equal(rest.begin(), rest.end(), bytes.begin() + 5)) << size;
            EXPECT_EQ(s->Position(), bytes.size()) << size;
        }
        std::filesystem::remove(name);
    }
}

// Room reserved with the advice holds what the vector held and takes what is put in it; a
// block too small for a huge page, or of no memory at all, is left alone.
TEST(LargeBlocks, ReservedRoomKeepsAndTakesValues)
{
    std::vector<double> values{1.5, -2, 3};
    LargeBlocks::Reserve(values, 1000000);
    EXPECT_GE(values.capacity(), 1000000u);
    EXPECT_EQ(values, (std::vector<double>{1.5, -2, 3}));
    values.resize(1000000, 7);
    EXPECT_EQ(values[2], 3);
    EXPECT_EQ(values[999999], 7);
    const double *room = values.data();
    LargeBlocks::Reserve(values, 10); // less than it has: nothing moves
    EXPECT_EQ(values.data(), room);
    std::vector<std::string> labels;
    LargeBlocks::Reserve(labels, 200000);
    for (int i = 0; i < 200000; ++i)
        labels.push_back("P" + std::to_string(i));
    EXPECT_EQ(labels[123456], "P123456");
    EXPECT_EQ(LargeBlocks::AdviseHugePages(nullptr, 0), 0u);
    EXPECT_EQ(LargeBlocks::AdviseHugePages(values.data(), 100), 0u);
    EXPECT_EQ(values[0], 1.5);
}

namespace {

// The mappings of the process that hold Address, with their flags, from /proc/self/smaps.
struct TMapping {
    std::uintptr_t Begin = 0, End = 0;
    std::string Name, Flags;
};

std::vector<TMapping> Mappings()
{
    std::vector<TMapping> result;
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    while (std::getline(smaps, line)) {
        unsigned long long begin = 0, end = 0;
        char name[256] = "";
        if (std::sscanf(line.c_str(), "%llx-%llx %*s %*s %*s %*s %255s", &begin, &end, name) >= 2 &&
            line.find("VmFlags") != 0) {
            result.push_back({std::uintptr_t(begin), std::uintptr_t(end), name, ""});
        } else if (line.rfind("VmFlags:", 0) == 0 && !result.empty()) {
            result.back().Flags = line.substr(8);
        }
    }
    return result;
}

const TMapping *MappingOf(const std::vector<TMapping> &All, const void *Address)
{
    const auto at = reinterpret_cast<std::uintptr_t>(Address);
    for (const TMapping &m : All)
        if (at >= m.Begin && at < m.End)
            return &m;
    return nullptr;
}

} // namespace

// The heap as the programs prepare it: its room is advised for huge pages, and a block of
// megabytes made after a freed one comes from the heap, not from a mapping of its own, so
// that it reuses what is freed; blocks still hold what is written in them, and preparing
// again changes nothing.
TEST(LargeBlocks, PreparedHeapAdvisesItsRoomAndKeepsLargeBlocks)
{
    const std::size_t advised = LargeBlocks::PrepareHeap(std::size_t(64) << 20);
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    if (advised == 0)
        GTEST_SKIP() << "malloc is not served from the C library's heap here";
#endif
    ASSERT_GE(advised, std::size_t(60) << 20);
    std::vector<TMapping> all = Mappings();
    std::size_t hugeHeap = 0;
    for (const TMapping &m : all)
        if (m.Name == "[heap]" && m.Flags.find(" hg") != std::string::npos)
            hugeHeap += m.End - m.Begin;
    EXPECT_GE(hugeHeap, advised);

    std::vector<std::unique_ptr<std::uint8_t[]>> blocks;
    const std::size_t sizes[] = {std::size_t(300) << 10, std::size_t(4) << 20, std::size_t(24) << 20};
    for (const std::size_t size : sizes) {
        blocks.push_back(std::make_unique<std::uint8_t[]>(size));
        std::fill_n(blocks.back().get(), size, std::uint8_t(0x11 * blocks.size()));
    }
    all = Mappings();
    for (const auto &b : blocks) {
        const TMapping *m = MappingOf(all, b.get());
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->Name, "[heap]");
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i][0], std::uint8_t(0x11 * (i + 1)));
        EXPECT_EQ(blocks[i][sizes[i] - 1], std::uint8_t(0x11 * (i + 1)));
    }
    EXPECT_EQ(LargeBlocks::PrepareHeap(), 0u);
}

namespace {

// In a process of its own: exits with 0 where the heap took no room under an address space
// limit of 8 GB.
[[noreturn]] void PrepareHeapUnderALimit()
{
    const rlimit space{rlim_t(8) << 30, rlim_t(8) << 30};
    if (setrlimit(RLIMIT_AS, &space) != 0)
        std::_Exit(2);
    char *const before = static_cast<char *>(sbrk(0));
    const std::size_t advised = LargeBlocks::PrepareHeap(std::size_t(64) << 20);
    const bool grew = static_cast<char *>(sbrk(0)) - before >= (std::ptrdiff_t(64) << 20);
    std::_Exit(advised == 0 && !grew ? 0 : 1);
}

} // namespace

// Under a limit on the address space the heap takes no room ahead: the program's threads
// need their share of it.
TEST(LargeBlocks, PreparedHeapTakesNoRoomUnderAnAddressSpaceLimit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(PrepareHeapUnderALimit(), ::testing::ExitedWithCode(0), "");
}

// A memory stream written at its end, over its bytes and across its end holds what a
// byte-by-byte writer would: the later bytes over the earlier ones.
TEST(Streams, MemoryStreamWritesAtOverAndAcrossItsEnd)
{
    TMemoryStream s;
    std::vector<std::uint8_t> expected;
    const auto write = [&](std::size_t At, const std::string &Text) {
        s.SetPosition(At);
        s.WriteString(Text);
        if (expected.size() < At + Text.size())
            expected.resize(At + Text.size());
        std::copy(Text.begin(), Text.end(), expected.begin() + std::ptrdiff_t(At));
        EXPECT_EQ(s.Position(), At + Text.size()) << Text;
        EXPECT_EQ(s.Bytes(), expected) << Text;
    };
    write(0, "hello");
    write(5, " world");
    write(0, "J");
    write(9, "LD and more");
    write(20, std::string(70000, 'x'));
    write(3, "");
}
