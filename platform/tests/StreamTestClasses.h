// A small tree of published classes with every kind of property a stream carries.
#pragma once

#include "platform/Classes.h"
#include "platform/tests/TestClasses.h"

#include <string>
#include <vector>

// Who heard Loaded, in order.
inline std::vector<std::string> &LoadedLog()
{
    // Being a static inside an inline function, the log is one object for the whole program and
    // outlives a test, so a test that compares it has to clear it first.
    static std::vector<std::string> log;
    return log;
}

class TStreamPoint : public TCollectionItem {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(std::string Label MEMBER Label)
    Q_PROPERTY(double Value MEMBER Value)
    Q_PROPERTY(TComponent *Target READ GetTarget WRITE SetTarget)
public:
    // Member initialisers have run before the body, so RecordDefaults meets an empty Label, a zero
    // Value and a null Target.
    explicit TStreamPoint(TCollection *Collection) : TCollectionItem(Collection) { RecordDefaults(); }
    std::string Label;
    double Value = 0;
    TComponent *GetTarget() const { return target_; }
    void SetTarget(TComponent *v) { target_ = v; }

private:
    TComponent *target_ = nullptr;
};

class TStreamThing : public TComponent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(std::string Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int Count MEMBER Count)
    Q_PROPERTY(qint64 Big MEMBER Big)
    Q_PROPERTY(bool Active MEMBER Active)
    // MEMBER properties skip writes that compare equal, which would lose -0 over 0.
    Q_PROPERTY(double Ratio READ GetRatio WRITE SetRatio)
    Q_PROPERTY(long double Precise MEMBER Precise)
    Q_PROPERTY(TTestWidget::TOptions Options MEMBER Options)
    Q_PROPERTY(TestKinds::TLineKind Kind MEMBER Kind)
    Q_PROPERTY(TTestPen *Pen READ Pen WRITE SetPen)
    Q_PROPERTY(TCollection *Points READ Points)
    Q_PROPERTY(TStrings *Lines READ Lines WRITE SetLines)
    Q_PROPERTY(TStreamThing *Buddy READ Buddy WRITE SetBuddy)
    Q_PROPERTY(TNotifyEvent OnPing READ GetOnPing WRITE SetOnPing)
public:
    // The pen, the collection and the list are made by the member initialisers below, so they
    // exist when RecordDefaults runs. What a subclass constructor sets comes after this call.
    explicit TStreamThing(TComponent *AOwner) : TComponent(AOwner) { RecordDefaults(); }
    ~TStreamThing() override
    {
        // The thing owns these three. buddy_ is left alone, as it merely names another component:
        // two things may name each other, and deleting through it would free them twice.
        delete pen_;
        delete points_;
        delete lines_;
    }

    std::string Caption() const { return caption_; }
    void SetCaption(const std::string &v) { caption_ = v; }
    TTestPen *Pen() const { return pen_; }
    // Passes the value on to the thing's own pen and keeps the pointer as it is, so pen_ stays the
    // object the destructor deletes and v is not adopted. SetLines works the same way.
    void SetPen(TTestPen *v) { pen_->Assign(v); }
    TCollection *Points() const { return points_; }
    TStrings *Lines() const { return lines_; }
    void SetLines(TStrings *v) { lines_->Assign(v); }
    TStreamThing *Buddy() const { return buddy_; }
    void SetBuddy(TStreamThing *v) { buddy_ = v; }
    double GetRatio() const { return Ratio; }
    void SetRatio(double v) { Ratio = v; }
    TNotifyEvent GetOnPing() const { return OnPing; }
    void SetOnPing(const TNotifyEvent &v) { OnPing = v; }

    int Count = 0;
    qint64 Big = 0;
    bool Active = false;
    double Ratio = 0;
    long double Precise = 0;
    TTestWidget::TOptions Options;
    TestKinds::TLineKind Kind = TestKinds::lkPlain;
    TNotifyEvent OnPing;
    // Not published: streamed as binary data.
    std::vector<std::uint8_t> Blob;
    // What Buddy named when Loaded ran.
    std::string buddyAtLoaded;

    void DefineProperties(TFiler *Filer) override
    {
        TComponent::DefineProperties(Filer);
        // Reading replaces the whole Blob with whatever is left in the stream handed over. The
        // last argument is false for an empty Blob, telling the filer that there is nothing to
        // write.
        Filer->DefineBinaryProperty(
            "Blob", [this](TStream &s) { Blob = s.ReadBytes(s.Remaining()); },
            [this](TStream &s) { s.WriteBytes(Blob); }, !Blob.empty());
    }

protected:
    void Loaded() override
    {
        TComponent::Loaded();
        // Copied at this moment, since Buddy looked up after the read would not tell whether the
        // reference was already set when Loaded ran.
        buddyAtLoaded = buddy_ ? buddy_->Name() : "";
        LoadedLog().push_back(Name());
    }

private:
    std::string caption_;
    TTestPen *pen_ = new TTestPen;
    // The collection makes its items from the class given here, which is why tests may cast what
    // Add and Items return to TStreamPoint.
    TCollection *points_ = new TCollection(this, CollectionItemClass<TStreamPoint>());
    TStringList *lines_ = new TStringList;
    TStreamThing *buddy_ = nullptr;
};

// Publishes Caption again, as subclasses do to change its default.
class TStreamThingEx : public TStreamThing {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(std::string Caption READ Caption WRITE SetCaption)
public:
    explicit TStreamThingEx(TComponent *AOwner) : TStreamThing(AOwner) {}
};

// A thing whose pen starts hidden, unlike a pen's own default.
class TStreamHiddenPenThing : public TStreamThing {
    Q_GADGET
    VELMORA_CLASS
public:
    // Runs after the base constructor has recorded its defaults, and nothing is recorded again
    // here.
    explicit TStreamHiddenPenThing(TComponent *AOwner) : TStreamThing(AOwner) { Pen()->SetVisible(false); }
};

class TStreamRoot : public TComponent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(std::string Title MEMBER Title)
public:
    explicit TStreamRoot(TComponent *AOwner) : TComponent(AOwner) { RecordDefaults(); }
    std::string Title;
    std::vector<std::string> pings;

    // Being invokable, it can be found by name through the meta-object, which lets a stream bind
    // an event to it. Sender must be a TComponent, as the cast is not checked.
    Q_INVOKABLE void Ping(TObject *Sender) { pings.push_back(static_cast<TComponent *>(Sender)->Name()); }

protected:
    void Loaded() override
    {
        TComponent::Loaded();
        LoadedLog().push_back(Name());
    }
};

// Three class levels whose constructors each set properties and record them as defaults:
// the middle level overrides a default of the base (Width) and sets one the base left alone
// (Height); the top one sets a text, a float whose sign the caller picks and an enumeration.
class TLevelBase : public TComponent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int Width MEMBER Width)
    Q_PROPERTY(int Height MEMBER Height)
    Q_PROPERTY(std::string Caption MEMBER Caption)
    Q_PROPERTY(double Ratio READ GetRatio WRITE SetRatio)
public:
    explicit TLevelBase(TComponent *AOwner, int AWidth = 1) : TComponent(AOwner)
    {
        Width = AWidth;
        RecordDefaults();
    }
    double GetRatio() const { return Ratio; }
    void SetRatio(double v) { Ratio = v; }
    int Width = 0;
    int Height = 0;
    std::string Caption;
    double Ratio = 0;
};

class TLevelMiddle : public TLevelBase {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool Flat MEMBER Flat)
public:
    explicit TLevelMiddle(TComponent *AOwner, int AWidth = 1) : TLevelBase(AOwner, AWidth)
    {
        // Builds on what the base constructor left: AWidth 1 gives 5, 2 gives 6, 3 gives 7.
        Width += 4;
        Height = 7;
        Flat = true;
        // Recorded a second time, because the base did so before these three values were set.
        RecordDefaults();
    }
    bool Flat = false;
};

class TLevelTop : public TLevelMiddle {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TestKinds::TLineKind Kind MEMBER Kind)
public:
    explicit TLevelTop(TComponent *AOwner, int AWidth = 1, double ARatio = 0.5) : TLevelMiddle(AOwner, AWidth)
    {
        Caption = "top µm °";
        // Stored as given, sign included, so -0.0 and 0.0 make objects whose defaults differ
        // although the two values compare equal.
        Ratio = ARatio;
        Kind = TestKinds::lkDotted;
        RecordDefaults();
    }
    TestKinds::TLineKind Kind = TestKinds::lkPlain;
};
