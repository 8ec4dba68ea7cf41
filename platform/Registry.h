// The settings store: keys and named values as the program's settings are addressed
// ("\Software\VELMORA\Editor", value "TreeWidth"), kept in one INI file under the
// user's configuration folder ($XDG_CONFIG_HOME/velmora/settings.ini). Reads answer
// their default when the key or value is missing or holds something else; writes
// report failure by their result and never throw, so a window may save its settings
// while it closes even when the configuration folder cannot be written.
#pragma once

#include "platform/Classes.h"

#include <memory>
#include <string>
#include <vector>

namespace Registry {

// The two roots the program uses; the machine-wide one is only ever read.
enum class TRootKey { HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE };

// The file that holds the settings of the current user.
std::string SettingsFileName();
// From now on this process keeps its settings in a folder of its own, empty at first and
// removed when the process ends, instead of the user's: for the file checks, whose windows
// read their settings as they open and save them as they close, and must neither depend on
// the user's settings nor change them.
void UseScratchSettings();

} // namespace Registry

class TRegistry : public TObject {
public:
    explicit TRegistry(Registry::TRootKey RootKey = Registry::TRootKey::HKEY_CURRENT_USER);
    ~TRegistry() override;

    // Opens a key: "\A\B" from the root, "A\B" below the open key. CanCreate makes
    // a missing key (in memory until a value is written); false when the key does
    // not exist and may not be made.
    bool OpenKey(const std::string &Key, bool CanCreate);
    bool OpenKeyReadOnly(const std::string &Key);
    void CloseKey();
    const std::string &CurrentPath() const { return current_; }
    bool KeyExists(const std::string &Key) const;
    bool ValueExists(const std::string &Name) const;
    std::vector<std::string> GetValueNames() const;
    bool DeleteValue(const std::string &Name);

    bool ReadBool(const std::string &Name, bool Default) const;
    int ReadInteger(const std::string &Name, int Default) const;
    double ReadFloat(const std::string &Name, double Default) const;
    std::string ReadString(const std::string &Name, const std::string &Default) const;

    // False when the key is read-only or the file cannot be written.
    bool WriteBool(const std::string &Name, bool Value);
    bool WriteInteger(const std::string &Name, int Value);
    bool WriteFloat(const std::string &Name, double Value);
    bool WriteString(const std::string &Name, const std::string &Value);

private:
    struct TImpl;
    bool Write(const std::string &Name, const std::string &Text);
    std::string Read(const std::string &Name, bool &Found) const;
    std::unique_ptr<TImpl> impl_;
    Registry::TRootKey root_;
    std::string current_;
    bool readOnly_ = false;
    bool open_ = false;
};

// Sections and values under one key, as INI files address them.
class TRegIniFile : public TObject {
public:
    explicit TRegIniFile(const std::string &Key,
                         Registry::TRootKey RootKey = Registry::TRootKey::HKEY_CURRENT_USER);
    std::string ReadString(const std::string &Section, const std::string &Ident, const std::string &Default) const;
    int ReadInteger(const std::string &Section, const std::string &Ident, int Default) const;
    bool ReadBool(const std::string &Section, const std::string &Ident, bool Default) const;
    bool WriteString(const std::string &Section, const std::string &Ident, const std::string &Value);
    bool WriteInteger(const std::string &Section, const std::string &Ident, int Value);
    bool WriteBool(const std::string &Section, const std::string &Ident, bool Value);

private:
    std::string key_;
    Registry::TRootKey root_;
};
