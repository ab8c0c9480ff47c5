#include "widgets/ui/MessageBox.h"

#include "platform/UserPort.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace norvo {

namespace {

// Answers of the buttons that have no name in Answer, numbered as message box answers always
// were.
constexpr int kAbort = 3;
constexpr int kRetry = 4;
constexpr int kIgnore = 5;

struct ButtonAnswer
{
    QMessageBox::StandardButton button;
    int answer;
};

constexpr ButtonAnswer kButtonAnswers[] = {
    {QMessageBox::Ok, Answer::Ok},   {QMessageBox::Cancel, Answer::Cancel},
    {QMessageBox::Yes, Answer::Yes}, {QMessageBox::No, Answer::No},
    {QMessageBox::Abort, kAbort},    {QMessageBox::Retry, kRetry},
    {QMessageBox::Ignore, kIgnore},
};

QMessageBox::StandardButtons buttonsFor(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case MsgButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    case MsgButtons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon iconFor(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Stop:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void buildMessageBox(QMessageBox& box, const QString& text, int code, const QString& title)
{
    // The system's messages are plain text with CR LF between lines; a "<" in a note title must
    // not turn the message into markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    box.setWindowTitle(title);
    box.setIcon(iconFor(iconOf(code)));
    box.setStandardButtons(buttonsFor(buttonsOf(code)));
    // A one-line message would give a box of a few words' width with the icon against the
    // buttons: the box is at least about forty characters wide, as desktop message boxes are.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const int width = box.fontMetrics().averageCharWidth() * 40;
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    // The layout puts the buttons straight under the icon, which then seems to stand on them:
    // the buttons keep the space from the message that desktop message boxes give them.
    if (auto* buttons = box.findChild<QDialogButtonBox*>())
        buttons->setContentsMargins(0, box.fontMetrics().height(), 0, 0);
    // Escape and the close box give the answer of a box closed without a choice.
    const int dismiss = dismissAnswerOf(code);
    for (const ButtonAnswer& ba : kButtonAnswers)
        if (ba.answer == dismiss && box.button(ba.button))
            box.setEscapeButton(ba.button);
}

int answerOfClicked(const QMessageBox& box, int code)
{
    QAbstractButton* clicked = box.clickedButton();
    if (clicked) {
        const QMessageBox::StandardButton which = box.standardButton(clicked);
        for (const ButtonAnswer& ba : kButtonAnswers)
            if (ba.button == which)
                return ba.answer;
    }
    return dismissAnswerOf(code);
}

int ShowMessage(const QString& text, int code, const QString& title)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return Answer::None;
    QMessageBox box(QApplication::activeWindow());
    buildMessageBox(box, text, code, title);
    if (code & MsgCode::SetForeground) {
        box.show();
        box.raise();
        box.activateWindow();
    }
    box.exec();
    return answerOfClicked(box, code);
}

} // namespace norvo
