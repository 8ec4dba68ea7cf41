// Small published classes that exercise the component model in the tests.
#pragma once

#include "platform/Classes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace TestKinds {
Q_NAMESPACE
enum TLineKind { lkPlain, lkDashed, lkDotted };
Q_ENUM_NS(TLineKind)
} // namespace TestKinds

class TTestPen : public TPersistent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(TPenStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(TestKinds::TLineKind Kind READ Kind WRITE SetKind)
public:
    enum TPenStyle { psSolid, psDash, psDot, psClear };
    Q_ENUM(TPenStyle)

    TPenStyle style = psSolid;
    int width = 1;
    bool visible = true;
    TestKinds::TLineKind kind = TestKinds::lkPlain;
    TNotifyEvent OnChange;
    int changes = 0;

    TTestPen() { RecordDefaults(); }
    int Width() const { return width; }
    void SetWidth(int v) { if (v != width) { width = v; Changed(); } }
    TPenStyle Style() const { return style; }
    void SetStyle(TPenStyle v) { if (v != style) { style = v; Changed(); } }
    bool Visible() const { return visible; }
    void SetVisible(bool v) { if (v != visible) { visible = v; Changed(); } }
    TestKinds::TLineKind Kind() const { return kind; }
    void SetKind(TestKinds::TLineKind v) { kind = v; }

    void Assign(TPersistent *Source) override
    {
        if (auto *p = dynamic_cast<TTestPen *>(Source)) {
            width = p->width;
            style = p->style;
            visible = p->visible;
            kind = p->kind;
            Changed();
            return;
        }
        TPersistent::Assign(Source);
    }

private:
    void Changed()
    {
        ++changes;
        if (OnChange)
            OnChange(this);
    }
};

// A pen whose Visible is always stored, as some pens of the charts are.
class TTestWhitePen : public TTestPen {
    Q_GADGET
    VELMORA_CLASS
public:
    std::optional<bool> PropStored(std::string_view name) const override
    {
        if (Classes::SameText(name, "Visible"))
            return true;
        return TTestPen::PropStored(name);
    }
};

class TTestWidget : public TComponent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(std::string Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(double Ratio READ Ratio WRITE SetRatio)
    Q_PROPERTY(long double Precise READ Precise WRITE SetPrecise)
    Q_PROPERTY(TOptions Options READ Options WRITE SetOptions)
    Q_PROPERTY(TTestPen *Pen READ Pen WRITE SetPen)
    Q_PROPERTY(TTestWidget *Buddy READ Buddy WRITE SetBuddy)
    Q_PROPERTY(qint64 Big READ Big WRITE SetBig)
    Q_PROPERTY(int ReadOnlyCount READ ReadOnlyCount)
    Q_PROPERTY(double Percent READ Percent WRITE SetPercent STORED false)
public:
    enum TOption { coTitle = 1, coSeries = 2, coAxis = 4 };
    Q_DECLARE_FLAGS(TOptions, TOption)
    Q_FLAG(TOptions)

    explicit TTestWidget(TComponent *AOwner) : TComponent(AOwner)
    {
        caption = "Widget";
        options = coTitle;
        RecordDefaults();
    }
    ~TTestWidget() override { delete pen; }

    std::string Caption() const { return caption; }
    void SetCaption(const std::string &v) { caption = v; }
    double Ratio() const { return ratio; }
    void SetRatio(double v) { ratio = v; }
    long double Precise() const { return precise; }
    void SetPrecise(long double v) { precise = v; }
    TOptions Options() const { return options; }
    void SetOptions(TOptions v) { options = v; }
    TTestPen *Pen() const { return pen; }
    void SetPen(TTestPen *v) { pen->Assign(v); }
    TTestWidget *Buddy() const { return buddy; }
    void SetBuddy(TTestWidget *v)
    {
        if (buddy == v)
            return;
        if (buddy)
            buddy->RemoveFreeNotification(this);
        buddy = v;
        if (buddy)
            buddy->FreeNotification(this);
    }
    qint64 Big() const { return big; }
    void SetBig(qint64 v) { big = v; }
    int ReadOnlyCount() const { return 3; }
    // The ratio in another unit: the stream keeps it once, as Ratio.
    double Percent() const { return ratio * 100; }
    void SetPercent(double v) { ratio = v / 100; }

    // What this component heard, as "insert:Name" / "remove:Name".
    std::vector<std::string> heard;
    // Called with each thing heard, after it is noted.
    std::function<void(const std::string &)> OnHeard;
    int loadedCalls = 0;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        heard.push_back((Operation == TOperation::opInsert ? "insert:" : "remove:") + AComponent->Name());
        if (OnHeard)
            OnHeard(heard.back());
        if (Operation == TOperation::opRemove && AComponent == buddy)
            buddy = nullptr;
    }
    void Loaded() override
    {
        TComponent::Loaded();
        ++loadedCalls;
    }

private:
    std::string caption;
    double ratio = 0.5;
    long double precise = 0.1L;
    TOptions options;
    TTestPen *pen = new TTestPen;
    TTestWidget *buddy = nullptr;
    qint64 big = 0;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(TTestWidget::TOptions)

// A widget that does not publish two of the settings it inherits.
class TTestFixedWidget : public TTestWidget {
    Q_GADGET
    VELMORA_CLASS
    Q_CLASSINFO("Unpublished", "Ratio,percent")
public:
    using TTestWidget::TTestWidget;
};

// A widget whose constructor records again after changing what its base recorded, and
// which does not publish one of the settings its base recorded.
class TTestRecordingWidget : public TTestWidget {
    Q_GADGET
    VELMORA_CLASS
    Q_CLASSINFO("Unpublished", "Ratio")
public:
    explicit TTestRecordingWidget(TComponent *AOwner) : TTestWidget(AOwner)
    {
        SetCaption("Recorded again");
        SetRatio(0.25);
        RecordDefaults();
        SetBig(7);
    }
};

// Records again only when made without an owner: objects of one class whose constructors
// record a different number of times.
class TTestUnevenRecordingWidget : public TTestWidget {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TTestUnevenRecordingWidget(TComponent *AOwner) : TTestWidget(AOwner)
    {
        SetCaption("Uneven");
        if (!AOwner)
            RecordDefaults();
    }
};

// Values of each size and kind a published property may hold: enumerations one, two and
// eight bytes wide, a text handed out by reference, members published as they are, and
// number types the stream forms know only through a conversion.
class TTestValues : public TPersistent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TTiny Tiny READ Tiny WRITE SetTiny)
    Q_PROPERTY(TShort Short MEMBER shortKind)
    Q_PROPERTY(TWide Wide READ Wide WRITE SetWide)
    Q_PROPERTY(std::string Label READ Label WRITE SetLabel)
    Q_PROPERTY(float Single MEMBER single)
    Q_PROPERTY(uint Count MEMBER count)
    Q_PROPERTY(short Small MEMBER small)
    Q_PROPERTY(bool On MEMBER on)
    Q_PROPERTY(int Negative MEMBER negative)
    Q_PROPERTY(qint64 Huge MEMBER huge)
public:
    enum class TTiny : std::int8_t { tiA, tiB, tiC };
    Q_ENUM(TTiny)
    enum class TShort : std::int16_t { shA, shB, shC };
    Q_ENUM(TShort)
    enum class TWide : qint64 { wiA, wiB, wiC };
    Q_ENUM(TWide)

    TTestValues() { RecordDefaults(); }

    TTiny Tiny() const { return tiny; }
    void SetTiny(TTiny v) { tiny = v; }
    TWide Wide() const { return wide; }
    void SetWide(TWide v) { wide = v; }
    const std::string &Label() const { return label; }
    void SetLabel(const std::string &v) { label = v; }

    TTiny tiny = TTiny::tiA;
    TShort shortKind = TShort::shA;
    TWide wide = TWide::wiA;
    std::string label = "a label longer than a short text is kept";
    float single = 0;
    uint count = 0;
    short small = 0;
    bool on = false;
    int negative = 0;
    qint64 huge = 0;
};

// Classes declared in a namespace, as the dataset classes are: their meta-objects
// carry the namespace in the class name.
namespace TestSpace {
class TTestBase : public TComponent {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TTestBase(TComponent *AOwner) : TComponent(AOwner) {}
};
class TTestDerived : public TTestBase {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TTestDerived(TComponent *AOwner) : TTestBase(AOwner) {}
};
} // namespace TestSpace
