// The rich edit over the memo's text window.
#include "platform/widgets/ComCtrls.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

namespace {
QPlainTextEdit *EditOf(const TRichEdit *Edit) { return static_cast<QPlainTextEdit *>(Edit->Host()); }
} // namespace

TRichEdit::TRichEdit(TComponent *AOwner) : TMemo(AOwner)
{
    // Qt tells of the caret and of the selection separately; the event comes once for
    // each change of either.
    auto changed = [this] {
        const QTextCursor c = EditOf(this)->textCursor();
        if (c.position() == lastPosition_ && c.anchor() == lastAnchor_)
            return;
        lastPosition_ = c.position();
        lastAnchor_ = c.anchor();
        SelectionChange();
    };
    QObject::connect(EditOf(this), &QPlainTextEdit::cursorPositionChanged, Host(), changed);
    QObject::connect(EditOf(this), &QPlainTextEdit::selectionChanged, Host(), changed);
    RecordDefaults();
}

TPoint TRichEdit::CaretPos() const
{
    const QTextCursor c = EditOf(this)->textCursor();
    return TPoint(c.positionInBlock(), c.blockNumber());
}

void TRichEdit::SetCaretPos(TPoint Value)
{
    QPlainTextEdit *edit = EditOf(this);
    QTextDocument *doc = edit->document();
    const int line = std::clamp(Value.Y, 0, std::max(doc->blockCount() - 1, 0));
    const QTextBlock block = doc->findBlockByNumber(line);
    const int column = std::clamp(Value.X, 0, std::max(block.length() - 1, 0));
    QTextCursor c(doc);
    c.setPosition(block.position() + column);
    edit->setTextCursor(c);
}

int TRichEdit::SelStart() const { return EditOf(this)->textCursor().selectionStart(); }

void TRichEdit::SetSelStart(int Value)
{
    QPlainTextEdit *edit = EditOf(this);
    QTextCursor c = edit->textCursor();
    c.setPosition(std::clamp(Value, 0, edit->document()->characterCount() - 1));
    edit->setTextCursor(c);
}

int TRichEdit::SelLength() const
{
    const QTextCursor c = EditOf(this)->textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void TRichEdit::SetSelLength(int Value)
{
    QPlainTextEdit *edit = EditOf(this);
    QTextCursor c = edit->textCursor();
    const int start = c.selectionStart();
    c.setPosition(start);
    c.setPosition(std::clamp(start + std::max(Value, 0), 0, edit->document()->characterCount() - 1),
                  QTextCursor::KeepAnchor);
    edit->setTextCursor(c);
}

std::string TRichEdit::SelText() const
{
    // Qt marks line breaks inside a selection with the paragraph separator.
    return EditOf(this)->textCursor().selectedText().replace(QChar::ParagraphSeparator, QChar('\n')).toStdString();
}

void TRichEdit::SetSelText(const std::string &Value)
{
    QPlainTextEdit *edit = EditOf(this);
    QTextCursor c = edit->textCursor();
    c.insertText(QString::fromStdString(Value));
    edit->setTextCursor(c);
}

void TRichEdit::SelectionChange()
{
    if (OnSelectionChange)
        OnSelectionChange(this);
}
