// Start-up of the program: the single-instance check, the folders below the
// executable's folder, the process-wide random generator and the fitting settings.
#pragma once

#include "core/PSO_BRDF.h"

#include <string>

class MT19937;

namespace Global {

inline constexpr const char *AlreadyRunningText = "VELMORA is already running";

// Folder strings, "/" as separator, set once by GlobalInit. ExeFolder has no trailing
// separator, DbFolder has one; the others have none.
extern std::string ExeFolder;
extern std::string DbFolder;
extern std::string DatasetsFolder;
extern std::string DatasetsGenFolder;
extern std::string DatasetsCavFolder;
extern std::string DatasetsWLFolder;
extern std::string DatasetsVCFolder;
extern std::string DatasetsTDFolder;
extern std::string MaterialsFolder;
extern std::string MaterialsSPRFolder;
extern std::string FittingBRDFFolder;
extern std::string FittingMatrixFolder;
extern std::string FittingSDHRFolder;
extern std::string BRDF2DFolder;
extern std::string BRDF3DFolder;
extern std::string DHRFolder;
extern std::string FittingResultsFolder;
extern std::string FittingReportsFolder;
extern std::string SplittingResultsFolder;
extern std::string ImagesFolder;
extern std::string GraphsDataFolder;
extern std::string ResultsFolder;
extern std::string ResultsReportsFolder;
extern std::string ResultsEEWLFolder;
extern std::string ResultsEEVCFolder;
extern std::string ResultsRTWLFolder;
extern std::string ResultsRTVCFolder;

// Composes every folder string from the executable's folder (a trailing "/" is dropped).
void SetFolders(const std::string &ExecutableFolder);
// The folder of the running executable, without a trailing separator.
std::string ExecutableFolder();

// The fitting settings the swarm optimiser and the fitting windows use.
extern PSO_BRDF::TFittingSettings FittingSettings;

// The process-wide random generator.
MT19937 &Generator();

// The lock file of the single-instance check: "VELMORA.lock" in the user's runtime
// folder ($XDG_RUNTIME_DIR), else "/tmp/VELMORA-<uid>.lock". It never depends on the
// executable's folder.
std::string SingleInstanceLockPath();
// Takes the lock for the rest of the process; the system drops it when the process
// ends, however it ends. False when another process holds it. A lock file that cannot
// be opened does not stop the program (true).
bool AcquireSingleInstance(const std::string &LockPath);

// Runs the start-up in order: the single-instance check, the folders, the clock seeding
// of the generator and the fitting defaults. When another instance runs, reports
// AlreadyRunningText (on standard error, and in a message box when a user can answer
// one) and returns false before anything else is done; the caller ends the process.
bool GlobalInit();
bool GlobalInit(const std::string &ExecutableFolder, const std::string &LockPath);

// Creates a folder and its parents when missing; false when that fails.
bool ForceFolders(const std::string &Folder);
// The same for the folder of a file about to be written.
bool ForceFolderOf(const std::string &FileName);

// The text-file dialogs of every window: titled "VELMORA: Load <subject> from Text File"
// and "VELMORA: Save <subject> in Text File", default extension "txt", text files first,
// starting in the given folder; the save dialog proposes a name and asks before
// replacing a file (its start folder is created first). The chosen name, or empty.
std::string OpenTextFileDialog(const std::string &Subject, const std::string &InitialFolder);
std::string SaveTextFileDialog(const std::string &Subject, const std::string &InitialFolder,
                               const std::string &ProposedName);

// The dialogs for the files of one record (a dataset, a material): the open dialog takes
// existing files only; the save dialog proposes a name and asks before replacing a file.
// The first filter entry is chosen; both create their start folder first. The chosen
// name, or empty.
std::string OpenRecordFileDialog(const std::string &Title, const std::string &DefaultExt, const std::string &Filter,
                                 const std::string &InitialFolder);
std::string SaveRecordFileDialog(const std::string &Title, const std::string &DefaultExt, const std::string &Filter,
                                 const std::string &InitialFolder, const std::string &ProposedName);

} // namespace Global
