// The thread count of the long computations in the settings store: every core unless a
// count is stored, and what the store holds as the user's file shows it.
#include "appkit/ComputationSettings.h"

#include "core/ThreadPool.h"
#include "platform/Registry.h"
#include "platform/tests/SettingsHome.h"

#include <fstream>
#include <sstream>

namespace {

class ComputationSettings : public SettingsHome {};

TEST_F(ComputationSettings, EveryCoreUnlessACountIsStored)
{
    EXPECT_EQ(Global::ComputationThreads(), ThreadPool::HardwareThreads());
    ASSERT_TRUE(Global::SetComputationThreads(3));
    EXPECT_EQ(Global::ComputationThreads(), 3);
    ASSERT_TRUE(Global::SetComputationThreads(0));
    EXPECT_EQ(Global::ComputationThreads(), ThreadPool::HardwareThreads());
    ASSERT_TRUE(Global::SetComputationThreads(-4));
    EXPECT_EQ(Global::ComputationThreads(), ThreadPool::HardwareThreads());

    // Something that is no count, typed into the file by hand, means every core.
    TRegistry store;
    ASSERT_TRUE(store.OpenKey(Global::ComputationKey, true));
    ASSERT_TRUE(store.WriteString(Global::ThreadsValue, "many"));
    EXPECT_EQ(Global::ComputationThreads(), ThreadPool::HardwareThreads());
}

TEST_F(ComputationSettings, StoredInTheUsersSettingsFile)
{
    ASSERT_TRUE(Global::SetComputationThreads(5));
    std::ifstream file(Registry::SettingsFileName());
    ASSERT_TRUE(file.good()) << Registry::SettingsFileName();
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("Threads=5"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("Computation"), std::string::npos) << text.str();
}

} // namespace
