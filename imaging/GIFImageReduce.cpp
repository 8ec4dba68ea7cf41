// Reducing true-colour pictures to at most 256 colours: fixed and quantised
// palettes, colour lookups and error-diffusion dithering.
#include "imaging/GIFImage.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// Red goes into the lowest byte, green into the next and blue into the third, so RGB3(255, 251,
// 240) is 0xF0FBFF. The components must be 0 to 255, since nothing is masked here and a larger one
// would spill into its neighbour.
TColor RGB3(int r, int g, int b)
{
    return TColor(r | (g << 8) | (b << 16));
}
int R(TColor c)
{
    return int(std::uint32_t(c) & 255);
}
int G(TColor c)
{
    return int((std::uint32_t(c) >> 8) & 255);
}
int Bl(TColor c)
{
    return int((std::uint32_t(c) >> 16) & 255);
}

} // namespace

// ---------------------------------------------------------------- lookups

TFastColorLookup::TFastColorLookup(const std::vector<TColor> &palette)
    : TColorLookup(int(std::min<std::size_t>(palette.size(), 256))), palette_(palette), cells_(32768, -1)
{
    // colors_ is capped at 256, so a longer palette is cut here and an index fits the byte of an
    // 8-bit pixel.
    palette_.resize(std::size_t(colors_));
    for (int i = 0; i < colors_; ++i) {
        const TColor c = palette_[std::size_t(i)];
        // Five high bits per component make a 15-bit cell number, below the 32768 cells. For (200,
        // 100, 50) it is 25 + (12 << 5) + (6 << 10) = 6553.
        const int cell = (R(c) >> 3) | ((G(c) >> 3) << 5) | ((Bl(c) >> 3) << 10);
        // When two palette colours fall into one cell, the lower index keeps it; -1 marks a cell
        // without an answer yet.
        if (cells_[std::size_t(cell)] < 0)
            cells_[std::size_t(cell)] = std::int16_t(i);
    }
}

// Takes the answer from the cell table if there is one, and otherwise searches the palette and
// stores the result. Colours with the same top five bits per component therefore share the answer
// of the entry seeded there or of the first colour searched. The components index the table
// unchecked, so they must be 0 to 255.
int TFastColorLookup::NearestIndex(int &red, int &green, int &blue)
{
    // With no entry to read back, the result is 0 and the components stay as they were.
    if (colors_ == 0)
        return 0;
    const int cell = (red >> 3) | ((green >> 3) << 5) | ((blue >> 3) << 10);
    int index = cells_[std::size_t(cell)];
    if (index < 0) {
        int best = INT_MAX;
        for (int i = 0; i < colors_; ++i) {
            const TColor c = palette_[std::size_t(i)];
            // Absolute differences are summed here but squared in TSlowColorLookup, so the two can
            // disagree: differences of (0, 0, 10) beat (4, 4, 4) here by 10 to 12, and lose there
            // by 100 to 48.
            const int d = std::abs(R(c) - red) + std::abs(G(c) - green) + std::abs(Bl(c) - blue);
            if (d < best) {
                best = d;
                index = i;
            }
        }
        cells_[std::size_t(cell)] = std::int16_t(index);
    }
    // The arguments return the chosen colour, from which MapCorrected works out the error.
    const TColor c = palette_[std::size_t(index)];
    red = R(c);
    green = G(c);
    blue = Bl(c);
    return index;
}

TSlowColorLookup::TSlowColorLookup(const std::vector<TColor> &palette)
    : TColorLookup(int(std::min<std::size_t>(palette.size(), 256))), palette_(palette)
{
    palette_.resize(std::size_t(colors_));
}

// Searches the whole palette on every call, without a cache, by squared distance. The strict
// comparison gives a tie to the lowest index.
int TSlowColorLookup::NearestIndex(int &red, int &green, int &blue)
{
    if (colors_ == 0)
        return 0;
    int index = 0;
    long best = LONG_MAX;
    for (int i = 0; i < colors_; ++i) {
        const TColor c = palette_[std::size_t(i)];
        const long dr = R(c) - red, dg = G(c) - green, db = Bl(c) - blue;
        const long d = dr * dr + dg * dg + db * db;
        if (d < best) {
            best = d;
            index = i;
        }
    }
    const TColor c = palette_[std::size_t(index)];
    red = R(c);
    green = G(c);
    blue = Bl(c);
    return index;
}

// Works without a palette, but its index fits the order of WebPalette, where blue runs fastest.
// The division truncates after adding 3: 47 becomes 0, 48 becomes 51, and 255 gives 258 / 51 = 5,
// so white is 5 + 30 + 180 = 215.
int TNetscapeColorLookup::NearestIndex(int &red, int &green, int &blue)
{
    const int r = (red + 3) / 51, g = (green + 3) / 51, b = (blue + 3) / 51;
    red = r * 51;
    green = g * 51;
    blue = b * 51;
    return b + 6 * g + 36 * r;
}

// The weights add up to 256, so the shift brings white back to exactly 255. The grey level doubles
// as the index because GrayPalette holds level i at entry i.
int TGrayScaleLookup::NearestIndex(int &red, int &green, int &blue)
{
    const int grey = (77 * red + 150 * green + 29 * blue) >> 8;
    red = green = blue = grey;
    return grey;
}

// Uses the weights of TGrayScaleLookup without the shift. A grey of 127 weighs 127 * 256 = 32512
// and turns black; 128 weighs 32768 and turns white.
int TMonochromeLookup::NearestIndex(int &red, int &green, int &blue)
{
    const int index = 77 * red + 150 * green + 29 * blue >= 32513 ? 1 : 0;
    red = green = blue = index ? 255 : 0;
    return index;
}

// ---------------------------------------------------------------- ditherers

namespace DW = GIFImage::DitherWeights;

// Leaves errors_ empty, which makes this the engine without error diffusion.
TDitherEngine::TDitherEngine(int width, TColorLookup &lookup) : width_(width), lookup_(lookup) {}

// Sets up three channels of row buffers, where row 0 belongs to the current line and the others to
// the lines below. The pad on both sides gives weights that reach past the picture's edge a cell
// to land in.
TDitherEngine::TDitherEngine(int width, TColorLookup &lookup, int divisor, int rows, int pad)
    : width_(width), lookup_(lookup), divisor_(divisor), pad_(pad),
      errors_(3, std::vector<std::vector<int>>(std::size_t(rows), std::vector<int>(std::size_t(width + 2 * pad), 0)))
{
}

int TDitherEngine::MapPixel(int red, int green, int blue)
{
    const int index = lookup_.NearestIndex(red, green, blue);
    Advance();
    return index;
}

// Adds the error gathered for this pixel, looks up the result and reports what the choice still
// misses. It does not move on, so the caller can spread that error from the same column before
// calling Advance.
int TDitherEngine::MapCorrected(int red, int green, int blue, int error[3])
{
    int value[3] = {red, green, blue};
    const std::size_t at = std::size_t(column_ + pad_);
    for (std::size_t ch = 0; ch < errors_.size(); ++ch) {
        const int sum = errors_[ch][0][at];
        // Stored sums are still multiplied by the weights, and the division happens here: a sum of
        // 24 with divisor 16 adds (24 + 8) / 16 = 2. The clamp keeps the value within the range
        // that the lookup's table needs.
        value[ch] = std::clamp(value[ch] + (sum + divisor_ / 2) / divisor_, 0, 255);
    }
    int chosen[3] = {value[0], value[1], value[2]};
    const int index = lookup_.NearestIndex(chosen[0], chosen[1], chosen[2]);
    for (int ch = 0; ch < 3; ++ch)
        error[ch] = value[ch] - chosen[ch];
    return index;
}

// Adds error times weight to the cells ahead and below, leaving the division to MapCorrected, so
// an error of 10 under a weight of 7 stores 70 and loses no fraction.
void TDitherEngine::Spread(int channel, int error, const GIFImage::TDitherWeight *weights, std::size_t count)
{
    if (error == 0 || errors_.empty())
        return;
    std::vector<std::vector<int>> &rows = errors_[std::size_t(channel)];
    for (std::size_t i = 0; i < count; ++i) {
        const GIFImage::TDitherWeight &w = weights[i];
        // On a right-to-left row direction_ is -1, which mirrors the weights so that they still
        // point at pixels not yet mapped.
        const int col = column_ + w.Column * direction_ + pad_;
        if (w.Row < int(rows.size()) && col >= 0 && col < int(rows[0].size()))
            rows[std::size_t(w.Row)][std::size_t(col)] += error * w.Weight;
    }
}

// Ends a line: the next row of errors becomes row 0 and the scan direction flips, so lines
// alternate between left to right and right to left.
void TDitherEngine::StartNextRow()
{
    for (auto &channel : errors_) {
        if (channel.empty())
            continue;
        // The used row is cleared and put back at the end, which keeps the number of rows
        // constant; old sums left in it would leak into a later line.
        std::vector<int> consumed = std::move(channel.front());
        channel.erase(channel.begin());
        std::fill(consumed.begin(), consumed.end(), 0);
        channel.push_back(std::move(consumed));
    }
    direction_ = -direction_;
    column_ = direction_ > 0 ? 0 : width_ - 1;
}

TFloydSteinbergDitherer::TFloydSteinbergDitherer(int width, TColorLookup &lookup)
    : TDitherEngine(width, lookup, 16, 2, 1)
{
}

int TFloydSteinbergDitherer::MapPixel(int red, int green, int blue)
{
    int error[3];
    const int index = MapCorrected(red, green, blue, error);
    for (int ch = 0; ch < 3; ++ch)
        Spread(ch, error[ch], DW::FloydSteinberg);
    // Spread works from the current column, so moving on has to come last.
    Advance();
    return index;
}

T5by3Ditherer::T5by3Ditherer(int width, TColorLookup &lookup, int divisor) : TDitherEngine(width, lookup, divisor, 3, 2) {}

// Shared by the ditherers that reach two columns sideways and two rows down; they differ in their
// divisor and in the weights their SpreadError passes on.
int T5by3Ditherer::MapPixel(int red, int green, int blue)
{
    int error[3];
    const int index = MapCorrected(red, green, blue, error);
    for (int ch = 0; ch < 3; ++ch)
        if (error[ch] != 0)
            SpreadError(ch, error[ch]);
    Advance();
    return index;
}

TStuckiDitherer::TStuckiDitherer(int width, TColorLookup &lookup) : T5by3Ditherer(width, lookup, 42) {}
void TStuckiDitherer::SpreadError(int channel, int error) { Spread(channel, error, DW::Stucki); }

TSierraDitherer::TSierraDitherer(int width, TColorLookup &lookup) : T5by3Ditherer(width, lookup, 32) {}
void TSierraDitherer::SpreadError(int channel, int error) { Spread(channel, error, DW::Sierra); }

TJaJuNiDitherer::TJaJuNiDitherer(int width, TColorLookup &lookup) : T5by3Ditherer(width, lookup, 48) {}
void TJaJuNiDitherer::SpreadError(int channel, int error) { Spread(channel, error, DW::JaJuNi); }

TSteveArcheDitherer::TSteveArcheDitherer(int width, TColorLookup &lookup) : TDitherEngine(width, lookup, 200, 4, 3) {}

int TSteveArcheDitherer::MapPixel(int red, int green, int blue)
{
    int error[3];
    const int index = MapCorrected(red, green, blue, error);
    for (int ch = 0; ch < 3; ++ch)
        Spread(ch, error[ch], DW::SteveArche);
    Advance();
    return index;
}

TBurkesDitherer::TBurkesDitherer(int width, TColorLookup &lookup) : TDitherEngine(width, lookup, 32, 2, 2) {}

int TBurkesDitherer::MapPixel(int red, int green, int blue)
{
    int error[3];
    const int index = MapCorrected(red, green, blue, error);
    for (int ch = 0; ch < 3; ++ch)
        Spread(ch, error[ch], DW::Burkes);
    Advance();
    return index;
}

// The ditherer keeps using the given lookup, which must outlive it. A value outside the list gives
// a null pointer.
std::unique_ptr<TDitherEngine> GIFImage::MakeDitherer(TDitherMode method, int width, TColorLookup &lookup)
{
    switch (method) {
    case GIFImage::diNearest: return std::make_unique<TDitherEngine>(width, lookup);
    case GIFImage::diFloydSteinberg: return std::make_unique<TFloydSteinbergDitherer>(width, lookup);
    case GIFImage::diStucki: return std::make_unique<TStuckiDitherer>(width, lookup);
    case GIFImage::diSierra: return std::make_unique<TSierraDitherer>(width, lookup);
    case GIFImage::diJaJuNi: return std::make_unique<TJaJuNiDitherer>(width, lookup);
    case GIFImage::diSteveArche: return std::make_unique<TSteveArcheDitherer>(width, lookup);
    case GIFImage::diBurkes: return std::make_unique<TBurkesDitherer>(width, lookup);
    }
    return nullptr;
}

// ---------------------------------------------------------------- palettes and quantiser

namespace {

struct TOctreeNode {
    bool leaf = false;
    // Sums over the pixels that ended in this node; Walk divides them to get the average colour.
    long pixels = 0, red = 0, green = 0, blue = 0;
    // Links the inner nodes of one level, headed by reducible_. The pointer does not own;
    // ownership runs through children.
    TOctreeNode *nextReducible = nullptr;
    std::unique_ptr<TOctreeNode> children[8];
};

// Octree quantiser: Add sorts pixels into leaves and merges leaves whenever there are more than
// maxColors_, so memory stays bounded while the picture is read. Colors then gives one average per
// leaf.
class TColorQuantizer {
public:
    TColorQuantizer(int maxColors, int colorBits) : maxColors_(maxColors), colorBits_(std::clamp(colorBits, 1, 8)) {}

    void Add(int r, int g, int b)
    {
        if (!root_)
            root_ = NewNode(0);
        TOctreeNode *node = root_.get();
        for (int level = 0; !node->leaf; ++level) {
            const int shift = 7 - level;
            // One bit of each component, from the highest down, picks the child. At level 0, (200,
            // 100, 50) has the bits 1, 0, 0 and goes to child 4.
            const int child = (((r >> shift) & 1) << 2) | (((g >> shift) & 1) << 1) | ((b >> shift) & 1);
            if (!node->children[child])
                node->children[child] = NewNode(level + 1);
            node = node->children[child].get();
        }
        ++node->pixels;
        node->red += r;
        node->green += g;
        node->blue += b;
        // A loop, because merging a node with a single child frees no leaf. It runs after the sums
        // are updated, so a merge of the new leaf carries its pixel along.
        while (leaves_ > maxColors_)
            Reduce();
    }

    void Colors(std::vector<TColor> &out) const
    {
        if (root_)
            Walk(root_.get(), out);
    }

private:
    std::unique_ptr<TOctreeNode> NewNode(int level)
    {
        auto n = std::make_unique<TOctreeNode>();
        if (level == colorBits_) {
            n->leaf = true;
            ++leaves_;
        } else {
            n->nextReducible = reducible_[std::size_t(level)];
            reducible_[std::size_t(level)] = n.get();
        }
        return n;
    }

    // Merges the children of one node of the deepest level that still has inner nodes. Since no
    // inner node lies below that level, the children are leaves and stand in no list, so they can
    // be deleted.
    void Reduce()
    {
        int level = colorBits_ - 1;
        while (level > 0 && !reducible_[std::size_t(level)])
            --level;
        TOctreeNode *node = reducible_[std::size_t(level)];
        if (!node)
            return;
        reducible_[std::size_t(level)] = node->nextReducible;
        int children = 0;
        for (auto &c : node->children)
            if (c) {
                node->pixels += c->pixels;
                node->red += c->red;
                node->green += c->green;
                node->blue += c->blue;
                ++children;
                c.reset();
            }
        node->leaf = true;
        // The children vanish but the node itself becomes a leaf: three children merged into one
        // lower the count by 2.
        leaves_ -= children - 1;
    }

    static void Walk(const TOctreeNode *n, std::vector<TColor> &out)
    {
        if (n->leaf) {
            if (n->pixels > 0)
                out.push_back(RGB3(int(n->red / n->pixels), int(n->green / n->pixels), int(n->blue / n->pixels)));
            else
                out.push_back(TColor(0));
            return;
        }
        for (const auto &c : n->children)
            if (c)
                Walk(c.get(), out);
    }

    int maxColors_, colorBits_;
    int leaves_ = 0;
    std::unique_ptr<TOctreeNode> root_;
    std::array<TOctreeNode *, 9> reducible_{};
};

} // namespace

namespace GIFImage {

std::vector<TColor> WebPalette()
{
    std::vector<TColor> p;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                p.push_back(RGB3(51 * r, 51 * g, 51 * b));
    return p;
}

std::vector<TColor> GrayPalette()
{
    std::vector<TColor> p;
    for (int i = 0; i < 256; ++i)
        p.push_back(RGB3(i, i, i));
    return p;
}

std::vector<TColor> BlackWhitePalette()
{
    return {RGB3(0, 0, 0), RGB3(255, 255, 255)};
}

std::vector<TColor> SystemGrayPalette()
{
    return {RGB3(0, 0, 0), RGB3(128, 128, 128), RGB3(192, 192, 192), RGB3(255, 255, 255)};
}

std::vector<TColor> SystemPalette20()
{
    return {RGB3(0, 0, 0),       RGB3(128, 0, 0),     RGB3(0, 128, 0),     RGB3(128, 128, 0),   RGB3(0, 0, 128),
            RGB3(128, 0, 128),   RGB3(0, 128, 128),   RGB3(192, 192, 192), RGB3(192, 220, 192), RGB3(166, 202, 240),
            RGB3(255, 251, 240), RGB3(160, 160, 164), RGB3(128, 128, 128), RGB3(255, 0, 0),     RGB3(0, 255, 0),
            RGB3(255, 255, 0),   RGB3(0, 0, 255),     RGB3(255, 0, 255),   RGB3(0, 255, 255),   RGB3(255, 255, 255)};
}

// 216 web colours followed by the 20 system colours make 236 entries; some colours, such as black
// and white, occur twice.
std::vector<TColor> HalftonePalette()
{
    std::vector<TColor> p = WebPalette();
    const std::vector<TColor> sys = SystemPalette20();
    p.insert(p.end(), sys.begin(), sys.end());
    return p;
}

// The result has a fixed length, colors entries or 256 with system colours, and entries the
// picture does not fill stay black. With system colours the colors argument has no effect.
std::vector<TColor> QuantizedPalette(const TBitmap &bitmap, int colors, int colorBits, bool withSystemColors)
{
    colors = std::clamp(colors, 1, 256);
    std::vector<TColor> palette(std::size_t(withSystemColors ? 256 : colors), TColor(0));
    int start = 0;
    int quantizerColors = colors;
    if (withSystemColors) {
        const std::vector<TColor> sys = SystemPalette20();
        // The system colours take entries 0 to 9 and 246 to 255, which leaves 10 to 245, or 236
        // entries, for the quantiser.
        for (int i = 0; i < 10; ++i) {
            palette[std::size_t(i)] = sys[std::size_t(i)];
            palette[std::size_t(246 + i)] = sys[std::size_t(10 + i)];
        }
        start = 10;
        quantizerColors = 236;
    }
    TBitmap rgb(bitmap);
    rgb.SetPixelFormat(Graphics::pf24bit);
    TColorQuantizer q(quantizerColors, colorBits);
    for (int y = 0; y < rgb.Height(); ++y) {
        const std::uint8_t *row = rgb.ScanLine(y);
        // 24-bit rows hold blue, green, red, hence the reversed offsets.
        for (int x = 0; x < rgb.Width(); ++x)
            q.Add(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    }
    std::vector<TColor> found;
    q.Colors(found);
    for (std::size_t i = 0; i < found.size() && start + int(i) < int(palette.size()); ++i)
        palette[std::size_t(start) + i] = found[i];
    return palette;
}

std::unique_ptr<TBitmap> ReduceToPalette(const TBitmap &source, TColorReduction method, TDitherMode dither,
                                         const std::vector<TColor> &palette, int bits)
{
    // A value outside the lists would answer a bitmap left unconverted, which a caller
    // would take for the reduced one.
    if (method < GIFImage::reNone || method > GIFImage::rePalette)
        throw GIFException("Invalid reduction method");
    if (dither < GIFImage::diNearest || dither > GIFImage::diBurkes)
        throw GIFException("Invalid dither method");
    if (method == GIFImage::reQuantize && (bits < 1 || bits > 8))
        throw GIFException("Quantization bits must be from 1 to 8");
    // Comes after the checks, so even a plain 24-bit copy is refused if its dither mode is
    // invalid.
    if (method == GIFImage::reNone) {
        auto copy = std::make_unique<TBitmap>(source);
        copy->SetPixelFormat(Graphics::pf24bit);
        return copy;
    }
    TBitmap rgb(source);
    TDIBReader reader(rgb, Graphics::pf24bit);
    std::vector<TColor> pal;
    std::unique_ptr<TColorLookup> lookup;
    switch (method) {
    case GIFImage::reSystem20:
        pal = SystemPalette20();
        break;
    case GIFImage::reHalftone256:
        pal = HalftonePalette();
        break;
    case GIFImage::reSystemGray4:
        pal = SystemGrayPalette();
        break;
    case GIFImage::reMonochrome:
        pal = BlackWhitePalette();
        lookup = std::make_unique<TMonochromeLookup>();
        break;
    case GIFImage::reGray256:
        pal = GrayPalette();
        lookup = std::make_unique<TGrayScaleLookup>();
        break;
    case GIFImage::reWeb216:
        pal = WebPalette();
        lookup = std::make_unique<TNetscapeColorLookup>();
        break;
    case GIFImage::reQuantize:
        // With bits from 1 to 8 the shift asks for 2 to 256 colours.
        pal = QuantizedPalette(rgb, 1 << bits, 8, false);
        lookup = std::make_unique<TFastColorLookup>(pal);
        break;
    case GIFImage::reQuantizeSystem:
        pal = QuantizedPalette(rgb, 256, 8, true);
        break;
    case GIFImage::rePalette:
        pal = palette;
        break;
    default:
        break;
    }
    // Methods that set no lookup of their own get the exhaustive search over their palette.
    if (!lookup)
        lookup = std::make_unique<TSlowColorLookup>(pal);
    const int w = rgb.Width(), h = rgb.Height();
    auto out = std::make_unique<TBitmap>(w, h, Graphics::pf8bit);
    // An empty palette offers no index to write, so the 8-bit bitmap goes back without any pixel
    // mapped.
    if (lookup->Colors() == 0 || w == 0 || h == 0)
        return out;
    const std::unique_ptr<TDitherEngine> made = MakeDitherer(dither, w, *lookup);
    if (!made)
        return out;
    TDitherEngine &ditherer = *made;
    {
        TDIBWriter writer(*out, pal, h, w, Graphics::pf8bit);
        for (int y = 0; y < h; ++y) {
            const std::uint8_t *in = reader.ScanLine(y);
            std::uint8_t *row = writer.ScanLine(y);
            // Both ends are tested because the column may run up to w or down to -1, depending on
            // the row's direction.
            while (ditherer.Column() >= 0 && ditherer.Column() < w) {
                const int x = ditherer.Column();
                row[x] = std::uint8_t(ditherer.MapPixel(in[3 * x + 2], in[3 * x + 1], in[3 * x]));
            }
            ditherer.StartNextRow();
        }
        writer.Finish();
    }
    return out;
}

} // namespace GIFImage
