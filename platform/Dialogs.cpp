/*
 * Implements the dialog service with Qt widgets, together with the file filter rules it depends
 * on. A filter string is parsed into entries by ParseFilter, and the functions for Qt's filter
 * texts, extensions and filter indexes build on those entries, counting them from 1.
 * TDialogService supplies neutral defaults that refuse or do nothing, and TQtDialogService
 * overrides them with real dialogs, the clipboard, mail and the cursor. The dialogs take their
 * starting values from the caller's arguments, and a choice is written back only when the user
 * accepts.
 */
#include "platform/Dialogs.h"
#include "platform/DialogOwner.h"

#include "platform/Forms.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QColorDialog>
#include <QCursor>
#include <QDesktopServices>
#include <QUrl>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontMetrics>
#include <QImage>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace Dialogs {

namespace {

// Empty parts are kept, so n separators give n + 1 parts: "a||b" gives "a", "" and "b", and an
// empty text gives one empty part. ParseFilter depends on this, because a dropped part would shift
// the pairs of description and patterns.
std::vector<std::string> Split(const std::string &text, char sep)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t p = text.find(sep, start);
        parts.push_back(text.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos)
            break;
        start = p + 1;
    }
    return parts;
}

// Strips spaces only, not tabs or line ends; a text made of spaces gives an empty string.
std::string Trim(const std::string &s)
{
    std::size_t a = 0, b = s.size();
    while (a < b && s[a] == ' ')
        ++a;
    while (b > a && s[b - 1] == ' ')
        --b;
    return s.substr(a, b - a);
}

} // namespace

// Reads pairs of description and patterns: "Text|*.txt; *.log|All|*.*" gives the entry "Text" with
// "*.txt" and "*.log", then "All" with "*.*". An empty filter gives no entries.
std::vector<TFilterEntry> ParseFilter(const std::string &Filter)
{
    std::vector<TFilterEntry> entries;
    if (Filter.empty())
        return entries;
    const std::vector<std::string> parts = Split(Filter, '|');
    // The test on i + 1 drops a last description that has no patterns after it: "A|*.a|B" has
    // three parts and gives one entry.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        TFilterEntry entry;
        entry.Description = parts[i];
        for (const std::string &p : Split(parts[i + 1], ';')) {
            const std::string pattern = Trim(p);
            // Blank patterns are left out, but the entry itself is kept even with none, so the
            // positions still agree with the caller's filter index.
            if (!pattern.empty())
                entry.Patterns.push_back(pattern);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Builds one Qt filter text for each entry, in the same order, so that a position here is also a
// position in ParseFilter's result. The pair "Text files (*.txt)" and "*.txt;*.*" becomes "Text
// files (*.txt *)".
std::vector<std::string> QtNameFilters(const std::string &Filter)
{
    std::vector<std::string> filters;
    for (const TFilterEntry &entry : ParseFilter(Filter)) {
        std::string description = entry.Description;
        // Qt reads the patterns from the last parentheses; keep only ours there.
        const std::size_t open = description.rfind('(');
        // A found parenthesis also proves that the description is not empty, which back()
        // requires. A description that does not end in ")" keeps its parentheses.
        if (open != std::string::npos && description.back() == ')')
            description = Trim(description.substr(0, open));
        std::string patterns;
        for (const std::string &p : entry.Patterns) {
            if (!patterns.empty())
                patterns += ' ';
            // As a wildcard "*.*" asks for a dot in the name, while "*" also matches names without
            // one.
            patterns += (p == "*.*") ? std::string("*") : p;
        }
        filters.push_back(description + " (" + patterns + ")");
    }
    return filters;
}

// Adds the extension only when the last part of the path has no dot at all. With "wmf",
// "/a.b/plot" becomes "/a.b/plot.wmf", while "plot.txt" and "plot." stay as they are. DefaultExt
// is given without its dot.
std::string ApplyDefaultExt(const std::string &FileName, const std::string &DefaultExt)
{
    if (FileName.empty() || DefaultExt.empty())
        return FileName;
    const std::size_t slash = FileName.find_last_of('/');
    const std::string last = slash == std::string::npos ? FileName : FileName.substr(slash + 1);
    // An empty last part means that the path ends in a slash and names no file to extend.
    if (last.empty() || last.find('.') != std::string::npos)
        return FileName;
    return FileName + "." + DefaultExt;
}

namespace {

// The extension a pattern names ("*.wmf" gives "wmf"), empty for one with wildcards in it.
std::string PatternExtension(const std::string &Pattern)
{
    // The length test rejects "*." alone, which has no extension after the dot.
    if (Pattern.size() < 3 || Pattern.compare(0, 2, "*.") != 0)
        return std::string();
    const std::string ext = Pattern.substr(2);
    return ext.find_first_of("*?[") == std::string::npos ? ext : std::string();
}

std::string NameExtension(const std::string &FileName)
{
    // Only the part after the last slash is searched, so a dot in a directory name does not count:
    // "dir.d/plot" gives an empty extension. So does "plot.", with nothing after its dot.
    const std::size_t slash = FileName.find_last_of('/');
    const std::string last = slash == std::string::npos ? FileName : FileName.substr(slash + 1);
    const std::size_t dot = last.rfind('.');
    return dot == std::string::npos ? std::string() : last.substr(dot + 1);
}

// Compares without regard to case. A pattern such as "*.*" yields an empty extension and is
// skipped, so an entry for all files never claims a name.
bool EntryNames(const TFilterEntry &Entry, const std::string &Extension)
{
    for (const std::string &p : Entry.Patterns) {
        const std::string ext = PatternExtension(p);
        if (!ext.empty() && SysUtils::UpperCase(ext) == SysUtils::UpperCase(Extension))
            return true;
    }
    return false;
}

} // namespace

// Index counts from 1, and the first pattern of that entry decides. With
// "Metafiles|*.wmf;*.emf|All|*.*", index 1 gives "wmf"; index 2 gives DefaultExt because its
// pattern names no extension. An index outside the list also gives DefaultExt.
std::string ChosenExtension(const std::string &Filter, int Index, const std::string &DefaultExt)
{
    const std::vector<TFilterEntry> entries = ParseFilter(Filter);
    if (Index >= 1 && std::size_t(Index) <= entries.size() && !entries[std::size_t(Index - 1)].Patterns.empty()) {
        const std::string ext = PatternExtension(entries[std::size_t(Index - 1)].Patterns.front());
        if (!ext.empty())
            return ext;
    }
    return DefaultExt;
}

// Finds the filter entry that fits the extension of a name. With "Metafiles|*.wmf|Bitmaps|*.bmp",
// the name "plot.BMP" and Chosen 1, the first entry does not match and the loop finds the second
// at i = 1, so the result is 2. A name without an extension, or with one that no entry names,
// keeps Chosen.
int FilterIndexOfName(const std::string &Filter, const std::string &FileName, int Chosen)
{
    const std::string ext = NameExtension(FileName);
    if (ext.empty())
        return Chosen;
    const std::vector<TFilterEntry> entries = ParseFilter(Filter);
    // The chosen entry is tried first, so that it stays when an earlier entry names the same
    // extension.
    if (Chosen >= 1 && std::size_t(Chosen) <= entries.size() && EntryNames(entries[std::size_t(Chosen - 1)], ext))
        return Chosen;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (EntryNames(entries[i], ext))
            return int(i) + 1;
    return Chosen;
}

QWidget *OwnerWindow()
{
    // A message asked for while a modal window opens (a warning of its OnShow) would
    // otherwise belong to the window below it, and the windowing system would raise that
    // one over the window that asked.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return modal;
    return QApplication::activeWindow();
}

} // namespace Dialogs

// ---------------------------------------------------------------------------------

namespace {

// The program's strings are read as UTF-8, as fromStdString does.
QString Q(const std::string &s) { return QString::fromStdString(s); }

QWidget *ActiveWindow() { return Dialogs::OwnerWindow(); }

// Applies the settings that the open and save dialogs share. Empty options are skipped, which
// leaves Qt's own defaults in force.
void Prepare(QFileDialog &dialog, const TFileDialogOptions &o)
{
    dialog.setWindowTitle(Q(o.Title));
    QStringList filters;
    for (const std::string &f : Dialogs::QtNameFilters(o.Filter))
        filters << Q(f);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // FilterIndex counts from 1 and Qt's list from 0; an index outside the list selects
        // nothing, so the dialog keeps its own initial filter.
        const int index = o.FilterIndex - 1;
        if (index >= 0 && index < filters.size())
            dialog.selectNameFilter(filters[index]);
    }
    if (!o.InitialDir.empty())
        dialog.setDirectory(Q(o.InitialDir));
    if (!o.DefaultExt.empty())
        dialog.setDefaultSuffix(Q(o.DefaultExt));
    // This follows setDirectory because a name with a full path moves the dialog to its own
    // directory, which then wins over InitialDir.
    if (!o.FileName.empty())
        dialog.selectFile(Q(o.FileName));
    dialog.setSizeGripEnabled(true);
}

} // namespace

// Shows a modal box and turns the pressed button into a result that belongs to the given button
// set, also when the box is closed without pressing one.
TModalResult TQtDialogService::MessageBox(const std::string &Text, const std::string &Caption,
                                          TMsgButtons Buttons, TMsgDlgType Type)
{
    QMessageBox box(ActiveWindow());
    box.setWindowTitle(Q(Caption));
    box.setText(Q(Text));
    switch (Type) {
    case TMsgDlgType::mtInformation:
        box.setIcon(QMessageBox::Information);
        break;
    case TMsgDlgType::mtWarning:
        box.setIcon(QMessageBox::Warning);
        break;
    case TMsgDlgType::mtError:
        box.setIcon(QMessageBox::Critical);
        break;
    case TMsgDlgType::mtConfirmation:
        box.setIcon(QMessageBox::Question);
        break;
    }
    switch (Buttons) {
    case TMsgButtons::mbOK:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case TMsgButtons::mbOKCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        // The Escape key and closing the window then count as Cancel.
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case TMsgButtons::mbYesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case TMsgButtons::mbYesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    const int pressed = box.exec();
    switch (pressed) {
    case QMessageBox::Ok:
        return Dialogs::mrOk;
    case QMessageBox::Yes:
        return Dialogs::mrYes;
    case QMessageBox::No:
        return Dialogs::mrNo;
    default:
        break;
    }
    // Reached for Cancel, or when no button was reported. The answer must be one the box offered:
    // OK for a box with only that button, No for a Yes/No box, and Cancel for the others.
    if (Buttons == TMsgButtons::mbOK)
        return Dialogs::mrOk;
    return Buttons == TMsgButtons::mbYesNo ? Dialogs::mrNo : Dialogs::mrCancel;
}

// Value supplies the initial text and is replaced only on acceptance. An accepted empty text
// returns true, so callers must look at the result and not at the text to detect a cancel.
bool TQtDialogService::InputQuery(const std::string &Caption, const std::string &Prompt, std::string &Value)
{
    QInputDialog dialog(ActiveWindow());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(Q(Caption));
    dialog.setLabelText(Q(Prompt));
    dialog.setTextValue(Q(Value));
    // The box is as wide as its caption: a window manager cuts a title wider than the
    // window ("New D... Name"). The title bar's font is bold and its buttons take room.
    QFont title = dialog.font();
    title.setBold(true);
    const int wanted = QFontMetrics(title).horizontalAdvance(Q(Caption)) + TitleBarRoom;
    // The caption can only widen the box: with a short one the layout's own width is the larger
    // and is kept.
    dialog.resize(std::max(dialog.sizeHint().width(), wanted), dialog.sizeHint().height());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Value = dialog.textValue().toStdString();
    return true;
}

std::string TQtDialogService::OpenFileName(const TFileDialogOptions &Options)
{
    QFileDialog dialog(ActiveWindow());
    Prepare(dialog, Options);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(Options.FileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // An accepted dialog without a selected file is treated like a cancelled one.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::string();
    return Dialogs::ApplyDefaultExt(dialog.selectedFiles().first().toStdString(), Options.DefaultExt);
}

// The filter index is dropped here; callers that need the chosen file type use SaveFileChoice.
std::string TQtDialogService::SaveFileName(const TFileDialogOptions &Options)
{
    return SaveFileChoice(Options).FileName;
}

// The default builds on SaveFileName and returns the filter index unchanged. The Qt service does
// the reverse, with SaveFileName calling SaveFileChoice. A class whose SaveFileName does that must
// override SaveFileChoice too, or the two would call each other without end.
TFileChoice TDialogService::SaveFileChoice(const TFileDialogOptions &Options)
{
    return {SaveFileName(Options), Options.FilterIndex};
}

// Runs the save dialog and returns the file name with the file type chosen in it. The default
// suffix follows the selected filter while the dialog is open, replacing the fixed one that
// Prepare set.
TFileChoice TQtDialogService::SaveFileChoice(const TFileDialogOptions &Options)
{
    QFileDialog dialog(ActiveWindow());
    Prepare(dialog, Options);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The Qt option is a negative one: OverwritePrompt true switches it off, and the dialog then
    // asks before replacing a file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !Options.OverwritePrompt);
    // Taken from the dialog itself so that the texts can be compared with what selectedNameFilter
    // returns.
    const QStringList filters = dialog.nameFilters();
    const auto chosen = [&dialog, &filters, &Options] {
        // The position is turned back into an index counted from 1; if the selected text is not in
        // the list, the caller's index stands.
        const qsizetype i = filters.indexOf(dialog.selectedNameFilter());
        return i < 0 ? Options.FilterIndex : int(i) + 1;
    };
    // The dialog adds the suffix to a name typed without one: that of the file type the
    // user has picked, so that "Metafiles (*.wmf)" and "plot" give "plot.wmf".
    const auto suffix = [&dialog, &chosen, &Options] {
        dialog.setDefaultSuffix(Q(Dialogs::ChosenExtension(Options.Filter, chosen(), Options.DefaultExt)));
    };
    // Set once by hand for the initial filter, since the signal reports only later selections.
    suffix();
    // The lambdas refer to locals of this method, which is sound because exec returns before they
    // go out of scope.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&suffix](const QString &) { suffix(); });
    // A cancel gives an empty name but still reports the filter that was showing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {std::string(), chosen()};
    const int index = chosen();
    return {Dialogs::ApplyDefaultExt(dialog.selectedFiles().first().toStdString(),
                                     Dialogs::ChosenExtension(Options.Filter, index, Options.DefaultExt)),
            index};
}

// The defaults refuse, so a service without a desktop behind it needs no overrides for these
// calls.
bool TDialogService::ShellOpen(const std::string &) { return false; }

bool TDialogService::MailAvailable() { return false; }

void TDialogService::Beep() {}

void TQtDialogService::Beep() { QApplication::beep(); }

bool TDialogService::SendMail(const std::string &, const std::string &) { return false; }

// Searches the program path on each call, so a tool installed while the program runs is found.
bool TQtDialogService::MailAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty();
}

// Looks the program up again and so does not depend on an earlier MailAvailable. The result tells
// whether the program was started, not whether a message was sent.
bool TQtDialogService::SendMail(const std::string &Subject, const std::string &Attachment)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty())
        return false;
    // The arguments go to the program as they are: no shell sees the file name. Started on
    // its own, so that the window does not wait while the user writes the message (with no
    // mail client running, xdg-email returns only when the client quits).
    return QProcess::startDetached(program, {QStringLiteral("--subject"), QString::fromStdString(Subject),
                                             QStringLiteral("--attach"), QString::fromStdString(Attachment)});
}

// fromUserInput also accepts a full file path or an address without its scheme. The result tells
// only whether the request could be handed to the desktop.
bool TQtDialogService::ShellOpen(const std::string &Address)
{
    return QDesktopServices::openUrl(QUrl::fromUserInput(QString::fromStdString(Address)));
}

std::string TQtDialogService::ClipboardText()
{
    // Gives an empty string when the clipboard holds no text.
    return QGuiApplication::clipboard()->text().toStdString();
}

void TQtDialogService::SetClipboardText(const std::string &Text)
{
    QGuiApplication::clipboard()->setText(Q(Text));
}

void TQtDialogService::SetClipboardImage(const QImage &Image)
{
    QGuiApplication::clipboard()->setImage(Image);
}

// By default a service has no image and no data formats: writes are dropped and reads come back
// empty.
QImage TDialogService::ClipboardImage() { return QImage(); }
void TDialogService::SetClipboardData(const std::string &, const std::vector<std::uint8_t> &, const QImage &) {}
bool TDialogService::ClipboardHasData(const std::string &) { return false; }
std::vector<std::uint8_t> TDialogService::ClipboardData(const std::string &) { return {}; }

QImage TQtDialogService::ClipboardImage()
{
    // Gives a null image when the clipboard holds none.
    return QGuiApplication::clipboard()->image();
}

namespace {

// The program's own formats travel as MIME data under a type of their name.
QString MimeTypeOf(const std::string &Format)
{
    // Writing, testing and reading all build the type here. The text must match exactly, so a
    // different spelling in one of them would make the data appear to be absent.
    return QStringLiteral("application/x-velmora-clipboard;format=\"") + Q(Format) + QStringLiteral("\"");
}

} // namespace

// Puts the bytes and, when there is one, the picture on the clipboard as a single object, so that
// a program that does not know the format can still paste the picture. Two separate calls would
// not do, since each replaces the whole clipboard content.
void TQtDialogService::SetClipboardData(const std::string &Format, const std::vector<std::uint8_t> &Data,
                                        const QImage &Image)
{
    // The clipboard takes ownership in setMimeData, so the object must not be deleted here.
    auto *mime = new QMimeData;
    mime->setData(MimeTypeOf(Format),
                  QByteArray(reinterpret_cast<const char *>(Data.data()), qsizetype(Data.size())));
    if (!Image.isNull())
        mime->setImageData(Image);
    QGuiApplication::clipboard()->setMimeData(mime);
}

bool TQtDialogService::ClipboardHasData(const std::string &Format)
{
    // The object belongs to the clipboard and may be null; it is used at once and not kept.
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    return mime && mime->hasFormat(MimeTypeOf(Format));
}

// An absent format and a stored block of no bytes both give an empty vector; ClipboardHasData
// tells them apart.
std::vector<std::uint8_t> TQtDialogService::ClipboardData(const std::string &Format)
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    if (!mime)
        return {};
    const QByteArray bytes = mime->data(MimeTypeOf(Format));
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

void TQtDialogService::SetBusy(bool Busy)
{
    // Qt keeps override cursors on a stack, so nested busy sections work: the normal cursor
    // returns when the outermost one ends. A surplus SetBusy(false) finds no override and does
    // nothing.
    if (Busy)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

// Handlers of waiting events run before this returns, so the caller's state may have changed and
// the caller may even be entered again.
void TQtDialogService::ProcessMessages()
{
    QApplication::processEvents(QEventLoop::AllEvents);
}

SysUtils::TDateTime TQtDialogService::Now()
{
    // Days since 30 December 1899 in local time, the fraction being the time of day.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate epoch(1899, 12, 30);
    const qint64 days = epoch.daysTo(now.date());
    const double ms = now.time().msecsSinceStartOfDay();
    // A day has 86400000 milliseconds. Noon two days after the epoch gives 2 + 43200000 / 86400000
    // = 2.5.
    return static_cast<double>(days) + ms / 86400000.0;
}

// Shows the busy cursor for the lifetime of the object. The destructor takes it back on every way
// out of the scope, including an exception, and objects may be nested.
TBusyCursor::TBusyCursor() { Application().Dialogs().SetBusy(true); }

TBusyCursor::~TBusyCursor() { Application().Dialogs().SetBusy(false); }

// ---------------------------------------------------------------------------------

bool TDialogService::ChooseColor(const std::string &, std::int32_t &) { return false; }
// Falls back to the plain colour choice and leaves the custom colours alone, so a service needs to
// override only ChooseColor.
bool TDialogService::ChooseColorCustom(const std::string &Title, std::int32_t &Color, std::vector<std::int32_t> &)
{
    return ChooseColor(Title, Color);
}
bool TDialogService::ChooseFont(const std::string &, TFontChoice &) { return false; }
bool TDialogService::PrinterSetup(const std::string &, TPrinterChoice &) { return false; }

bool TQtDialogService::ChooseColor(const std::string &Title, std::int32_t &Color)
{
    // Colour values keep red in the low byte; a system colour is offered as black.
    const std::int32_t rgb = (Color < 0 || (Color & 0xFF000000)) ? 0 : Color;
    // Unpacks blue, green and red from high to low byte: 0x00FF8000 gives red 0x00, green 0x80 and
    // blue 0xFF.
    const QColor initial(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    const QColor chosen = QColorDialog::getColor(initial, QApplication::activeWindow(), QString::fromStdString(Title));
    // Qt reports a cancel as an invalid colour; Color then keeps its value, a system colour
    // included.
    if (!chosen.isValid())
        return false;
    // Packs in the same order as above with the high byte zero, so the result is always a plain
    // colour.
    Color = chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16);
    return true;
}

bool TQtDialogService::ChooseColorCustom(const std::string &Title, std::int32_t &Color,
                                         std::vector<std::int32_t> &CustomColors)
{
    // The dialog's custom row is Qt's process-wide one: load it with ours, read it back.
    const int n = std::min(static_cast<int>(CustomColors.size()), QColorDialog::customCount());
    const auto toQt = [](std::int32_t c) {
        // Values that are not plain colours fill their slot with white, unlike the black used for
        // the initial colour.
        const std::int32_t rgb = (c < 0 || (c & 0xFF000000)) ? 0xFFFFFF : c;
        return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    };
    for (int i = 0; i < n; ++i)
        QColorDialog::setCustomColor(i, toQt(CustomColors[static_cast<std::size_t>(i)]));
    const bool ok = ChooseColor(Title, Color);
    // The list takes the length of Qt's row, whatever it had before, and is read back after a
    // cancel too. Slots the caller did not fill return what the row already held, perhaps from an
    // earlier dialog.
    CustomColors.resize(static_cast<std::size_t>(QColorDialog::customCount()));
    for (int i = 0; i < QColorDialog::customCount(); ++i) {
        const QColor c = QColorDialog::customColor(i);
        CustomColors[static_cast<std::size_t>(i)] = c.red() | (c.green() << 8) | (c.blue() << 16);
    }
    return ok;
}

// Font supplies the initial selection and receives the choice only when the user accepts.
bool TQtDialogService::ChooseFont(const std::string &Title, TFontChoice &Font)
{
    QFont initial(QString::fromStdString(Font.Name));
    // Qt needs a point size above zero, so a missing size is offered as 8.
    initial.setPointSize(Font.Size > 0 ? Font.Size : 8);
    initial.setBold(Font.Bold);
    initial.setItalic(Font.Italic);
    initial.setUnderline(Font.Underline);
    initial.setStrikeOut(Font.StrikeOut);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, QApplication::activeWindow(), QString::fromStdString(Title));
    if (!ok)
        return false;
    Font.Name = chosen.family().toStdString();
    // pointSize gives -1 for a font sized in pixels; the earlier size is kept then.
    Font.Size = chosen.pointSize() > 0 ? chosen.pointSize() : Font.Size;
    Font.Bold = chosen.bold();
    Font.Italic = chosen.italic();
    Font.Underline = chosen.underline();
    Font.StrikeOut = chosen.strikeOut();
    return true;
}

// Loads the choice into a temporary QPrinter, lets the print dialog edit it and copies the
// settings back on acceptance. Nothing is printed here.
bool TQtDialogService::PrinterSetup(const std::string &Title, TPrinterChoice &Printer)
{
    QPrinter printer;
    // With an empty name the QPrinter keeps the printer it was created with.
    if (!Printer.PrinterName.empty())
        printer.setPrinterName(QString::fromStdString(Printer.PrinterName));
    printer.setPageOrientation(Printer.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setCopyCount(std::max(1, Printer.Copies));
    // FromPage 0 stands for no page range, and the range is then left at Qt's default.
    if (Printer.FromPage > 0) {
        printer.setFromTo(Printer.FromPage, Printer.ToPage);
        printer.setPrintRange(QPrinter::PageRange);
    }
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(QString::fromStdString(Title));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Printer.PrinterName = printer.printerName().toStdString();
    Printer.Landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    Printer.Copies = printer.copyCount();
    // Without a page range both numbers go back as 0, the same form the method reads on its next
    // call.
    const bool range = printer.printRange() == QPrinter::PageRange;
    Printer.FromPage = range ? printer.fromPage() : 0;
    Printer.ToPage = range ? printer.toPage() : 0;
    return true;
}
