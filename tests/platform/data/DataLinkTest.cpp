/*
 * Tests how a field data link, its data source and a table notify one another, recording every
 * event into one log and comparing the order with the expected sequence. SetUp attaches the link
 * to the source, but the source gets no data set until a test sets one. Other tests cover the
 * conditions under which the link refuses to start an edit, and links, sources and tables freed in
 * various orders. They also check error messages, which carry the name of the control's component.
 */
#include "platform/data/DataLink.h"

#include <functional>

#include <gtest/gtest.h>

#include "platform/data/DataSource.h"
#include "platform/data/Table.h"
#include "tests/platform/data/TableFixture.h"

namespace {

// Indexes the array by the enum value, so the array must keep the order inactive, browse, edit,
// insert of TDataSetState.
const char* StateName(TDataSetState State)
{
    static const char* const names[] = {"inactive", "browse", "edit", "insert"};
    return names[State];
}

// A table with two records, a data source and a field link on "Name", all recording their events
// into one log.
class DataLinkTest : public ::testing::Test {
public:
    // Two records, "first" and "second", are appended with Other left unset; the table ends on
    // "first".
    void SetUp() override
    {
        table.SetTableName(folder / "t.dbf");
        table.FieldDefs().Add("Name", ftString, 20);
        table.FieldDefs().Add("Other", ftInteger);
        table.CreateTable();
        table.Open();
        for (const char* name : {"first", "second"}) {
            table.Append();
            table.FieldByName("Name")->SetAsString(name);
            table.Post();
        }
        table.First();

        // The handlers are set after the records are appended, so filling the table adds nothing
        // to the log.
        table.BeforePost = [this](TDataSet*) { log.push_back("BeforePost"); };
        table.AfterPost = [this](TDataSet*) { log.push_back("AfterPost"); };
        table.AfterScroll = [this](TDataSet*) { log.push_back("AfterScroll"); };
        // The source's state-change entry includes the state it reaches, such as
        // "source.StateChange edit".
        source.OnStateChange = [this](TObject*) {
            log.push_back(std::string("source.StateChange ") + StateName(source.State()));
        };
        // A data change for one field adds that field's name; a whole-record change adds nothing.
        source.OnDataChange = [this](TObject*, TField* Field) {
            log.push_back("source.DataChange" + (Field ? " " + Field->FieldName() : std::string()));
        };
        source.OnUpdateData = [this](TObject*) { log.push_back("source.UpdateData"); };
        // Logs the value the link shows, or "(none)" when the link has no field, as after detach
        // or close.
        link.OnDataChange = [this](TObject*) {
            log.push_back("link.DataChange " +
                          (link.Field() ? link.Field()->AsString() : std::string("(none)")));
        };
        link.OnEditingChange = [this](TObject*) {
            log.push_back(link.Editing() ? "link.Editing on" : "link.Editing off");
        };
        link.OnActiveChange = [this](TObject*) {
            log.push_back(link.Active() ? "link.Active on" : "link.Active off");
        };
        // Stands for a control writing its text: it puts controlText into the field, so a later
        // post stores what the test set.
        link.OnUpdateData = [this](TObject*) {
            log.push_back("link.UpdateData");
            link.Field()->SetAsString(controlText);
        };
        // The field name is set before the data source; with no data set on the source yet, the
        // link has no field to look up.
        link.SetFieldName("Name");
        link.SetDataSource(&source);
    }

    TTableFolder folder;
    TTable table{nullptr};
    TDataSource source{nullptr};
    TFieldDataLink link;
    std::vector<std::string> log;
    // The text that the link's UpdateData handler writes into the field.
    std::string controlText;
};

} // namespace

TEST_F(DataLinkTest, CallbacksArriveInTheClassLibraryOrder)
{
    struct Step {
        const char* what;
        std::function<void(DataLinkTest&)> action;
        std::vector<std::string> expected;
    };
    // Each step starts from the state the previous one left, with the log cleared, so the order of
    // the steps matters.
    const std::vector<Step> steps = {
        {"attach",
         [](DataLinkTest& t) { t.source.SetDataSet(&t.table); },
         {"link.DataChange first", "link.Active on", "source.StateChange browse", "source.DataChange"}},
        {"scroll",
         [](DataLinkTest& t) { t.table.Next(); },
         {"link.DataChange second", "source.DataChange", "AfterScroll"}},
        {"scroll past the end",
         [](DataLinkTest& t) { t.table.Next(); },
         {"link.DataChange second", "source.DataChange", "AfterScroll"}},
        {"edit through the link",
         [](DataLinkTest& t) { EXPECT_TRUE(t.link.Edit()); },
         {"link.Editing on", "source.StateChange edit", "link.DataChange second", "source.DataChange"}},
        {"another field changes",
         [](DataLinkTest& t) { t.table.FieldByName("Other")->SetAsInteger(5); },
         {"source.DataChange Other"}},
        {"the linked field changes",
         [](DataLinkTest& t) { t.table.FieldByName("Name")->SetAsString("by code"); },
         {"link.DataChange by code", "source.DataChange Name"}},
        {"post writes the control's change first",
         [](DataLinkTest& t) {
             // Marking the link modified is what makes Post ask it for UpdateData first; the next
             // step shows that an unmodified link is not asked.
             t.controlText = "typed";
             t.link.Modified();
             t.table.Post();
         },
         {"link.UpdateData", "source.DataChange Name", "source.UpdateData", "BeforePost", "link.Editing off",
          "source.StateChange browse", "link.DataChange typed", "source.DataChange", "AfterPost"}},
        {"post of an unmodified link asks nothing of it",
         [](DataLinkTest& t) {
             // The log is cleared after Edit, so only the events of Post are compared.
             t.table.Edit();
             t.log.clear();
             t.table.Post();
         },
         {"source.UpdateData", "BeforePost", "link.Editing off", "source.StateChange browse",
          "link.DataChange typed", "source.DataChange", "AfterPost"}},
        {"cancel shows the stored value again",
         [](DataLinkTest& t) {
             // The field is changed before the log is cleared; Cancel must then show the stored
             // "typed", not "dropped".
             t.table.Edit();
             t.table.FieldByName("Name")->SetAsString("dropped");
             t.log.clear();
             t.table.Cancel();
         },
         {"link.Editing off", "source.StateChange browse", "link.DataChange typed", "source.DataChange"}},
        {"insert and cancel scrolls back",
         [](DataLinkTest& t) {
             // Cancelling an insert moves back to a record, which also logs AfterScroll.
             t.table.Insert();
             t.log.clear();
             t.table.Cancel();
         },
         {"link.Editing off", "source.StateChange browse", "link.DataChange typed", "source.DataChange",
          "AfterScroll"}},
        {"scrolling away from a modified edit posts it",
         [](DataLinkTest& t) {
             // The link is modified while editing, so First must first post through the link and
             // only then scroll to "first".
             t.table.Edit();
             t.controlText = "scrolled";
             t.link.Modified();
             t.log.clear();
             t.table.First();
         },
         {"link.UpdateData", "source.DataChange Name", "source.UpdateData", "source.UpdateData", "BeforePost",
          "link.Editing off", "source.StateChange browse", "link.DataChange scrolled", "source.DataChange",
          "AfterPost", "link.DataChange first", "source.DataChange", "AfterScroll"}},
        {"controls disabled hear one change at the end",
         [](DataLinkTest& t) {
             // With controls disabled, AfterScroll still fires for both moves, but the link and
             // source hear one data change at EnableControls.
             t.table.DisableControls();
             t.table.Last();
             t.table.First();
             t.table.EnableControls();
         },
         {"AfterScroll", "AfterScroll", "link.DataChange first", "source.DataChange"}},
        {"detach",
         [](DataLinkTest& t) { t.source.SetDataSet(nullptr); },
         {"link.DataChange (none)", "link.Active off", "source.StateChange inactive"}},
        {"re-attach",
         [](DataLinkTest& t) { t.source.SetDataSet(&t.table); },
         {"link.DataChange first", "link.Active on", "source.StateChange browse", "source.DataChange"}},
        {"close",
         [](DataLinkTest& t) { t.table.Close(); },
         {"link.DataChange (none)", "link.Active off", "source.StateChange inactive"}},
    };
    // Each step's log is compared on its own, and the step's name is printed on a mismatch.
    for (const Step& step : steps) {
        log.clear();
        step.action(*this);
        EXPECT_EQ(log, step.expected) << step.what;
    }
}

TEST_F(DataLinkTest, AutoEditReadOnlyAndDisabledSourcesKeepTheDataSetBrowsing)
{
    // The table is attached now, since SetUp left the source without a data set.
    source.SetDataSet(&table);
    // Without auto edit, link.Edit returns false and leaves the table browsing.
    source.SetAutoEdit(false);
    EXPECT_FALSE(link.Edit());
    EXPECT_EQ(table.State(), dsBrowse);
    source.SetAutoEdit(true);

    // A read-only link reports that it cannot modify, and Edit fails.
    link.SetReadOnly(true);
    EXPECT_FALSE(link.CanModify());
    EXPECT_FALSE(link.Edit());
    EXPECT_EQ(table.State(), dsBrowse);
    link.SetReadOnly(false);

    // A read-only field also makes link.Edit fail.
    table.FieldByName("Name")->SetReadOnly(true);
    EXPECT_FALSE(link.Edit());
    table.FieldByName("Name")->SetReadOnly(false);

    // Disabling the source deactivates the link and clears its field; enabling it again makes the
    // link active and able to start an edit.
    source.SetEnabled(false);
    EXPECT_FALSE(link.Active());
    EXPECT_EQ(link.Field(), nullptr);
    source.SetEnabled(true);
    EXPECT_TRUE(link.Active());
    EXPECT_TRUE(link.Edit());
    EXPECT_TRUE(link.Editing());
    EXPECT_EQ(table.State(), dsEdit);
}

TEST_F(DataLinkTest, LinksAndSourcesCanBeFreedInAnyOrder)
{
    // The main link is active on "first" before the other objects come and go.
    source.SetDataSet(&table);
    {
        // Both the second source and its link are destroyed at the end of the block, with the link
        // declared last and so destroyed first.
        TDataSource second(nullptr);
        second.SetDataSet(&table);
        TFieldDataLink other;
        other.SetFieldName("Other");
        other.SetDataSource(&second);
        EXPECT_TRUE(other.Active());
    }
    auto temporary = std::make_unique<TDataSource>(nullptr);
    temporary->SetDataSet(&table);
    // The link moves from source to a temporary data source on the same table.
    link.SetDataSource(temporary.get());
    // Freeing the source clears the link's DataSource and deactivates it; the Next that follows
    // must not reach the freed source.
    temporary.reset();
    EXPECT_EQ(link.DataSource(), nullptr);
    EXPECT_FALSE(link.Active());
    table.Next();

    // A second table opened on the same file, destroyed below while a source still refers to it.
    auto owned = std::make_unique<TTable>(nullptr);
    owned->SetTableName(table.TableName());
    owned->Open();
    link.SetDataSource(&source);
    // The link returns to source, and source is moved to the second table, which activates the
    // link.
    source.SetDataSet(owned.get());
    EXPECT_TRUE(link.Active());
    // Destroying the table clears the source's DataSet and deactivates the link.
    owned.reset();
    EXPECT_EQ(source.DataSet(), nullptr);
    EXPECT_FALSE(link.Active());
}

TEST_F(DataLinkTest, MissingFieldIsReportedWithTheControlsName)
{
    // A component named as a control would be, whose name prefixes the error.
    TComponent control(nullptr);
    control.SetName("DBEdit_NP");
    TFieldDataLink bad;
    // The link's control supplies the name for the message.
    bad.SetControl(&control);
    bad.SetFieldName("Nazev");
    source.SetDataSet(&table);
    try {
        // The source already has the table, so linking to it looks up "Nazev", which the table
        // lacks, and throws.
        bad.SetDataSource(&source);
        FAIL() << "no error";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.Message(), "DBEdit_NP: Field 'Nazev' not found");
    }
}

TEST_F(DataLinkTest, BindCallsTheControlsHandlersAndNamesItInErrors)
{
    // A control that only shows the value: its link calls DataChange and nothing else.
    class TViewer : public TComponent {
    public:
        using TComponent::TComponent;
        // Called through the link with the link as Sender; it records the field's value each time.
        void DataChange(TObject* Sender)
        {
            Seen.push_back(static_cast<TFieldDataLink*>(Sender)->Field()->AsString());
        }
        std::vector<std::string> Seen;
    };
    TViewer viewer(nullptr);
    viewer.SetName("Viewer");
    TFieldDataLink bound;
    // Bind sets the control and the DataChange handler from a member function; the handlers not
    // given stay empty.
    bound.Bind(&viewer, {&TViewer::DataChange});
    EXPECT_EQ(bound.Control(), &viewer);
    EXPECT_FALSE(bound.OnEditingChange);
    EXPECT_FALSE(bound.OnUpdateData);
    bound.SetFieldName("Name");
    bound.SetDataSource(&source);
    // The link is attached before the table, so attaching the table is what sends the first
    // DataChange, with "first".
    source.SetDataSet(&table);
    table.Next();
    // Attaching and one Next give exactly two data changes, one per record shown.
    EXPECT_EQ(viewer.Seen, (std::vector<std::string>{"first", "second"}));

    try {
        // With the source already active, renaming the field looks it up at once and throws,
        // prefixed with the control's name.
        bound.SetFieldName("Nazev");
        FAIL() << "no error";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.Message(), "Viewer: Field 'Nazev' not found");
    }
}
