// The rich edit over the memo's text window.
#include "platform/widgets/ComCtrls.h"

#include <QPalette>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace {
QPlainTextEdit *EditOf(const TRichEdit *Edit) { return static_cast<QPlainTextEdit *>(Edit->Host()); }
} // namespace

TRichEdit::TRichEdit(TComponent *AOwner) : TMemo(AOwner)
{
    // Disabled, the rich text keeps its own colours rather than the greyed look.
    QPalette p = Host()->palette();
    p.setColor(QPalette::Disabled, QPalette::Text, p.color(QPalette::Active, QPalette::Text));
    Host()->setPalette(p);
    RecordDefaults();
}

std::string TRichEdit::SelText() const
{
    // Qt marks line breaks inside a selection with the paragraph separator.
    return EditOf(this)->textCursor().selectedText().replace(QChar::ParagraphSeparator, QChar('\n')).toStdString();
}

// Qt tells of the caret and of the selection separately; the event comes once for each
// change of either.
void TRichEdit::CaretMoved()
{
    TMemo::CaretMoved();
    const QTextCursor c = EditOf(this)->textCursor();
    if (c.position() == lastPosition_ && c.anchor() == lastAnchor_)
        return;
    lastPosition_ = c.position();
    lastAnchor_ = c.anchor();
    SelectionChange();
}

void TRichEdit::SelectionChanged()
{
    TMemo::SelectionChanged();
    CaretMoved();
}

void TRichEdit::SelectionChange()
{
    if (OnSelectionChange)
        OnSelectionChange(this);
}
