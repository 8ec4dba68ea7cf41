/*
 * Keeps registry-style keys and values in an INI file through QSettings, with each root key as a
 * top-level group. TRegistry opens a key, remembers its normalised path and reads or writes values
 * below it as text; the typed methods only convert to and from that text. Reads fall back to the
 * caller's default, and writes report success only when the file has no error. TRegIniFile
 * addresses values by section and name instead, opening a fresh TRegistry for each access.
 */
#include "platform/Registry.h"

#include <QtCore/qdir.h>
#include <QtCore/qmetatype.h>
#include <QtCore/qsettings.h>
#include <QtCore/qstandardpaths.h>
#include <QtCore/qstring.h>
#include <QtCore/qtemporarydir.h>
#include <QtCore/qvariant.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

using Registry::TRootKey;

namespace {

QString RootGroup(TRootKey root) { return root == TRootKey::HKEY_CURRENT_USER ? "HKCU" : "HKLM"; }

// "\Software\VELMORA" or "Software/VELMORA/" into "Software/VELMORA".
std::string Normalised(const std::string &key)
{
    std::string out;
    for (char c : key) {
        if (c == '\\')
            c = '/';
        // Leading and doubled separators are skipped. Absolute and relative keys therefore come
        // out alike, and callers have to look at the first character of the original key to tell
        // them apart.
        if (c == '/' && (out.empty() || out.back() == '/'))
            continue;
        out += c;
    }
    while (!out.empty() && out.back() == '/')
        out.pop_back();
    return out;
}

QString Q(const std::string &s) { return QString::fromStdString(s); }

} // namespace

namespace {

std::unique_ptr<QTemporaryDir> &ScratchFolder()
{
    static std::unique_ptr<QTemporaryDir> folder;
    return folder;
}

} // namespace

// The choice is made at each call, but a TRegistry asks only when it is constructed.
// UseScratchSettings has to come before that, since an existing object stays with the file it
// opened.
std::string Registry::SettingsFileName()
{
    const std::unique_ptr<QTemporaryDir> &scratch = ScratchFolder();
    const QString base = scratch ? scratch->path() : QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return (base + "/velmora/settings.ini").toStdString();
}

void Registry::UseScratchSettings()
{
    // A second call keeps the first folder, so settings already written there stay reachable. The
    // folder is removed when the static pointer is destroyed at exit.
    std::unique_ptr<QTemporaryDir> &scratch = ScratchFolder();
    if (!scratch)
        scratch = std::make_unique<QTemporaryDir>();
}

struct TRegistry::TImpl {
    QSettings settings{QString::fromStdString(Registry::SettingsFileName()), QSettings::IniFormat};
};

TRegistry::TRegistry(TRootKey RootKey) : impl_(std::make_unique<TImpl>()), root_(RootKey)
{
    readOnly_ = RootKey == TRootKey::HKEY_LOCAL_MACHINE;
}

// Defined here because the unique_ptr can only delete TImpl where that type is complete.
TRegistry::~TRegistry() = default;

// A relative key continues from the open one: with "Software/VELMORA" open, "Main" leads to
// "Software/VELMORA/Main", while "\Main" starts at the root. On failure the key that was open
// stays open. With CanCreate nothing is written yet; the key comes into being with its first
// value.
bool TRegistry::OpenKey(const std::string &Key, bool CanCreate)
{
    const bool absolute = !Key.empty() && (Key[0] == '\\' || Key[0] == '/');
    std::string path = Normalised(Key);
    if (!absolute && open_ && !current_.empty())
        path = path.empty() ? current_ : current_ + "/" + path;
    // The path is already complete here; the leading backslash keeps KeyExists from putting the
    // current key in front of it again.
    if (!CanCreate && !KeyExists("\\" + path))
        return false;
    current_ = path;
    open_ = true;
    // Set anew at each opening, so that a preceding OpenKeyReadOnly does not block writes under a
    // key opened normally. The local machine root stays read-only.
    readOnly_ = root_ == TRootKey::HKEY_LOCAL_MACHINE;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string &Key)
{
    if (!OpenKey(Key, false))
        return false;
    readOnly_ = true;
    return true;
}

void TRegistry::CloseKey()
{
    current_.clear();
    open_ = false;
}

// A key exists only through what it holds, a value or a subkey; one that was opened with CanCreate
// but never written to does not count.
bool TRegistry::KeyExists(const std::string &Key) const
{
    const bool absolute = !Key.empty() && (Key[0] == '\\' || Key[0] == '/');
    std::string path = Normalised(Key);
    if (!absolute && open_ && !current_.empty())
        path = current_ + "/" + path;
    QSettings &s = impl_->settings;
    s.beginGroup(RootGroup(root_) + "/" + Q(path));
    const bool exists = !s.childKeys().isEmpty() || !s.childGroups().isEmpty();
    // The group must be closed again, because the other methods use full paths on the same
    // QSettings and an open group would be prefixed to them.
    s.endGroup();
    return exists;
}

// Found tells a missing value from one stored as empty text. It is set on every path, which lets
// callers pass an uninitialised bool.
std::string TRegistry::Read(const std::string &Name, bool &Found) const
{
    Found = false;
    if (!open_)
        return {};
    const QString key = RootGroup(root_) + "/" + Q(current_) + "/" + Q(Name);
    const QVariant v = impl_->settings.value(key);
    if (!v.isValid())
        return {};
    Found = true;
    return v.toString().toStdString();
}

bool TRegistry::ValueExists(const std::string &Name) const
{
    bool found = false;
    Read(Name, found);
    return found;
}

std::vector<std::string> TRegistry::GetValueNames() const
{
    std::vector<std::string> names;
    if (!open_)
        return names;
    QSettings &s = impl_->settings;
    s.beginGroup(RootGroup(root_) + "/" + Q(current_));
    for (const QString &k : s.childKeys())
        names.push_back(k.toStdString());
    s.endGroup();
    return names;
}

// The check for an equal value also asks for the string type: a missing value converts to empty
// text too, and without that test writing "" for the first time would be skipped. After an error
// the value in memory may not have reached the file, so it is written again.
bool TRegistry::Write(const std::string &Name, const std::string &Text)
{
    if (!open_ || readOnly_)
        return false;
    QSettings &s = impl_->settings;
    const QString key = RootGroup(root_) + "/" + Q(current_) + "/" + Q(Name);
    const QString text = Q(Text);
    // A value the file holds already is not written again: each write replaces the whole
    // file and waits for the disk, and every window notes its place and options as it closes.
    if (const QVariant held = s.value(key);
        s.status() == QSettings::NoError && held.typeId() == QMetaType::QString && held.toString() == text)
        return true;
    s.setValue(key, text);
    // Written out at once, as only then does the status show whether the file took the change.
    s.sync();
    return s.status() == QSettings::NoError;
}

bool TRegistry::DeleteValue(const std::string &Name)
{
    if (!open_ || readOnly_ || !ValueExists(Name))
        return false;
    QSettings &s = impl_->settings;
    s.remove(RootGroup(root_) + "/" + Q(current_) + "/" + Q(Name));
    s.sync();
    return s.status() == QSettings::NoError;
}

// Accepts "1" and "0", or "true" and "false" in any case; other text, such as "yes", gives the
// default.
bool TRegistry::ReadBool(const std::string &Name, bool Default) const
{
    bool found;
    const std::string t = Read(Name, found);
    if (!found)
        return Default;
    if (t == "1" || Classes::SameText(t, "true"))
        return true;
    if (t == "0" || Classes::SameText(t, "false"))
        return false;
    return Default;
}

int TRegistry::ReadInteger(const std::string &Name, int Default) const
{
    bool found;
    const std::string t = Read(Name, found);
    if (!found || t.empty())
        return Default;
    // strtoll sets errno on overflow but does not clear it on success, so an older ERANGE would
    // otherwise reject a good number.
    errno = 0;
    char *end = nullptr;
    const long long v = std::strtoll(t.c_str(), &end, 10);
    // The whole text must be a number in int range: "12x" stops at the x, and "3000000000" fits a
    // long long but not an int, so both give the default.
    if (*end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
        return Default;
    return static_cast<int>(v);
}

double TRegistry::ReadFloat(const std::string &Name, double Default) const
{
    bool found;
    const std::string t = Read(Name, found);
    if (!found || t.empty())
        return Default;
    bool ok = false;
    const double v = QString::fromStdString(t).toDouble(&ok);
    return ok ? v : Default;
}

std::string TRegistry::ReadString(const std::string &Name, const std::string &Default) const
{
    bool found;
    const std::string t = Read(Name, found);
    return found ? t : Default;
}

bool TRegistry::WriteBool(const std::string &Name, bool Value) { return Write(Name, Value ? "1" : "0"); }
bool TRegistry::WriteInteger(const std::string &Name, int Value) { return Write(Name, std::to_string(Value)); }
bool TRegistry::WriteFloat(const std::string &Name, double Value)
{
    // Seventeen significant digits are enough for a double to read back as exactly the same value;
    // 0.1 is stored as 0.10000000000000001.
    return Write(Name, QString::number(Value, 'g', 17).toStdString());
}
bool TRegistry::WriteString(const std::string &Name, const std::string &Value) { return Write(Name, Value); }

// ---------------------------------------------------------------- TRegIniFile

TRegIniFile::TRegIniFile(const std::string &Key, TRootKey RootKey) : key_(Normalised(Key)), root_(RootKey) {}

std::string TRegIniFile::ReadString(const std::string &Section, const std::string &Ident,
                                    const std::string &Default) const
{
    TRegistry r(root_);
    // The leading backslash makes the path absolute. Key "Software/VELMORA" and section "Main"
    // open "Software/VELMORA/Main"; an empty section leaves a trailing slash that Normalised
    // drops, so the key itself is read.
    if (!r.OpenKeyReadOnly("\\" + key_ + "/" + Section))
        return Default;
    return r.ReadString(Ident, Default);
}

int TRegIniFile::ReadInteger(const std::string &Section, const std::string &Ident, int Default) const
{
    TRegistry r(root_);
    if (!r.OpenKeyReadOnly("\\" + key_ + "/" + Section))
        return Default;
    return r.ReadInteger(Ident, Default);
}

bool TRegIniFile::ReadBool(const std::string &Section, const std::string &Ident, bool Default) const
{
    TRegistry r(root_);
    if (!r.OpenKeyReadOnly("\\" + key_ + "/" + Section))
        return Default;
    return r.ReadBool(Ident, Default);
}

bool TRegIniFile::WriteString(const std::string &Section, const std::string &Ident, const std::string &Value)
{
    TRegistry r(root_);
    // The section need not exist beforehand. Under the local machine root the key opens but stays
    // read-only, and the write returns false.
    return r.OpenKey("\\" + key_ + "/" + Section, true) && r.WriteString(Ident, Value);
}

bool TRegIniFile::WriteInteger(const std::string &Section, const std::string &Ident, int Value)
{
    // Stored as the same decimal text TRegistry::WriteInteger produces, which is what ReadInteger
    // parses.
    return WriteString(Section, Ident, std::to_string(Value));
}

bool TRegIniFile::WriteBool(const std::string &Section, const std::string &Ident, bool Value)
{
    return WriteString(Section, Ident, Value ? "1" : "0");
}
