/*
 * Checks what the program does as it starts: composing and making its folders, resetting the
 * fitting settings, seeding the generator, holding a single-instance lock, and opening file
 * dialogs in the right folder. Tests that change process-wide state share a fixture that copies it
 * beforehand and puts it back afterwards. The lock is tried within one process first, then between
 * real child processes driven through pipes. In the dialog tests, title and answer are scripted
 * before the call and the log is read after it.
 */
#include "appkit/GlobalInit.h"
#include "app/tests/SavedFolders.h"

#include "core/MT19937.h"
#include "platform/tests/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>
#include <unistd.h>

extern char **environ;

namespace {

namespace fs = std::filesystem;

// A fresh folder below the test's temporary folder.
std::string FreshFolder(const std::string &name)
{
    // The process id keeps test runs going on at the same time apart, and the name keeps the tests
    // of one run apart.
    const fs::path p = fs::path(::testing::TempDir()) / ("velmora_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p.string();
}

// The start-up tests set the process-wide folders, settings and generator; the tests that
// run after them in the same process find them as they were, never pointing at a system
// folder such as /opt/velmora.
class StartUpState : public ::testing::Test {
protected:
    void SetUp() override
    {
        folders_ = std::make_unique<TSavedFolders>();
        settings_ = Global::FittingSettings;
        generator_ = Global::Generator();
    }
    void TearDown() override
    {
        folders_.reset();
        Global::FittingSettings = settings_;
        Global::Generator() = generator_;
    }

private:
    std::unique_ptr<TSavedFolders> folders_;
    PSO_BRDF::TFittingSettings settings_;
    MT19937 generator_;
};
using StartUpFolders = StartUpState;
using StartUp = StartUpState;
using SingleInstance = StartUpState;

TEST_F(StartUpFolders, ComposedBelowTheExecutablesFolder)
{
    // The closing slash is given on purpose: ExeFolder loses it, DbFolder ends in one of its own,
    // and the other folders end without.
    Global::SetFolders("/opt/velmora/");
    const struct {
        const std::string &value;
        const char *expected;
    } cases[] = {
        {Global::ExeFolder, "/opt/velmora"},
        {Global::DbFolder, "/opt/velmora/db/"},
        {Global::DatasetsFolder, "/opt/velmora/data/Input/Datasets"},
        {Global::DatasetsGenFolder, "/opt/velmora/data/Input/Datasets/Gen"},
        {Global::DatasetsCavFolder, "/opt/velmora/data/Input/Datasets/Cav"},
        {Global::DatasetsWLFolder, "/opt/velmora/data/Input/Datasets/WL"},
        {Global::DatasetsVCFolder, "/opt/velmora/data/Input/Datasets/VC"},
        {Global::DatasetsTDFolder, "/opt/velmora/data/Input/Datasets/TD"},
        {Global::MaterialsFolder, "/opt/velmora/data/Input/Materials"},
        {Global::MaterialsSPRFolder, "/opt/velmora/data/Input/Materials/SPR"},
        {Global::FittingBRDFFolder, "/opt/velmora/data/Input/FITTING/BRDF"},
        {Global::FittingMatrixFolder, "/opt/velmora/data/Input/FITTING/Matrix"},
        {Global::FittingSDHRFolder, "/opt/velmora/data/Input/FITTING/SDHR"},
        {Global::BRDF2DFolder, "/opt/velmora/data/Output/BRDF2D"},
        {Global::BRDF3DFolder, "/opt/velmora/data/Output/BRDF3D"},
        {Global::DHRFolder, "/opt/velmora/data/Output/DHR"},
        {Global::FittingResultsFolder, "/opt/velmora/data/Output/Fitting Results"},
        {Global::FittingReportsFolder, "/opt/velmora/data/Output/Fitting Reports"},
        {Global::SplittingResultsFolder, "/opt/velmora/data/Output/Splitting Results"},
        {Global::ImagesFolder, "/opt/velmora/data/Output/Images"},
        {Global::GraphsDataFolder, "/opt/velmora/data/Output/Graphs Data"},
        {Global::ResultsFolder, "/opt/velmora/data/Output/RESULTS"},
        {Global::ResultsReportsFolder, "/opt/velmora/data/Output/RESULTS/Reports"},
        {Global::ResultsEEWLFolder, "/opt/velmora/data/Output/RESULTS/EE(WL)"},
        {Global::ResultsEEVCFolder, "/opt/velmora/data/Output/RESULTS/EE(VC)"},
        {Global::ResultsRTWLFolder, "/opt/velmora/data/Output/RESULTS/RT(WL)"},
        {Global::ResultsRTVCFolder, "/opt/velmora/data/Output/RESULTS/RT(VC)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.value, c.expected);
}

TEST_F(StartUpFolders, MissingFoldersAreMadeWhenWrittenInto)
{
    const std::string root = FreshFolder("force");
    const std::string deep = root + "/data/Output/RESULTS/EE(WL)";
    EXPECT_TRUE(Global::ForceFolders(deep));
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_TRUE(Global::ForceFolders(deep)); // already there
    EXPECT_TRUE(Global::ForceFolderOf(root + "/db/velmora.dbs"));
    EXPECT_TRUE(fs::is_directory(root + "/db"));
    EXPECT_FALSE(fs::exists(root + "/db/velmora.dbs"));
    // A file where a folder should be cannot become one.
    { std::FILE *f = std::fopen((root + "/plain").c_str(), "w"); std::fclose(f); }
    EXPECT_FALSE(Global::ForceFolders(root + "/plain/sub"));
    fs::remove_all(root);
}

TEST_F(StartUp, FittingDefaultsAndSeededGenerator)
{
    const std::string root = FreshFolder("init");
    Global::FittingSettings.SwarmSize = 7; // whatever ran before
    // The lock lies in the test's own folder, so a copy of the program running on the same machine
    // cannot make this fail.
    ASSERT_TRUE(Global::GlobalInit(root, root + "/VELMORA.lock"));
    EXPECT_EQ(Global::ExeFolder, root);

    const PSO_BRDF::TFittingSettings &s = Global::FittingSettings;
    EXPECT_EQ(s.SwarmSize, 30);
    EXPECT_EQ(s.ParamCount, 8);
    EXPECT_EQ(s.MaxIterations, 100 * 30);
    // The bounds are compared exactly, so the literals carry the L suffix: 0.001 as a double
    // differs from 0.001L wherever long double is the wider type.
    const long double lower[8] = {0, 0.001L, 0, 0.001L, 0.0001L, 0, 0.001L, 0.01L};
    const long double upper[8] = {1, 1, 1, 1, 0.01L, 1, 1, 1};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(s.LowerBounds[k], lower[k]) << k;
        EXPECT_EQ(s.UpperBounds[k], upper[k]) << k;
    }
    EXPECT_EQ(s.Phi, 4.1L);
    // Chi = 2 / |2 - phi - sqrt(phi^2 - 4 phi)| = 0.7298437881...
    EXPECT_NEAR(static_cast<double>(s.Chi), 0.72984378812835757, 1e-15);

    // Seeded from the clock, not the fixed seed of an unseeded generator.
    MT19937 fixed;
    fixed.Seed(MT19937::DefaultSeed);
    // Drawing from a copy leaves the program's own generator where it stood.
    MT19937 copy = Global::Generator();
    EXPECT_NE(copy.NextWord(), fixed.NextWord());
    fs::remove_all(root);
}

TEST_F(SingleInstance, LockNameDoesNotDependOnTheFolder)
{
    const std::string runtime = FreshFolder("runtime");
    const char *saved = std::getenv("XDG_RUNTIME_DIR");
    // The text is copied at once because setenv and unsetenv may invalidate the pointer from
    // getenv; after this, saved only tells whether the variable was set.
    const std::string savedValue = saved ? saved : "";
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    EXPECT_EQ(Global::SingleInstanceLockPath(), runtime + "/VELMORA.lock");
    ::unsetenv("XDG_RUNTIME_DIR");
    // Without a runtime folder the lock goes to /tmp, which all users share, so the user id in the
    // name keeps one user's instance from blocking another's.
    EXPECT_EQ(Global::SingleInstanceLockPath(), "/tmp/VELMORA-" + std::to_string(::getuid()) + ".lock");
    if (saved)
        ::setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1);
    fs::remove_all(runtime);
}

TEST_F(SingleInstance, SecondLockOfTheSameFileFails)
{
    const std::string root = FreshFolder("lock");
    const std::string lock = root + "/VELMORA.lock";
    EXPECT_TRUE(Global::AcquireSingleInstance(lock));
    // The first lock is still held after its call has returned, and it holds even against the same
    // process. A POSIX record lock taken with fcntl would be granted here a second time.
    EXPECT_FALSE(Global::AcquireSingleInstance(lock));

    // A link planted in the place of the lock file is not followed.
    const std::string target = root + "/elsewhere";
    // The target does not exist, so an open that followed the link and created the file would
    // leave it behind as evidence.
    fs::create_symlink(target, root + "/linked.lock");
    EXPECT_TRUE(Global::AcquireSingleInstance(root + "/linked.lock"));
    EXPECT_FALSE(fs::exists(target));
    // An unreachable lock file does not keep the program from starting.
    EXPECT_TRUE(Global::AcquireSingleInstance(root + "/no/such/folder/VELMORA.lock"));
}

TEST_F(SingleInstance, AlreadyRunningIsShownWhenSomeoneCanAnswer)
{
    const std::string root = FreshFolder("shown");
    const std::string lock = root + "/VELMORA.lock";
    ASSERT_TRUE(Global::AcquireSingleInstance(lock));
    TScriptedDialogs dialogs;
    dialogs.ExpectMessage("VELMORA is already running");
    EXPECT_FALSE(Global::GlobalInit(root + "/other", lock));
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_EQ(dialogs.Log()[0].caption, "VELMORA");
}

// One instance of the program in a child process (see tests/main.cpp).
struct Instance {
    // -1 means there is no child to end: before the spawn, and again once Wait has collected it.
    pid_t pid = -1;
    // The test's ends of the three pipes. -1 marks an end that is closed, so a test that closes
    // one early must set it.
    int in = -1, out = -1, err = -1;

    explicit Instance(const std::string &lock)
    {
        int inPipe[2], outPipe[2], errPipe[2];
        EXPECT_EQ(::pipe(inPipe), 0);
        EXPECT_EQ(::pipe(outPipe), 0);
        EXPECT_EQ(::pipe(errPipe), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, inPipe[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
        // The actions run in the order they were added, so the duplicates exist before the
        // originals are closed. If the child kept inPipe[1], its input would never end when the
        // test closes its own end.
        for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
            posix_spawn_file_actions_addclose(&actions, fd);
        std::vector<std::string> env;
        for (char **e = environ; *e; ++e)
            if (std::string(*e).rfind("VELMORA_INSTANCE_LOCK=", 0) != 0)
                env.emplace_back(*e);
        env.push_back("VELMORA_INSTANCE_LOCK=" + lock);
        // The pointers are taken only once env is complete, since a growing vector moves its
        // strings and would leave them dangling.
        std::vector<char *> envp;
        for (std::string &e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string self = fs::read_symlink("/proc/self/exe").string();
        char *argv[] = {self.data(), nullptr};
        EXPECT_EQ(posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data()), 0);
        // The child has its own copies of its pipe ends by now. The parent closes its copies
        // below, because a read meets the end of a stream only after the last write end is closed.
        posix_spawn_file_actions_destroy(&actions);
        ::close(inPipe[0]);
        ::close(outPipe[1]);
        ::close(errPipe[1]);
        in = inPipe[1];
        out = outPipe[0];
        err = errPipe[0];
    }
    ~Instance()
    {
        for (int fd : {in, out, err})
            if (fd >= 0)
                ::close(fd);
        // The check guards more than a needless call: kill with a pid of -1 would signal every
        // process the user may signal.
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    // Everything the stream gives up to its end, or up to the first line end.
    static std::string ReadFrom(int fd, bool oneLine)
    {
        // Reading single bytes leaves whatever follows the first line in the pipe for a later
        // call. A line keeps its line end.
        std::string text;
        char c;
        while (::read(fd, &c, 1) == 1) {
            text += c;
            if (oneLine && c == '\n')
                break;
        }
        return text;
    }
    std::string FirstLine() { return ReadFrom(out, true); }
    // Blocks until the child closes its error stream, in practice until it ends, so it is for an
    // instance that is expected to give up.
    std::string AllErrors() { return ReadFrom(err, false); }
    // Gives the exit code, or -1 if a signal ended the child. Forgetting the pid afterwards keeps
    // the destructor from killing a stranger that was given the same number.
    int Wait()
    {
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool Running() const { return pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0; }
};

TEST_F(SingleInstance, SecondProcessEndsAndAKilledFirstDoesNotBlock)
{
    const std::string root = FreshFolder("processes");
    const std::string lock = root + "/VELMORA.lock";

    Instance first(lock);
    // Waiting for this line fixes the order: the second instance is launched only after the first
    // has reported its start.
    ASSERT_EQ(first.FirstLine(), "started\n");

    {
        Instance second(lock);
        EXPECT_EQ(second.AllErrors(), "VELMORA is already running\n");
        EXPECT_EQ(second.Wait(), 3);
        // What a child wrote stays in the pipe after its death, so an empty read here proves that
        // it printed nothing.
        EXPECT_EQ(second.FirstLine(), ""); // never started
    }
    EXPECT_TRUE(first.Running());

    // A crash of the first instance leaves no stale lock behind.
    ::kill(first.pid, SIGKILL);
    // Waiting makes sure the killed process is gone, and its lock with it, before the third
    // instance tries.
    first.Wait();
    Instance third(lock);
    EXPECT_EQ(third.FirstLine(), "started\n");
    ::close(third.in); // lets it end normally
    // Otherwise the destructor would close this number again, and by then it could belong to
    // another file.
    third.in = -1;
    EXPECT_EQ(third.Wait(), 0);
    fs::remove_all(root);
}

// ---- text-file dialogs -------------------------------------------------------------

TEST(TextFileDialogs, OpenDialogTitleFilterAndStartFolder)
{
    TScriptedDialogs dialogs;
    dialogs.ExpectOpenFile("VELMORA: Load Wavelengths from Text File", "/data/wl.txt");
    EXPECT_EQ(Global::OpenTextFileDialog("Wavelengths", "/data/Input/Datasets/WL"), "/data/wl.txt");
    const TFileDialogOptions &o = dialogs.Log().at(0).options;
    EXPECT_EQ(o.Filter, "Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
    EXPECT_EQ(o.FilterIndex, 1);
    EXPECT_EQ(o.DefaultExt, "txt");
    EXPECT_EQ(o.InitialDir, "/data/Input/Datasets/WL");
}

TEST(TextFileDialogs, SaveDialogProposesANameAndMakesItsFolder)
{
    const std::string root = FreshFolder("save");
    const std::string folder = root + "/data/Output/RESULTS/Reports";
    TScriptedDialogs dialogs;
    // The empty answer is a user who cancels: SaveTextFileDialog hands it back as an empty path,
    // and the folder exists all the same.
    dialogs.ExpectSaveFile("VELMORA: Save Run Report in Text File", "");
    EXPECT_EQ(Global::SaveTextFileDialog("Run Report", folder, "Cavity 1 01-02-2013 10-20-30"), "");
    const TFileDialogOptions &o = dialogs.Log().at(0).options;
    EXPECT_EQ(o.FileName, "Cavity 1 01-02-2013 10-20-30");
    EXPECT_TRUE(o.OverwritePrompt);
    EXPECT_EQ(o.DefaultExt, "txt");
    EXPECT_EQ(o.InitialDir, folder);
    EXPECT_TRUE(fs::is_directory(folder));
    fs::remove_all(root);
}

// The dialogs of the dataset (*.ids) and material (*.3C) files start in their folder on a
// fresh install too, as the text-file dialogs do: each makes its folder before it shows.
TEST(RecordFileDialogs, OpenAndSaveDialogsMakeTheirStartFolder)
{
    const struct {
        const char *Name;
        bool Save;
        const char *Title, *Ext, *Filter, *Folder;
    } cases[] = {
        {"SaveIds", true, "VELMORA: Save in *.ids", "ids", "ids Files (*.ids)|*.ids", "/data/Input/Datasets"},
        {"LoadIds", false, "VELMORA: Load from *.ids", "ids", "ids Files (*.ds)|*.ids|All Files (*.*)|*.*",
         "/data/Input/Datasets"},
        {"Save3C", true, "VELMORA: Save Material in 3C File", "3C", "3C Files (*.3C)|*.3C", "/data/Input/Materials"},
        {"Load3C", false, "VELMORA: Load Material from 3C File", "3C", "3C Files (*.3C)|*.3C", "/data/Input/Materials"},
    };
    for (const auto &c : cases) {
        // A fresh root for each case is needed: SaveIds and LoadIds use the same folder, and the
        // second would otherwise pass on the folder the first one made.
        const std::string root = FreshFolder(std::string("record-") + c.Name);
        const std::string folder = root + c.Folder;
        // New in each pass, so the log holds this case's dialog alone.
        TScriptedDialogs dialogs;
        if (c.Save) {
            dialogs.ExpectSaveFile(c.Title, "");
            EXPECT_EQ(Global::SaveRecordFileDialog(c.Title, c.Ext, c.Filter, folder, "Cavity"), "");
        } else {
            dialogs.ExpectOpenFile(c.Title, "");
            EXPECT_EQ(Global::OpenRecordFileDialog(c.Title, c.Ext, c.Filter, folder), "");
        }
        ASSERT_EQ(dialogs.Log().size(), 1u) << c.Name;
        EXPECT_EQ(dialogs.Log().at(0).options.InitialDir, folder) << c.Name;
        EXPECT_TRUE(fs::is_directory(folder)) << c.Name;
        fs::remove_all(root);
    }
}

} // namespace
