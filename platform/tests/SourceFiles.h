// Files of the source tree that tests read (sample workbooks and the like). The tree is
// found from VELMORA_SOURCE_DIR when CTest sets it, else where the build was configured from
// (VELMORA_SOURCE_ROOT, which the build gives every test program), else from where the test
// program lies: a build folder inside the tree has it in the folders above. A test run from
// any folder, by hand or by CTest, finds the same files.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace SourceFiles {

inline std::string Path(const std::string &Relative)
{
    namespace fs = std::filesystem;
    if (const char *root = std::getenv("VELMORA_SOURCE_DIR"); root && *root)
        return (fs::path(root) / Relative).string();
    std::error_code error;
#ifdef VELMORA_SOURCE_ROOT
    if (fs::exists(fs::path(VELMORA_SOURCE_ROOT) / Relative, error))
        return (fs::path(VELMORA_SOURCE_ROOT) / Relative).string();
#endif
    fs::path dir = fs::read_symlink("/proc/self/exe", error).parent_path();
    for (int up = 0; !error && !dir.empty() && up < 16; ++up) {
        if (fs::exists(dir / Relative, error))
            return (dir / Relative).string();
        if (dir == dir.parent_path())
            break;
        dir = dir.parent_path();
    }
    // Not found: the name as given, which the test then reports as missing.
    return Relative;
}

} // namespace SourceFiles
