/*
 * Prepares the process for work and offers the file dialogs that windows share. GlobalInit takes
 * the instance lock before it composes the folder strings, seeds the generator and resets the
 * fitting settings, so a second instance changes none of them. The folder strings are process-wide
 * state and must be set before code builds paths from them. Composing them creates nothing on
 * disk; ForceFolders makes a directory when a dialog or a save needs it.
 */
#include "appkit/GlobalInit.h"

#include "core/MT19937.h"
#include "platform/Forms.h"

#include <QGuiApplication>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace Global {

// These strings are empty until SetFolders runs. A path built from one before that would start at
// the root: an empty DatasetsFolder plus "/Gen" is "/Gen".
std::string ExeFolder;
std::string DbFolder;
std::string DatasetsFolder;
std::string DatasetsGenFolder;
std::string DatasetsCavFolder;
std::string DatasetsWLFolder;
std::string DatasetsVCFolder;
std::string DatasetsTDFolder;
std::string MaterialsFolder;
std::string MaterialsSPRFolder;
std::string FittingBRDFFolder;
std::string FittingMatrixFolder;
std::string FittingSDHRFolder;
std::string BRDF2DFolder;
std::string BRDF3DFolder;
std::string DHRFolder;
std::string FittingResultsFolder;
std::string FittingReportsFolder;
std::string SplittingResultsFolder;
std::string ImagesFolder;
std::string GraphsDataFolder;
std::string ResultsFolder;
std::string ResultsReportsFolder;
std::string ResultsEEWLFolder;
std::string ResultsEEVCFolder;
std::string ResultsRTWLFolder;
std::string ResultsRTVCFolder;

// Holds the defaults from program start. GlobalInit assigns them again, which drops changes made
// before it ran.
PSO_BRDF::TFittingSettings FittingSettings = PSO_BRDF::DefaultFittingSettings();

MT19937 &Generator()
{
    // Constructed on the first call, so static objects in other source files can use it whatever
    // the order of their initialisation.
    static MT19937 generator;
    return generator;
}

void SetFolders(const std::string &ExecutableFolder)
{
    std::string exe = ExecutableFolder;
    // The size test keeps a lone "/" whole and keeps back() away from an empty string.
    // "/opt/app//" becomes "/opt/app".
    while (exe.size() > 1 && exe.back() == '/')
        exe.pop_back();
    ExeFolder = exe;
    DbFolder = exe + "/db/";
    const std::string input = exe + "/data/Input/";
    const std::string output = exe + "/data/Output/";
    // The parents DatasetsFolder, MaterialsFolder and ResultsFolder must be assigned before the
    // strings built on them. From "/opt/app" this gives "/opt/app/data/Input/Datasets" and then
    // "/opt/app/data/Input/Datasets/Gen".
    DatasetsFolder = input + "Datasets";
    DatasetsGenFolder = DatasetsFolder + "/Gen";
    DatasetsCavFolder = DatasetsFolder + "/Cav";
    DatasetsWLFolder = DatasetsFolder + "/WL";
    DatasetsVCFolder = DatasetsFolder + "/VC";
    DatasetsTDFolder = DatasetsFolder + "/TD";
    MaterialsFolder = input + "Materials";
    MaterialsSPRFolder = MaterialsFolder + "/SPR";
    FittingBRDFFolder = input + "FITTING/BRDF";
    FittingMatrixFolder = input + "FITTING/Matrix";
    FittingSDHRFolder = input + "FITTING/SDHR";
    BRDF2DFolder = output + "BRDF2D";
    BRDF3DFolder = output + "BRDF3D";
    DHRFolder = output + "DHR";
    FittingResultsFolder = output + "Fitting Results";
    FittingReportsFolder = output + "Fitting Reports";
    SplittingResultsFolder = output + "Splitting Results";
    ImagesFolder = output + "Images";
    GraphsDataFolder = output + "Graphs Data";
    ResultsFolder = output + "RESULTS";
    ResultsReportsFolder = ResultsFolder + "/Reports";
    ResultsEEWLFolder = ResultsFolder + "/EE(WL)";
    ResultsEEVCFolder = ResultsFolder + "/EE(VC)";
    ResultsRTWLFolder = ResultsFolder + "/RT(WL)";
    ResultsRTVCFolder = ResultsFolder + "/RT(VC)";
}

std::string ExecutableFolder()
{
    std::error_code ec;
    // On Linux this link names the running binary, whatever the working directory or the way it
    // was started. If it cannot be read, the working directory stands in, and the result is empty
    // when that fails too.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::filesystem::current_path(ec).string();
    return exe.parent_path().string();
}

std::string SingleInstanceLockPath()
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) {
        struct stat st {};
        // The variable may be inherited from another user's session, so the folder must exist and
        // belong to the real user of this process. Otherwise the name in /tmp carries the user's
        // number, such as "/tmp/VELMORA-1000.lock" for user 1000, and two users do not block each
        // other.
        if (::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid())
            return std::string(runtime) + "/VELMORA.lock";
    }
    return "/tmp/VELMORA-" + std::to_string(::getuid()) + ".lock";
}

bool AcquireSingleInstance(const std::string &LockPath)
{
    // The descriptor stays open, and so the lock held, until the process ends. A
    // symbolic link in the place of the file is refused, not followed.
    const int fd = ::open(LockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return true;
    // LOCK_NB makes the call return at once instead of waiting for the other process. O_CLOEXEC
    // above closes the descriptor in a program started by exec, which could otherwise keep the
    // lock after this process has ended.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return true;
    // Saved first because close may change errno. EWOULDBLOCK means that another holder has the
    // lock; a different failure, such as a file system without locking, lets the program start.
    const int error = errno;
    ::close(fd);
    return error != EWOULDBLOCK;
}

namespace {

void ReportAlreadyRunning()
{
    // Written and flushed before the box, so the text is out while the box waits for an answer.
    std::fprintf(stderr, "%s\n", AlreadyRunningText);
    std::fflush(stderr);
    // Nobody can answer a box on a screen that is not there.
    bool interactive = Application().DialogsInstalled();
    // Installed dialogs are enough by themselves. Without them the box needs a Qt application
    // object on a platform with a screen; when there is none, the line on standard error is the
    // whole report.
    if (!interactive && QGuiApplication::instance()) {
        const QString platform = QGuiApplication::platformName();
        interactive = platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
    }
    if (interactive)
        Application().Dialogs().MessageBox(AlreadyRunningText, "VELMORA", TMsgButtons::mbOK,
                                           TMsgDlgType::mtError);
}

} // namespace

bool GlobalInit(const std::string &ExecutableFolder, const std::string &LockPath)
{
    if (!AcquireSingleInstance(LockPath)) {
        ReportAlreadyRunning();
        return false;
    }
    SetFolders(ExecutableFolder);
    Generator().SeedFromClock();
    FittingSettings = PSO_BRDF::DefaultFittingSettings();
    return true;
}

bool GlobalInit() { return GlobalInit(ExecutableFolder(), SingleInstanceLockPath()); }

bool ForceFolders(const std::string &Folder)
{
    if (Folder.empty())
        return false;
    std::error_code ec;
    std::filesystem::create_directories(Folder, ec);
    // create_directories also returns false for a folder that already exists, so the answer comes
    // from looking at the result. A plain file of that name gives false.
    return std::filesystem::is_directory(Folder, ec);
}

bool ForceFolderOf(const std::string &FileName)
{
    const std::filesystem::path folder = std::filesystem::path(FileName).parent_path();
    // A bare name such as "a.txt" has no parent path; it belongs to the working directory and
    // there is nothing to create.
    return folder.empty() || ForceFolders(folder.string());
}

namespace {

TFileDialogOptions TextFileOptions(const std::string &Title, const std::string &InitialFolder)
{
    TFileDialogOptions o;
    o.Title = Title;
    o.Filter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
    // Filter entries count from one, so 1 selects "*.txt".
    o.FilterIndex = 1;
    o.DefaultExt = "txt";
    o.InitialDir = InitialFolder;
    o.OverwritePrompt = true;
    return o;
}

} // namespace

std::string OpenTextFileDialog(const std::string &Subject, const std::string &InitialFolder)
{
    // Unlike the other three dialogs, this one does not create its start folder. Subject "Graph
    // Data" gives the title "VELMORA: Load Graph Data from Text File".
    TFileDialogOptions o = TextFileOptions("VELMORA: Load " + Subject + " from Text File", InitialFolder);
    return Application().Dialogs().OpenFileName(o);
}

std::string SaveTextFileDialog(const std::string &Subject, const std::string &InitialFolder,
                               const std::string &ProposedName)
{
    // The output folders are only named at start-up; the first save makes them.
    ForceFolders(InitialFolder);
    TFileDialogOptions o = TextFileOptions("VELMORA: Save " + Subject + " in Text File", InitialFolder);
    o.FileName = ProposedName;
    return Application().Dialogs().SaveFileName(o);
}

std::string OpenRecordFileDialog(const std::string &Title, const std::string &DefaultExt, const std::string &Filter,
                                 const std::string &InitialFolder)
{
    // Opened before anything was saved, the dialog starts in the (empty) folder of its
    // files rather than wherever the last dialog left off.
    ForceFolders(InitialFolder);
    TFileDialogOptions o;
    o.Title = Title;
    o.DefaultExt = DefaultExt;
    o.Filter = Filter;
    o.FilterIndex = 1;
    o.InitialDir = InitialFolder;
    o.FileMustExist = true;
    return Application().Dialogs().OpenFileName(o);
}

std::string SaveRecordFileDialog(const std::string &Title, const std::string &DefaultExt, const std::string &Filter,
                                 const std::string &InitialFolder, const std::string &ProposedName)
{
    // The output folders are only named at start-up; the first save makes them.
    ForceFolders(InitialFolder);
    TFileDialogOptions o;
    o.Title = Title;
    o.FileName = ProposedName;
    o.DefaultExt = DefaultExt;
    o.Filter = Filter;
    o.FilterIndex = 1;
    o.InitialDir = InitialFolder;
    o.OverwritePrompt = true;
    return Application().Dialogs().SaveFileName(o);
}

} // namespace Global
