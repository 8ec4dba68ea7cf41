// What ffmpeg's own tools, an independent reader, make of a video file: the first video
// stream's codec, size, rate and counted frames, and its frames decoded to RGB bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace AviProbe {

inline const char *Missing() { return "ffprobe is missing here; scripts/deps.sh installs it (package ffmpeg)"; }

inline bool Present()
{
    return std::system("ffprobe -version >/dev/null 2>&1") == 0 && std::system("ffmpeg -version >/dev/null 2>&1") == 0;
}

// What the command prints on standard output, and whether it succeeded.
inline bool Run(const std::string &Command, std::string &Out)
{
    Out.clear();
    FILE *p = popen(Command.c_str(), "r");
    if (!p)
        return false;
    char buf[65536];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
        Out.append(buf, n);
    return pclose(p) == 0;
}

struct TProbe {
    bool Ok = false;
    std::string Codec;
    int Width = 0;
    int Height = 0;
    std::string Rate; // "20/1"
    int Frames = -1;  // frames ffprobe decoded
    std::string Text;
};

inline TProbe Probe(const std::string &FileName)
{
    TProbe r;
    r.Ok = Run("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
               "stream=codec_name,width,height,r_frame_rate,nb_read_frames -of default=nw=1 '"
                   + FileName + "' 2>&1",
               r.Text);
    std::istringstream in(r.Text);
    std::map<std::string, std::string> v;
    for (std::string line; std::getline(in, line);)
        if (const auto eq = line.find('='); eq != std::string::npos)
            v[line.substr(0, eq)] = line.substr(eq + 1);
    r.Codec = v["codec_name"];
    r.Width = std::atoi(v["width"].c_str());
    r.Height = std::atoi(v["height"].c_str());
    r.Rate = v["r_frame_rate"];
    r.Frames = v.count("nb_read_frames") ? std::atoi(v["nb_read_frames"].c_str()) : -1;
    return r;
}

// Every frame as rows of R G B bytes, top row first, as ffmpeg decodes them.
inline std::vector<std::vector<std::uint8_t>> DecodeRgb(const std::string &FileName, int Width, int Height)
{
    std::string out;
    std::vector<std::vector<std::uint8_t>> frames;
    if (!Run("ffmpeg -v error -i '" + FileName + "' -f rawvideo -pix_fmt rgb24 -", out))
        return frames;
    const std::size_t size = std::size_t(Width) * std::size_t(Height) * 3;
    for (std::size_t at = 0; size > 0 && at + size <= out.size(); at += size)
        frames.emplace_back(out.begin() + std::ptrdiff_t(at), out.begin() + std::ptrdiff_t(at + size));
    return frames;
}

} // namespace AviProbe
