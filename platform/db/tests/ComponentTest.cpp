// Datasets and data sources as components: owners, free notification, the class registry,
// published properties and the loading state a form description goes through.
#include "platform/db/DBClient.h"

#include "platform/TypInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace DB;

namespace {

// Leaves the dataset closed. The fields and the index have to be there before it opens, by
// CreateDataSet in one test and by the end of loading in another.
void DefinePeople(TClientDataSet &ds)
{
    ds.FieldDefs().Add("Name", TFieldType::ftString, 10);
    ds.IndexDefs().Add("ByName", "Name", ixPrimary | ixCaseInsensitive);
}

// Needs an open dataset. Post brings it back to browse state with the new row current, so calls
// can follow one another.
void AddName(TClientDataSet &ds, const char *name)
{
    ds.Append();
    ds.FieldByName("Name")->SetAsString(name);
    ds.Post();
}

TEST(DbComponents, RegisteredClassesAreCreatedByNameWithTheirOwner)
{
    TComponent owner(nullptr);
    struct Case {
        // The second name is written in lower case on purpose: the registry has to find a class
        // whatever the letter case, since form descriptions may spell it either way.
        const char *className;
    } cases[] = {{"TClientDataSet"}, {"tdatasource"}};
    for (auto c : cases) {
        SCOPED_TRACE(c.className);
        TPersistent *made = Classes::CreateObject(c.className, &owner);
        // The registry hands back a TPersistent. The cast gives null for anything that is no
        // component, and the ASSERT below then stops the test before the pointer is used.
        auto *component = dynamic_cast<TComponent *>(made);
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(component->Owner(), &owner);
        EXPECT_TRUE(Classes::SameText(component->ClassName(), c.className));
    }
    // The owner lists its components in the order they were created, so index 0 is the dataset of
    // the first case and index 1 the data source of the second.
    EXPECT_NE(dynamic_cast<TClientDataSet *>(owner.Components(0)), nullptr);
    EXPECT_NE(dynamic_cast<TDataSource *>(owner.Components(1)), nullptr);
    owner.Components(0)->SetName("cdsDatasets");
    // The component was named "cdsDatasets", so the lookup by name ignores letter case too.
    EXPECT_EQ(owner.FindComponent("CDSDATASETS"), owner.Components(0));
}

TEST(DbComponents, PublishedPropertiesOfAFormDescription)
{
    std::vector<std::string> dsProps, srcProps;
    TClientDataSet ds;
    TDataSource src;
    for (const auto &p : TypInfo::GetPropList(&ds))
        dsProps.push_back(p.Name);
    for (const auto &p : TypInfo::GetPropList(&src))
        srcProps.push_back(p.Name);
    // Looks up just the names a form description relies on, so publishing a further property does
    // not fail the test.
    for (const char *name : {"Name", "Active", "FileName", "IndexName", "LogChanges"})
        EXPECT_NE(std::find(dsProps.begin(), dsProps.end(), name), dsProps.end()) << name;
    for (const char *name : {"Name", "DataSet", "AutoEdit", "Enabled"})
        EXPECT_NE(std::find(srcProps.begin(), srcProps.end(), name), srcProps.end()) << name;
    // A class-kind property holds a reference to another object. It is therefore set through
    // SetObjectProp below, not from a text like AutoEdit.
    EXPECT_EQ(TypInfo::PropType(&src, "DataSet"), TypInfo::TTypeKind::tkClass);

    TypInfo::SetObjectProp(&src, "DataSet", &ds);
    EXPECT_EQ(src.DataSet(), &ds);
    EXPECT_EQ(TypInfo::GetObjectProp(&src, "DataSet"), &ds);
    TypInfo::SetPropText(&src, "AutoEdit", "False");
    TypInfo::SetPropText(&src, "Enabled", "False");
    EXPECT_FALSE(src.AutoEdit);
    EXPECT_FALSE(src.Enabled());
    ds.SetName("cdsWL");
    // Read as text, a reference gives the name of the component it points to, which is why the
    // dataset is named first.
    EXPECT_EQ(TypInfo::GetPropText(&src, "DataSet"), "cdsWL");
    TComponent notADataSet(nullptr);
    // An object of the wrong class is refused with an exception, and the reference set before
    // stays, as the next check shows.
    EXPECT_THROW(TypInfo::SetObjectProp(&src, "DataSet", &notADataSet), EPropertyError);
    EXPECT_EQ(src.DataSet(), &ds);

    TypInfo::SetPropText(&ds, "FileName", "velmora.dbs");
    EXPECT_EQ(ds.FileName, "velmora.dbs");
    // Setting the file name alone does not open the dataset.
    EXPECT_EQ(TypInfo::GetPropText(&ds, "Active"), "False");
}

// A form description sets the properties while its owner loads; the dataset opens, with its
// index, only once everything is read.
TEST(DbComponents, ActiveAndIndexNameWaitForTheEndOfLoading)
{
    TComponent form(nullptr);
    auto *ds = new TClientDataSet(&form);
    auto *src = new TDataSource(&form);
    TDataLink link;
    link.SetDataSource(src);
    // Loading begins on the owner, after its components exist. From here to EndLoading the dataset
    // keeps Active and IndexName as wishes and does not act on them.
    form.BeginLoading();
    TypInfo::SetPropText(ds, "IndexName", "ByName"); // no such index yet
    TypInfo::SetPropText(ds, "Active", "True");
    TypInfo::SetPropText(ds, "LogChanges", "False");
    TypInfo::SetObjectProp(src, "DataSet", ds);
    EXPECT_FALSE(ds->Active());
    EXPECT_FALSE(link.Active());
    // The definitions arrive after Active and IndexName were set. Had the dataset acted at once,
    // it would have had neither a field to open with nor a "ByName" index to select.
    DefinePeople(*ds);
    // Ends the wait: the dataset opens with the index chosen above, and the link behind the data
    // source becomes active with it.
    form.EndLoading();
    EXPECT_TRUE(ds->Active());
    EXPECT_TRUE(link.Active());
    EXPECT_EQ(ds->IndexName(), "ByName");
    AddName(*ds, "bob");
    AddName(*ds, "Ann");
    // "bob" was added first, so finding "Ann" on the first row proves that the index, not the
    // order of entry, is in force.
    ds->First();
    EXPECT_EQ(ds->FieldByName("Name")->AsString(), "Ann");
    EXPECT_EQ(ds->ChangeCount(), 0) << "the change log was switched off by the description";
    // Outside loading an unknown index is still an error.
    EXPECT_THROW(ds->SetIndexName("NoSuchIndex"), EDatabaseError);
}

TEST(DbComponents, ADataSourceForgetsItsDatasetWhicheverWayItGoes)
{
    struct Case {
        const char *how;
        bool owned;
    } cases[] = {{"deleted", false}, {"freed by its owner", true}};
    for (auto c : cases) {
        SCOPED_TRACE(c.how);
        auto owner = std::make_unique<TComponent>(nullptr);
        TDataSource src;
        int stateChanges = 0;
        src.OnStateChange = [&](TDataSource *s) {
            ++stateChanges;
            // Checked inside the handler because it can run while the dataset is going away. At
            // each call the source must report the state of the dataset it still has, or
            // dsInactive once it has none.
            EXPECT_EQ(s->State(), s->DataSet() ? s->DataSet()->State() : TDataSetState::dsInactive);
        };
        TFieldDataLink link;
        // The field name is given before there is any dataset. The link keeps it and finds the
        // field once a source with an open dataset is attached.
        link.SetFieldName("Name");
        // With an owner, resetting the owner frees the dataset and the test must not delete it as
        // well. Without one, the test owns it and deletes it itself.
        auto *ds = new TClientDataSet(c.owned ? owner.get() : nullptr);
        DefinePeople(*ds);
        ds->CreateDataSet();
        AddName(*ds, "Ann");
        src.SetDataSet(ds);
        link.SetDataSource(&src);
        ASSERT_NE(link.Field(), nullptr);
        if (c.owned)
            owner.reset();
        else
            delete ds;
        EXPECT_EQ(src.DataSet(), nullptr);
        EXPECT_EQ(src.State(), TDataSetState::dsInactive);
        EXPECT_FALSE(link.Active());
        EXPECT_EQ(link.Field(), nullptr);
        EXPECT_GE(stateChanges, 1);
    }
}

// Whatever order the owner frees its components in, nobody touches a freed one and the link
// outside the owner ends up detached.
TEST(DbComponents, AnOwnerFreesDatasetsSourcesAndDetailsInAnyOrder)
{
    // Creating the source before or after the datasets changes its place among the owner's
    // components, so both orders of release are run through.
    for (bool sourceFirst : {true, false}) {
        SCOPED_TRACE(sourceFirst);
        // Declared outside the block so that it outlives the form and can be asked afterwards what
        // it still points to.
        TFieldDataLink link;
        link.SetFieldName("T");
        {
            TComponent form(nullptr);
            TDataSource *src = sourceFirst ? new TDataSource(&form) : nullptr;
            auto *master = new TClientDataSet(&form);
            master->FieldDefs().Add("Name", TFieldType::ftString, 10);
            master->FieldDefs().Add("Points", TFieldType::ftDataSet);
            master->CreateDataSet();
            auto *detail = new TClientDataSet(&form);
            detail->FieldDefs().Add("T", TFieldType::ftFloat);
            // Makes the detail show the nested table of the master's current row. The master must
            // be created by now, as the field object is taken from it, and the detail needs no
            // CreateDataSet of its own.
            detail->SetDataSetField(static_cast<TDataSetField *>(master->FieldByName("Points")));
            if (!src)
                src = new TDataSource(&form);
            src->SetDataSet(detail);
            link.SetDataSource(src);
            // A nested row belongs to a master row, so the master gets one before the detail is
            // appended to.
            AddName(*master, "A");
            detail->Append();
            detail->FieldByName("T")->SetAsFloat(300);
            detail->Post();
            EXPECT_EQ(link.Field()->AsFloat(), 300);
        }
        EXPECT_EQ(link.DataSource(), nullptr);
        EXPECT_FALSE(link.Active());
    }
}

TEST(DbComponents, ADetailWhoseMasterGoesClosesAndLetsGo)
{
    // The detail and its source are declared before the inner block, so the master is destroyed
    // first and both must cope with its end.
    TClientDataSet detail;
    detail.FieldDefs().Add("T", TFieldType::ftFloat);
    TDataSource src;
    src.SetDataSet(&detail);
    {
        TClientDataSet master;
        master.FieldDefs().Add("Name", TFieldType::ftString, 10);
        master.FieldDefs().Add("Points", TFieldType::ftDataSet);
        master.CreateDataSet();
        detail.SetDataSetField(static_cast<TDataSetField *>(master.FieldByName("Points")));
        AddName(master, "A");
        // The detail was opened by its master, which makes the check after the block meaningful:
        // it was open and is closed by the master's destruction.
        ASSERT_TRUE(detail.Active());
    }
    EXPECT_FALSE(detail.Active());
    // The reference to the master's field has to be dropped too, since that field is gone with the
    // master.
    EXPECT_EQ(detail.DataSetField(), nullptr);
    EXPECT_EQ(src.State(), TDataSetState::dsInactive);
}

} // namespace
