// Characters beyond ASCII typed with real key events into every kind of edit, memo, spin
// edit and combo box, plain and data-bound: each goes through the control's own key
// handling (and the field's character test), so a text field takes it and goes into edit
// state, a number field refuses it with a beep, and a combo that allows no free text
// refuses what leads to no item.
#include "controls/RzCmboBx.h"
#include "controls/RzDBCmbo.h"
#include "controls/RzDBEdit.h"
#include "controls/RzEdit.h"
#include "controls/RzSpnEdt.h"

#include "ControlTestKit.h"
#include "platform/db/DBClient.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/widgets/CustomForms.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using ControlTestKit::PressKey;
using DB::TDataSetState;

namespace {

// A character as a keyboard sends it: the key code Qt gives it and its text.
struct TypedCharKey {
    const char *name;
    const char *utf8;
    int qtKey;
    int ansi; // its Windows-1252 byte, -1 when the code page has none
};

// The bytes are those of the Windows-1252 table; epsilon has none.
const TypedCharKey TypedChars[] = {
    {"eAcute", "é", Qt::Key_Eacute, 0xE9},
    {"micro", "µ", Qt::Key_mu, 0xB5},
    {"degree", "°", Qt::Key_degree, 0xB0},
    {"squared", "²", Qt::Key_twosuperior, 0xB2},
    {"epsilon", "ε", Qt::Key_unknown, -1},
    {"angstromA", "Å", Qt::Key_Aring, 0xC5},
};

void TypeChar(TControl &c, const TypedCharKey &k) { PressKey(c, k.qtKey, QString::fromUtf8(k.utf8)); }

// A form with a small materials table (a name, a weight and a remark) and the control
// under test focused on it.
struct TypedCharsFixture : ::testing::Test {
    std::unique_ptr<TCustomForm> form = std::make_unique<TCustomForm>(nullptr);
    DB::TClientDataSet *cds = new DB::TClientDataSet(form.get());
    DB::TDataSource *ds = new DB::TDataSource(form.get());
    TScriptedDialogs dialogs; // hears the bell
    void SetUp() override
    {
        cds->FieldDefs().Add("Name", DB::TFieldType::ftString, 40);
        cds->FieldDefs().Add("Kd", DB::TFieldType::ftFloat);
        cds->FieldDefs().Add("Rem", DB::TFieldType::ftMemo);
        cds->CreateDataSet();
        cds->Append();
        cds->FieldByName("Name")->SetAsString("Gold");
        cds->FieldByName("Kd")->SetAsFloat(0.25);
        cds->FieldByName("Rem")->SetAsString("");
        cds->Post();
        ds->SetDataSet(cds);
        form->SetBounds(0, 0, 300, 200);
    }
    void TearDown() override { form->Hide(); }
    template <typename T>
    T *Put()
    {
        auto *c = new T(form.get());
        c->SetParent(form.get());
        c->SetBounds(10, 10, 150, 60);
        return c;
    }
    template <typename T>
    T *Bound(const char *field)
    {
        auto *c = Put<T>();
        c->SetDataSource(ds);
        c->SetDataField(field);
        return c;
    }
    void Focus(TWinControl *c)
    {
        form->Show();
        c->SetFocus();
    }
};

// What typing one character into a control did: the control's text, the dataset's state
// (browse when the control is not data-bound) and the beeps heard.
struct TypedOutcome {
    std::string text;
    TDataSetState state;
    int beeps;
};

// One kind of control: how it is made and focused, with its text cleared and the caret
// at the end, and what it is expected to make of a character.
struct TypedCharControl {
    const char *name;
    std::function<TWinControl *(TypedCharsFixture &)> make;
    std::function<std::string(TWinControl *)> text;
    // Taken (the character shows and a bound dataset edits) or refused with a beep.
    bool takes;
};

template <typename T>
std::string TextOf(TWinControl *c)
{
    return static_cast<T *>(c)->Text();
}

std::string MemoText(TWinControl *c) { return static_cast<TMemo *>(c)->Text(); }

const TypedCharControl TypedCharControls[] = {
    {"PlainEdit", [](TypedCharsFixture &f) -> TWinControl * { return f.Put<TRzEdit>(); }, TextOf<TRzEdit>, true},
    {"PlainMemo", [](TypedCharsFixture &f) -> TWinControl * { return f.Put<TRzMemo>(); }, MemoText, true},
    {"SpinEdit",
     [](TypedCharsFixture &f) -> TWinControl * {
         auto *s = f.Put<TRzSpinEdit>();
         s->AllowKeyEdit = true;
         return s;
     },
     TextOf<TRzSpinEdit>, false},
    {"ComboAllowingEdit",
     [](TypedCharsFixture &f) -> TWinControl * {
         auto *c = f.Put<TRzComboBox>();
         c->Items().Add("Alpha");
         return c;
     },
     TextOf<TRzComboBox>, true},
    {"ComboWithoutAllowEdit",
     [](TypedCharsFixture &f) -> TWinControl * {
         auto *c = f.Put<TRzComboBox>();
         c->Items().Add("Alpha");
         c->AllowEdit = false;
         return c;
     },
     TextOf<TRzComboBox>, false},
    {"BoundEditOfText",
     [](TypedCharsFixture &f) -> TWinControl * { return f.Bound<TRzDBEdit>("Name"); }, TextOf<TRzDBEdit>, true},
    {"BoundEditOfNumber",
     [](TypedCharsFixture &f) -> TWinControl * { return f.Bound<TRzDBEdit>("Kd"); }, TextOf<TRzDBEdit>, false},
    {"BoundMemo", [](TypedCharsFixture &f) -> TWinControl * { return f.Bound<TRzDBMemo>("Rem"); }, MemoText, true},
    {"BoundCombo",
     [](TypedCharsFixture &f) -> TWinControl * { return f.Bound<TRzDBComboBox>("Name"); }, TextOf<TRzDBComboBox>,
     true},
};

struct TypedCharCase {
    const TypedCharControl *control;
    const TypedCharKey *key;
};

std::vector<TypedCharCase> AllTypedCharCases()
{
    std::vector<TypedCharCase> cases;
    for (const TypedCharControl &c : TypedCharControls)
        for (const TypedCharKey &k : TypedChars)
            cases.push_back({&c, &k});
    return cases;
}

struct TypedCharTable : TypedCharsFixture, ::testing::WithParamInterface<TypedCharCase> {};

} // namespace

TEST_P(TypedCharTable, TheControlsOwnKeyHandlingJudgesTheCharacter)
{
    const TypedCharCase p = GetParam();
    TWinControl *c = p.control->make(*this);
    Focus(c);
    // The caret after what the control shows, so that the character is appended.
    PressKey(*c, Qt::Key_End);
    const std::string before = p.control->text(c);
    TypeChar(*c, *p.key);
    const std::string after = p.control->text(c);
    if (p.control->takes) {
        EXPECT_EQ(after, before + p.key->utf8);
        EXPECT_EQ(dialogs.beeps, 0);
    } else {
        EXPECT_EQ(after, before) << "refused at once";
        EXPECT_EQ(dialogs.beeps, 1);
    }
    const bool bound = std::string(p.control->name).rfind("Bound", 0) == 0;
    if (bound) {
        EXPECT_EQ(cds->State(), p.control->takes ? TDataSetState::dsEdit : TDataSetState::dsBrowse);
    }
}

INSTANTIATE_TEST_SUITE_P(ControlsAndCharacters, TypedCharTable, ::testing::ValuesIn(AllTypedCharCases()),
                         [](const ::testing::TestParamInfo<TypedCharCase> &i) {
                             return std::string(i.param.control->name) + "_" + i.param.key->name;
                         });

TEST_F(TypedCharsFixture, KeyPressSeesTheCodePageByteAndMayChangeIt)
{
    auto *edit = Put<TRzEdit>();
    std::vector<int> seen;
    edit->OnKeyPress = [&](TObject *, char &Key) {
        seen.push_back(static_cast<unsigned char>(Key));
        if (static_cast<unsigned char>(Key) == 0xE9)
            Key = static_cast<char>(0xC9); // "é" becomes "É"
        else if (Key == '?')
            Key = 0;
    };
    Focus(edit);
    for (const TypedCharKey &k : TypedChars)
        TypeChar(*edit, k);
    std::vector<int> expected;
    for (const TypedCharKey &k : TypedChars)
        expected.push_back(k.ansi < 0 ? '?' : k.ansi);
    EXPECT_EQ(seen, expected) << "each character once, as its Windows-1252 byte";
    EXPECT_EQ(edit->Text(), "Éµ°²Å") << "the changed character typed, the cleared one dropped";
}

TEST_F(TypedCharsFixture, BoundTextFieldStoresWhatWasTyped)
{
    auto *edit = Bound<TRzDBEdit>("Name");
    Focus(edit);
    edit->SelectAll();
    for (const char *s : {"µ", "m"})
        PressKey(*edit, s[0] == 'm' ? Qt::Key_M : Qt::Key_mu, QString::fromUtf8(s));
    EXPECT_EQ(cds->State(), TDataSetState::dsEdit);
    edit->CMExit();
    cds->Post();
    EXPECT_EQ(cds->FieldByName("Name")->AsString(), "µm");
}

TEST_F(TypedCharsFixture, ComboWithoutAllowEditTakesACharacterLeadingToAnItem)
{
    auto *combo = Put<TRzComboBox>();
    combo->Items().Add("Alpha");
    combo->Items().Add("µm scale");
    combo->Items().Add("Émissivité");
    combo->AllowEdit = false;
    Focus(combo);
    PressKey(*combo, Qt::Key_mu, QString::fromUtf8("µ"));
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(combo->Text(), "µm scale");
    EXPECT_EQ(combo->SelStart(), 1) << "the completed tail selected, counted in characters";
    EXPECT_EQ(combo->SelLength(), 7);
    combo->SetText("");
    combo->SetItemIndex(-1);
    // Case does not matter: a small "é" finds the capital one.
    PressKey(*combo, Qt::Key_Eacute, QString::fromUtf8("é"));
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(dialogs.beeps, 0);
}

TEST_F(TypedCharsFixture, InputMethodTextGoesThroughTheKeyHandlingToo)
{
    auto *edit = Bound<TRzDBEdit>("Kd");
    Focus(edit);
    QInputMethodEvent committed;
    committed.setCommitString(QString::fromUtf8("1²"));
    QCoreApplication::sendEvent(edit->Host(), &committed);
    EXPECT_EQ(edit->Text(), "0.251") << "the digit taken, the square refused";
    EXPECT_EQ(dialogs.beeps, 1);
}

TEST_F(TypedCharsFixture, RefusedKeysRingTheBellOnlyWhenAsked)
{
    auto *spin = Put<TRzSpinEdit>();
    spin->AllowKeyEdit = true;
    Focus(spin);
    PressKey(*spin, Qt::Key_twosuperior, QString::fromUtf8("²"));
    EXPECT_EQ(dialogs.beeps, 1);
    spin->BeepOnInvalidKey = false;
    PressKey(*spin, Qt::Key_twosuperior, QString::fromUtf8("²"));
    EXPECT_EQ(dialogs.beeps, 1) << "silent";
    EXPECT_EQ(spin->InvalidKeyCount(), 2) << "refused both times";
}
